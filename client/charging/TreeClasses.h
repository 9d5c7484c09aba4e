#pragma once

#include "ClassStatus.h"

#include <vector>

namespace tvk::client {

class ClassStatusRow;
class TFrame_ProgramTree;

// The classes of the charging screen's tree as the charge computation takes them: in tree
// order, each with its fee from the fee row, its end date and kept days from the status row,
// whether the operator ticked it and whether the tree shows it stopped.
class TreeClasses {
public:
    static std::vector<ClassStatus> read(const TFrame_ProgramTree &tree,
                                         const ClassStatusRow &statusRow);
};

} // namespace tvk::client
