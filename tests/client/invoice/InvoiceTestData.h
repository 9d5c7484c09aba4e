#pragma once

// What the invoice tests share: a viewing charge's fields, the layout as text for
// comparisons that show both sides, and file helpers.

#include "InvoiceFieldFile.h"
#include "InvoiceLayout.h"

#include <QFile>
#include <QStringList>
#include <QTest>

namespace tvk::test {

using client::FieldPlacement;
using client::InvoiceField;
using client::InvoiceFieldInfo;
using client::InvoiceFields;
using client::InvoiceLayout;

// A viewing charge as its screen writes it, in the screens' order.
inline const client::InvoiceFieldFile::FieldTexts ViewingCharge = {
    {InvoiceField::CardNo, "20017"},
    {InvoiceField::ReceiptId, "20240315000042"},
    {InvoiceField::Name, "李小龙"},
    {InvoiceField::Item, "收视费"},
    {InvoiceField::Cash, "55.5"},
    {InvoiceField::BigMoney, "伍拾伍元伍角零分"},
    {InvoiceField::Operator, "刘洋"},
    {InvoiceField::Date, "2024-03-15"},
    {InvoiceField::Address, "上海市徐汇区漕溪北路88号3楼"},
};

// The layout as lines of text: "page 210 x 93.5", then "PfCardno at 15,24 <family> 10pt
// labelled" for each field.
inline QStringList layoutLines(const InvoiceLayout &layout) {
    QStringList lines{QStringLiteral("page %1 x %2")
                          .arg(layout.pageSize().width())
                          .arg(layout.pageSize().height())};
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        const FieldPlacement &p = layout.placement(info.field);
        lines << QStringLiteral("%1 at %2,%3 %4 %5pt%6%7")
                     .arg(info.key)
                     .arg(p.left)
                     .arg(p.top)
                     .arg(p.family)
                     .arg(p.pointSize)
                     .arg(p.bold ? " bold" : "", p.showLabel ? " labelled" : "");
    }
    return lines;
}

inline QByteArray contentsOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace tvk::test
