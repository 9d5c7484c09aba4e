#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tvk::client {

// The nine fields of an invoice, in the order the charging screens write them.
enum class InvoiceField { CardNo, ReceiptId, Name, Item, Cash, BigMoney, Operator, Date, Address };

struct InvoiceFieldInfo {
    InvoiceField field;
    QString key;    // the key in the invoice field file and in the saved layout
    QString label;  // the text written after the ";" of the field's value
    QString sample; // what the designer and the sample invoice show in the field
};

// The table of the invoice fields: keys, labels and sample texts.
class InvoiceFields {
public:
    static constexpr int Count = 9;

    static const std::array<InvoiceFieldInfo, Count> &all();
    static const InvoiceFieldInfo &of(InvoiceField field);
    static std::optional<InvoiceField> fromKey(QStringView key);
    static int indexOf(InvoiceField field) { return int(field); }
};

} // namespace tvk::client
