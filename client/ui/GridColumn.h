#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace tvk::client {

// One column of a DBGrid: the field it shows and how. Columns are usually written with
// designated initialisers: {.fieldName = "operatorlevel", .title = "操作员等级", .width = 102,
// .pickList = {"管理员", "操作员"}}.
struct GridColumn {
    // Every member has an initialiser, so that a designated initialiser may leave any out.
    QString fieldName{};
    QString title{};         // empty: the field's label
    int width = 0;           // pixels; 0: the grid's default width
    QString displayFormat{}; // empty: the field's own display format
    QStringList pickList{};  // values offered in a drop-down list when the cell is edited
    bool readOnly = false;
    bool visible = true;
    bool checkBox = false; // a boolean field shown as a check box instead of text
    QColor color{};        // the cells' background; invalid: the grid's own
};

} // namespace tvk::client
