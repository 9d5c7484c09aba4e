/*
 * Builds the standard layout, and converts layouts to and from JSON and a file. Loading checks the
 * format name and version first, then fromJson lays the file's values over the standard layout.
 * Each number the file gives is clamped into its range, and each value that is missing or of the
 * wrong type keeps the standard one. Saving goes through QSaveFile, so the old file stays as it
 * was until the new one is complete.
 */
#include "InvoiceLayout.h"

#include "ClientError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>

namespace tvk::client {

namespace {

// load() refuses any file whose "format" differs from this or whose "version" is greater than
// this.
const QString Format = QStringLiteral("tvk-invoice-layout");
constexpr int Version = 1;
const QString StandardFamily = QStringLiteral("Noto Sans CJK SC");
constexpr double StandardPointSize = 10;

// left and top are millimetres from the page's top left corner.
struct StandardPosition {
    InvoiceField field;
    double left;
    double top;
};

// Two columns, the receipt's identity at the top, the amounts in the middle, the operator at
// the bottom right where the counter signs.
constexpr std::array<StandardPosition, InvoiceFields::Count> StandardPositions = {{
    {InvoiceField::ReceiptId, 15, 12},
    {InvoiceField::Date, 125, 12},
    {InvoiceField::CardNo, 15, 24},
    {InvoiceField::Name, 125, 24},
    {InvoiceField::Address, 15, 36},
    {InvoiceField::Item, 15, 48},
    {InvoiceField::Cash, 125, 48},
    {InvoiceField::BigMoney, 15, 60},
    {InvoiceField::Operator, 125, 76},
}};

// Only a JSON number counts. A missing key, or a string such as "15", gives the fallback. For
// example, a left of 300 on a 210 mm page becomes 210, and a top of -5 becomes 0.
double numberIn(const QJsonObject &json, const QString &key, double fallback, double low,
                double high) {
    const QJsonValue value = json.value(key);
    return value.isDouble() ? std::clamp(value.toDouble(), low, high) : fallback;
}

// The fallback is the field's current placement, which is the standard one when called from
// fromJson. The page passed in must already be the final page size, because it bounds left and
// top.
FieldPlacement placementFromJson(const QJsonObject &json, const FieldPlacement &fallback,
                                 QSizeF page) {
    FieldPlacement placement;
    placement.left = numberIn(json, QStringLiteral("left"), fallback.left, 0, page.width());
    placement.top = numberIn(json, QStringLiteral("top"), fallback.top, 0, page.height());
    const QString family = json.value(QStringLiteral("font")).toString();
    // An empty or missing font name keeps the fallback family rather than clearing it.
    placement.family = family.isEmpty() ? fallback.family : family;
    placement.pointSize = numberIn(json, QStringLiteral("size"), fallback.pointSize,
                                   InvoiceLayout::MinPointSize, InvoiceLayout::MaxPointSize);
    // toBool with a default keeps the fallback whenever the value is not a JSON boolean.
    placement.bold = json.value(QStringLiteral("bold")).toBool(fallback.bold);
    placement.showLabel = json.value(QStringLiteral("label")).toBool(fallback.showLabel);
    return placement;
}

QJsonObject placementToJson(const FieldPlacement &placement) {
    return {
        {QStringLiteral("left"), placement.left},   {QStringLiteral("top"), placement.top},
        {QStringLiteral("font"), placement.family}, {QStringLiteral("size"), placement.pointSize},
        {QStringLiteral("bold"), placement.bold},   {QStringLiteral("label"), placement.showLabel}};
}

} // namespace

InvoiceLayout InvoiceLayout::standard() {
    InvoiceLayout layout;
    // The size is set directly; 210 × 93.5 already lies inside the 50 to 420 mm range.
    layout.m_pageSize = QSizeF(210, 93.5);
    for (const StandardPosition &position : StandardPositions) {
        layout.setPlacement(position.field, {position.left, position.top, StandardFamily,
                                             StandardPointSize, false, true});
    }
    return layout;
}

void InvoiceLayout::setPageSize(QSizeF millimetres) {
    // Each side is clamped on its own, so 600 × 30 becomes 420 × 50. Placements are left as they
    // are, even when they now lie past a smaller page.
    m_pageSize = QSizeF(std::clamp(millimetres.width(), MinPageSide, MaxPageSide),
                        std::clamp(millimetres.height(), MinPageSide, MaxPageSide));
}

const FieldPlacement &InvoiceLayout::placement(InvoiceField field) const {
    // The placements array uses the same order as the field table, indexed by the enumerator.
    return m_placements[InvoiceFields::indexOf(field)];
}

void InvoiceLayout::setPlacement(InvoiceField field, const FieldPlacement &placement) {
    m_placements[InvoiceFields::indexOf(field)] = placement;
}

QJsonObject InvoiceLayout::toJson() const {
    QJsonObject fields;
    // All nine fields are written under their table keys, so loading a saved layout gives back the
    // same placements, since saved values are already within range.
    for (const InvoiceFieldInfo &info : InvoiceFields::all())
        fields.insert(info.key, placementToJson(placement(info.field)));
    return {{QStringLiteral("format"), Format},
            {QStringLiteral("version"), Version},
            {QStringLiteral("page"), QJsonObject{{QStringLiteral("width"), m_pageSize.width()},
                                                 {QStringLiteral("height"), m_pageSize.height()}}},
            {QStringLiteral("fields"), fields}};
}

InvoiceLayout InvoiceLayout::fromJson(const QJsonObject &json) {
    // Starting from the standard layout is what lets a file leave out the page or any field.
    InvoiceLayout layout = standard();
    const QJsonObject page = json.value(QStringLiteral("page")).toObject();
    // The page is read before any field, so that placements are clamped against the new page size
    // and not the standard one.
    layout.setPageSize(QSizeF(numberIn(page, QStringLiteral("width"), layout.m_pageSize.width(),
                                       MinPageSide, MaxPageSide),
                              numberIn(page, QStringLiteral("height"), layout.m_pageSize.height(),
                                       MinPageSide, MaxPageSide)));
    const QJsonObject fields = json.value(QStringLiteral("fields")).toObject();
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        // A field whose value is missing or not an object gives an empty object, so every part of
        // that field keeps its fallback.
        const QJsonObject field = fields.value(info.key).toObject();
        layout.setPlacement(
            info.field, placementFromJson(field, layout.placement(info.field), layout.m_pageSize));
    }
    return layout;
}

void InvoiceLayout::save(const QString &filePath) const {
    QSaveFile file(filePath);
    // The folder is created first, and each step runs only if the one before it succeeded. Until
    // commit() succeeds, the old file is not replaced.
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(toJson()).toJson()) < 0 || !file.commit())
        throw ClientError(QStringLiteral("发票布局无法保存：%1").arg(filePath));
}

InvoiceLayout InvoiceLayout::load(const QString &filePath) {
    QFile file(filePath);
    // A missing file is not an error: it loads as the standard layout.
    if (!file.exists())
        return standard();
    if (!file.open(QIODevice::ReadOnly))
        throw ClientError(QStringLiteral("发票布局文件无法读取：%1").arg(filePath));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // When the document is not an object this is an empty object, and the checks below then refuse
    // the file.
    const QJsonObject json = document.object();
    // A layout of a later version may mean things this one does not know; refusing it keeps
    // the designer from overwriting it with less.
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        json.value(QStringLiteral("format")).toString() != Format ||
        json.value(QStringLiteral("version")).toInt(Version + 1) > Version)
        throw ClientError(QStringLiteral("发票布局文件格式不对：%1").arg(filePath));
    return fromJson(json);
}

} // namespace tvk::client
