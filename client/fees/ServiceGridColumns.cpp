/*
 * Builds both screens' column lists from shared column makers, so the field names, titles and
 * widths match. Only the item list adds the read-only grey number and the valid check box.
 */
#include "ServiceGridColumns.h"

namespace tvk::client {

namespace {

GridColumn number() {
    return {.fieldName = QStringLiteral("serid"), .title = ServiceGridColumns::tr("编号")};
}

GridColumn item() {
    return {.fieldName = QStringLiteral("items"),
            .title = ServiceGridColumns::tr("自定义收费项目"),
            .width = 107};
}

GridColumn fee() {
    return {
        .fieldName = QStringLiteral("rate"), .title = ServiceGridColumns::tr("费用"), .width = 68};
}

// The caller chooses the note width: 153 on the item list and 0 on the charging screen.
GridColumn note(int width) {
    return {.fieldName = QStringLiteral("note"),
            .title = ServiceGridColumns::tr("备注"),
            .width = width};
}

} // namespace

QColor ServiceGridColumns::numberColor() {
    return QColor(0xDF, 0xDF, 0xDF);
}

std::vector<GridColumn> ServiceGridColumns::forItemList() {
    GridColumn readOnlyNumber = number();
    readOnlyNumber.readOnly = true;
    readOnlyNumber.color = numberColor();
    return {
        readOnlyNumber,
        item(),
        fee(),
        note(153),
        {.fieldName = QStringLiteral("valid"), .title = tr("应用"), .width = 49, .checkBox = true}};
}

std::vector<GridColumn> ServiceGridColumns::forCharging() {
    // There is no valid column here, and the number keeps the maker's default flags and colour.
    return {number(), item(), fee(), note(0)};
}

} // namespace tvk::client
