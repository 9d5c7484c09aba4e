/*
 * Converts a DataPacket to and from its CBOR map: each field becomes a map and each row an array
 * of encoded values. Reading uses the caller's CborMapReader, so a problem in a field or a row
 * becomes the error of the enclosing message. The number of fields, read first, fixes the length
 * every row must have.
 */
#include "PacketCodec.h"

#include "ValueCodec.h"

namespace tvk::protocol {

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap encodeField(const FieldInfo &field) {
    return QCborMap{{"name"_L1, field.name},
                    {"sqlType"_L1, field.sqlType},
                    {"kind"_L1, Value::typeName(field.valueType)},
                    {"size"_L1, field.size},
                    {"precision"_L1, field.precision},
                    {"scale"_L1, field.scale},
                    {"required"_L1, field.required},
                    {"readOnly"_L1, field.readOnly},
                    {"key"_L1, field.key},
                    {"identity"_L1, field.autoIncrement}};
}

FieldInfo readField(CborMapReader &r) {
    FieldInfo field;
    field.name = r.text("name"_L1);
    field.sqlType = r.text("sqlType"_L1);
    const QString kind = r.text("kind"_L1);
    // An unknown kind fails the reader only while it is still ok, so an earlier problem such as a
    // missing 'kind' key stays the one reported.
    if (const auto type = valueTypeFromName(kind))
        field.valueType = *type;
    else if (r.ok())
        r.fail(QStringLiteral("unknown value kind '%1'").arg(kind));
    field.size = r.int32Or("size"_L1, 0);
    field.precision = r.int32Or("precision"_L1, 0);
    field.scale = r.int32Or("scale"_L1, 0);
    field.required = r.booleanOr("required"_L1, false);
    field.readOnly = r.booleanOr("readOnly"_L1, false);
    field.key = r.booleanOr("key"_L1, false);
    field.autoIncrement = r.booleanOr("identity"_L1, false);
    return field;
}

Result<Row> decodeRow(const QCborValue &item, std::size_t columnCount) {
    if (!item.isArray())
        return Failure{QStringLiteral("not an array")};
    Result<Row> row = decodeValues(item.toArray());
    // Only a row that decoded is length-checked; e.g. 3 values under 4 fields fail with "3 values
    // for 4 fields".
    if (row && row.value().size() != columnCount)
        return Failure{
            QStringLiteral("%1 values for %2 fields").arg(row.value().size()).arg(columnCount)};
    return row;
}

} // namespace

QCborMap encodePacket(const DataPacket &packet) {
    QCborArray fields;
    for (const FieldInfo &field : packet.fields)
        fields.append(encodeField(field));
    QCborArray rows;
    for (const Row &row : packet.rows)
        rows.append(encodeValues(row));
    return QCborMap{{"fields"_L1, fields}, {"rows"_L1, rows}};
}

DataPacket readPacket(CborMapReader &r) {
    DataPacket packet;
    // Fields come first because the row check captures their count; when no fields are read, only
    // empty rows pass.
    packet.fields = r.mapsOr<FieldInfo>("fields"_L1, readField);
    const std::size_t columnCount = packet.fields.size();
    packet.rows = r.listOr<Row>(
        "rows"_L1, [columnCount](const QCborValue &item) { return decodeRow(item, columnCount); });
    return packet;
}

} // namespace tvk::protocol
