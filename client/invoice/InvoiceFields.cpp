/*
 * Holds the one table of invoice fields, built on first use, and looks rows up by field or by key.
 * of() indexes the table by the enumerator's number, so the rows must stay in enum order: CardNo
 * is 0, ReceiptId is 1, and so on up to Address at 8.
 */
#include "InvoiceFields.h"

namespace tvk::client {

const std::array<InvoiceFieldInfo, InvoiceFields::Count> &InvoiceFields::all() {
    static const std::array<InvoiceFieldInfo, Count> fields = {{
        {InvoiceField::CardNo, QStringLiteral("PfCardno"), QStringLiteral("用户卡号"),
         QStringLiteral("1001")},
        {InvoiceField::ReceiptId, QStringLiteral("PfReceipid"), QStringLiteral("发票编号"),
         QStringLiteral("20050608000001")},
        {InvoiceField::Name, QStringLiteral("Pfname"), QStringLiteral("用户姓名"),
         QStringLiteral("张三")},
        {InvoiceField::Item, QStringLiteral("PfItem"), QStringLiteral("收费项目"),
         QStringLiteral("收视费")},
        {InvoiceField::Cash, QStringLiteral("PfCash"), QStringLiteral("小写金额"),
         QStringLiteral("120")},
        {InvoiceField::BigMoney, QStringLiteral("PfBigMoney"), QStringLiteral("大写金额"),
         QStringLiteral("壹佰贰拾零元零角零分")},
        {InvoiceField::Operator, QStringLiteral("PfOperator"), QStringLiteral("操作员"),
         QStringLiteral("王芳")},
        {InvoiceField::Date, QStringLiteral("PfDate"), QStringLiteral("收费日期"),
         QStringLiteral("2005-06-08")},
        {InvoiceField::Address, QStringLiteral("Pfaddr"), QStringLiteral("地址"),
         QStringLiteral("北京市海淀区中关村大街1号")},
    }};
    return fields;
}

const InvoiceFieldInfo &InvoiceFields::of(InvoiceField field) {
    // For example, Cash is enumerator 4, so this reads all()[4], which is the PfCash row.
    return all()[indexOf(field)];
}

// Keys compare as the profile interface compares them: without regard to case.
std::optional<InvoiceField> InvoiceFields::fromKey(QStringView key) {
    // This is a linear scan over the nine rows. "pfcash" and "PFCASH" both give Cash, and a key
    // not in the table gives nullopt.
    for (const InvoiceFieldInfo &info : all()) {
        if (key.compare(info.key, Qt::CaseInsensitive) == 0)
            return info.field;
    }
    return std::nullopt;
}

} // namespace tvk::client
