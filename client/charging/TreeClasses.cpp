/*
 * Turns the class nodes of the program tree into ClassStatus values, keeping tree order. The fee
 * and the ticked and stopped flags come from each node; the end date and kept days come from the
 * status row, looked up by the class number parsed from the node text.
 */
#include "TreeClasses.h"

#include "ClassStatusRow.h"
#include "ClassTreeView.h"
#include "TFrame_ProgramTree.h"

namespace tvk::client {

namespace {

// A class never paid for (no end date) counts as long past, as the tree shows it.
QDate endDateOf(const ClassStatusRow &statusRow, int classId) {
    // A missing end date falls back to the parts of a default SqlDateTime.
    const SqlDateTime end = statusRow.endDate(classId).value_or(SqlDateTime());
    return QDate(end.year(), end.month(), end.day());
}

} // namespace

std::vector<ClassStatus> TreeClasses::read(const TFrame_ProgramTree &tree,
                                           const ClassStatusRow &statusRow) {
    const ClassTreeView &view = *tree.TreeView1;
    std::vector<ClassStatus> classes;
    for (const QTreeWidgetItem *node : view.classNodes()) {
        const std::optional<int> classId = ClassTreeView::classNumber(node->text(0));
        // Nodes whose text yields no class number are left out of the result.
        if (!classId)
            continue;
        classes.push_back({*classId, view.feeOf(node), endDateOf(statusRow, *classId),
                           statusRow.keptDays(*classId), ClassTreeView::isTicked(node),
                           ClassTreeView::statusIndex(node) == ClassTreeView::Stopped});
    }
    return classes;
}

} // namespace tvk::client
