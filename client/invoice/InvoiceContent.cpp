/*
 * Stores each field's entry in an ordered map keyed by field, so that a field without an entry is
 * simply absent and prints nothing.
 */
#include "InvoiceContent.h"

namespace tvk::client {

void InvoiceContent::set(InvoiceField field, InvoiceEntry entry) {
    m_entries[field] = std::move(entry);
}

std::optional<InvoiceEntry> InvoiceContent::entry(InvoiceField field) const {
    const auto found = m_entries.find(field);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

// A missing receipt field falls back to a default entry whose text is empty, so the result is an
// empty string rather than an error.
QString InvoiceContent::receiptId() const {
    return entry(InvoiceField::ReceiptId).value_or(InvoiceEntry()).text.trimmed();
}

InvoiceContent InvoiceContent::sample() {
    InvoiceContent content;
    for (const InvoiceFieldInfo &info : InvoiceFields::all())
        content.set(info.field, {info.sample, info.label});
    return content;
}

} // namespace tvk::client
