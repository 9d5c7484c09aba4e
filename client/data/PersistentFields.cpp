/*
 * Builds the field definitions that five data sets declare themselves, each list in column order
 * with its key field first. Small helpers fill FieldDef's name, kind and size, and money columns
 * carry MoneyFormat as their display format.
 */
#include "PersistentFields.h"

namespace tvk::client::PersistentFields {

namespace {

using Kind = FieldDef::Kind;

FieldDef field(const char *name, Kind kind, int size = 0) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.size = size;
    return f;
}

// Marks the field as the key; it becomes read-only only when its kind is AutoIncrement.
FieldDef keyField(const char *name, Kind kind) {
    FieldDef f = field(name, kind);
    f.key = true;
    f.readOnly = kind == Kind::AutoIncrement;
    return f;
}

FieldDef moneyField(const char *name, Kind kind) {
    FieldDef f = field(name, kind);
    f.displayFormat = MoneyFormat;
    return f;
}

// name1 .. name16, all of one kind.
void appendNumbered(std::vector<FieldDef> &fields, const char *name, Kind kind,
                    const QString &displayFormat = QString()) {
    // Every copy gets the same display format; the default empty QString leaves a field without
    // one, as the endday and Sta fields of userstatus are.
    for (int n = 1; n <= 16; ++n) {
        FieldDef f = field(name, kind);
        f.name += QString::number(n);
        f.displayFormat = displayFormat;
        fields.push_back(f);
    }
}

} // namespace

std::vector<FieldDef> classtab() {
    // Among these definitions, classname is the only field with wide set.
    FieldDef className = field("classname", Kind::String, 50);
    className.wide = true;
    return {keyField("genus", Kind::Integer), className, field("note", Kind::String, 255)};
}

std::vector<FieldDef> chargeSort() {
    std::vector<FieldDef> fields = {keyField("Fid", Kind::AutoIncrement),
                                    field("Feestatic", Kind::String, 30)};
    // chargeSort holds the auto-increment key Fid, then Feestatic, then c1 to c16 as Money fields
    // formatted with MoneyFormat.
    appendNumbered(fields, "c", Kind::Money, MoneyFormat);
    return fields;
}

std::vector<FieldDef> userstatus() {
    std::vector<FieldDef> fields = {keyField("cardno", Kind::Integer)};
    appendNumbered(fields, "endday", Kind::DateTime);
    appendNumbered(fields, "Sta", Kind::Integer);
    return fields;
}

// rate is a Float field that still gets MoneyFormat through moneyField.
std::vector<FieldDef> service() {
    // items is char(100) in the table; the client holds its first 50 bytes.
    return {keyField("serid", Kind::Integer), field("items", Kind::FixedString, 50),
            moneyField("rate", Kind::Float), field("valid", Kind::Boolean),
            field("note", Kind::String, 255)};
}

std::vector<FieldDef> boxHistory() {
    // streamno is not built as a key, so keyField's read-only rule does not reach it; readOnly is
    // set by hand instead.
    FieldDef streamNo = field("streamno", Kind::AutoIncrement);
    streamNo.readOnly = true;
    return {streamNo,
            field("sort", Kind::String, 12),
            field("operday", Kind::DateTime),
            field("cardno", Kind::Integer),
            field("username", Kind::String, 20),
            field("usertype", Kind::String, 20),
            field("sfz", Kind::FixedString, 18),
            field("tele", Kind::String, 20),
            field("linkman", Kind::String, 20),
            field("addr", Kind::String, 50),
            field("Pclass", Kind::Integer),
            field("openday", Kind::DateTime),
            field("operater", Kind::String, 20),
            field("note", Kind::Memo)};
}

} // namespace tvk::client::PersistentFields
