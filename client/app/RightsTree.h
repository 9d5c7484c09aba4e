#pragma once

#include "Value.h"

#include <QString>
#include <functional>
#include <vector>

namespace tvk::client {

// One row of the rights table: its level ("1" starts a group, "2" belongs to the group
// above it), the text of its node and its module key, which names a column of power.
struct RightsRow {
    QString level;
    QString text;
    QString key;
};

// The rights tree of the operators screen without its widget: one node per row of the rights
// table, in table order (node n is row n), a group node for each level-1 row with the level-2
// rows after it as its children, and a tick on every node. It knows how a click on a node's
// check box changes the ticks, how the ticks come from a power row and what granting stores.
class RightsTree {
public:
    // The numbers are the indexes of the state images that show them.
    enum class Tick { NotTicked = 1, Ticked = 2, PartlyTicked = 3 };

    // The 26 rows, compiled into the client: the keys, their groups and their order.
    static const std::vector<RightsRow> &rightsTable();

    // Every node not ticked.
    RightsTree();

    int nodeCount() const { return int(m_ticks.size()); }
    const RightsRow &row(int node) const;
    // The group a node belongs to; -1 for a group (or a row before the first group).
    int parent(int node) const;
    std::vector<int> children(int node) const;

    Tick tick(int node) const;
    void setTick(int node, Tick tick);
    void setAll(Tick tick);

    // A click on the node's check box: it becomes ticked when it was not ticked and not
    // ticked otherwise (partly ticked included); its group becomes partly ticked; its
    // children take its new state.
    void clickCheckBox(int node);

    // Ticks each node whose power column holds 1; every other value (0, NULL, no row)
    // leaves it not ticked.
    void showRights(const std::function<Value(const QString &key)> &powerColumn);

    // What granting stores in the node's power column: 1 for a ticked or partly ticked node,
    // 0 otherwise.
    int grantedFlag(int node) const;

private:
    std::vector<int> m_parents;
    std::vector<Tick> m_ticks;
};

} // namespace tvk::client
