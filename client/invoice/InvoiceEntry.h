#pragma once

#include <QString>

namespace tvk::client {

// One field of an invoice as the field file stores it: the value "text;label". The label never
// holds a ";", the text may (an address), so the value splits at its last ";".
struct InvoiceEntry {
    QString text;
    QString label;

    QString stored() const { return text + QLatin1Char(';') + label; }

    // A value without ";" is all text, with no label.
    static InvoiceEntry fromStored(const QString &value) {
        const qsizetype separator = value.lastIndexOf(QLatin1Char(';'));
        if (separator < 0)
            return {value, QString()};
        return {value.left(separator), value.mid(separator + 1)};
    }

    bool operator==(const InvoiceEntry &) const = default;
};

} // namespace tvk::client
