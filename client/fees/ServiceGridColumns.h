#pragma once

#include "GridColumn.h"

#include <QCoreApplication>
#include <vector>

namespace tvk::client {

// The columns of the custom service items as the two screens over CDSservice show them: the
// item list edits them (number read-only on grey, the offered flag as a check box), the
// charging screen lists the offered items to choose from.
class ServiceGridColumns {
    Q_DECLARE_TR_FUNCTIONS(ServiceGridColumns)
public:
    static std::vector<GridColumn> forItemList();
    static std::vector<GridColumn> forCharging();

    // The grey of the item number, which the operator never types.
    static QColor numberColor();
};

} // namespace tvk::client
