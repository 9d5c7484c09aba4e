#pragma once

#include "FieldPlacement.h"
#include "InvoiceFields.h"

#include <QJsonObject>
#include <QSizeF>
#include <array>

namespace tvk::client {

// The invoice layout that the designer edits and Printdirect prints with: the page size in
// millimetres and the placement of each of the nine fields. Saved as a JSON file:
//
// {"format": "tvk-invoice-layout", "version": 1,
//  "page": {"width": 210, "height": 93.5},
//  "fields": {"PfCardno": {"left": 15, "top": 24, "font": "Noto Sans CJK SC", "size": 10,
//                          "bold": false, "label": true}, ...}}
//
// A field the file leaves out keeps its standard placement; numbers out of range are moved
// into it, so that a hand-edited file never puts a field off the paper for good.
class InvoiceLayout {
public:
    static constexpr double MinPageSide = 50;
    static constexpr double MaxPageSide = 420;
    static constexpr double MinPointSize = 4;
    static constexpr double MaxPointSize = 72;

    // A 210 × 93.5 mm invoice with every field labelled, in 10 pt Noto Sans CJK.
    static InvoiceLayout standard();

    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(QSizeF millimetres);

    const FieldPlacement &placement(InvoiceField field) const;
    void setPlacement(InvoiceField field, const FieldPlacement &placement);

    QJsonObject toJson() const;
    static InvoiceLayout fromJson(const QJsonObject &json);

    // Throw ClientError with a text for the operator. A file that does not exist loads as the
    // standard layout (nothing designed yet); one that cannot be read or parsed is an error.
    void save(const QString &filePath) const;
    static InvoiceLayout load(const QString &filePath);

    bool operator==(const InvoiceLayout &) const = default;

private:
    InvoiceLayout() = default;

    QSizeF m_pageSize;
    std::array<FieldPlacement, InvoiceFields::Count> m_placements;
};

} // namespace tvk::client
