/*
 * Formats server result packets as text lines, with formatValue choosing the text of each cell.
 */
#include "ResultPrinter.h"

namespace tvk::tools {

// Money keeps four decimals and floats fifteen significant digits; every other type uses the
// value's own display text.
QString formatValue(const Value &value) {
    switch (value.type()) {
    case Value::Type::Money:
        return value.asMoney().toFixed(4);
    case Value::Type::Float:
        return QString::number(value.asFloat(), 'g', 15);
    default:
        return value.toDisplayString();
    }
}

QString formatResultSet(const protocol::DataPacket &packet) {
    QStringList lines;
    QStringList header;
    for (const protocol::FieldInfo &field : packet.fields)
        header << (field.name.isEmpty() ? QStringLiteral("(No column name)") : field.name);
    lines << header.join(u'\t');
    for (const protocol::Row &row : packet.rows) {
        QStringList cells;
        for (const Value &value : row)
            cells << formatValue(value);
        lines << cells.join(u'\t');
    }
    // The join adds no final line end, so one is appended. An empty result set prints only its
    // header.
    return lines.join(u'\n') + u'\n';
}

} // namespace tvk::tools
