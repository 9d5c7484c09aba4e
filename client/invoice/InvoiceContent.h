#pragma once

#include "InvoiceEntry.h"
#include "InvoiceFields.h"

#include <map>
#include <optional>

namespace tvk::client {

// What one invoice says: the entries of the fields the field file holds. A field without an
// entry prints nothing.
class InvoiceContent {
public:
    void set(InvoiceField field, InvoiceEntry entry);
    std::optional<InvoiceEntry> entry(InvoiceField field) const;
    bool isEmpty() const { return m_entries.empty(); }

    // The receipt number, for naming the invoice's PDF file; empty when the file has none.
    QString receiptId() const;

    // Every field with its sample text and label: the designer's preview and the screenshots.
    static InvoiceContent sample();

    bool operator==(const InvoiceContent &) const = default;

private:
    std::map<InvoiceField, InvoiceEntry> m_entries;
};

} // namespace tvk::client
