/*
 * A two-level tree kept as parallel vectors indexed by node: the compiled rights table, each row's
 * group (worked out once in the constructor) and each node's tick. Clicks and power rows change
 * only the ticks, and grantedFlag turns a tick back into the 0 or 1 that is stored.
 */
#include "RightsTree.h"

#include <QtGlobal>

namespace tvk::client {

namespace {

// Levels are compared as text, so only the exact string "1" starts a group.
const QString GroupLevel = QStringLiteral("1");

// The node's text and its key are the same string.
RightsRow group(const char *key) {
    return {GroupLevel, QLatin1String(key), QLatin1String(key)};
}

RightsRow member(const char *key) {
    return {QStringLiteral("2"), QLatin1String(key), QLatin1String(key)};
}

// A power flag holds 1 for a granted right; integer columns come as integers, a column
// declared otherwise may bring the number as a float.
bool equalsOne(const Value &value) {
    switch (value.type()) {
    case Value::Type::Integer:
        return value.asInteger() == 1;
    case Value::Type::Float:
        return value.asFloat() == 1.0;
    // NULL, text and every other type count as not granted.
    default:
        return false;
    }
}

// The group of each row: the nearest level-1 row above a level-2 row.
std::vector<int> parentsOf(const std::vector<RightsRow> &table) {
    // Worked through the table: node 0 (UserService) gives -1 and nodes 1–8 give 0; node 9
    // (Sysmanage) gives -1 and nodes 10–17 give 9; node 18 gives -1 and nodes 19–20 give 18; node
    // 21 gives -1 and nodes 22–25 give 21.
    std::vector<int> parents;
    // A member before the first group gets -1, the same as a group.
    int currentGroup = -1;
    for (int node = 0; node < int(table.size()); ++node) {
        const bool isGroup = table[std::size_t(node)].level == GroupLevel;
        parents.push_back(isGroup ? -1 : currentGroup);
        if (isGroup)
            currentGroup = node;
    }
    return parents;
}

} // namespace

const std::vector<RightsRow> &RightsTree::rightsTable() {
    // The keys must match the power columns and the module keys that the commands check, such as
    // "ReIssue" or "STBCheck", spelled as they stand. Reordering the rows changes every node's
    // index.
    static const std::vector<RightsRow> table = {
        group("UserService"),     member("NewUser"),       member("ModifyUserinfo"),
        member("AccountClosing"), member("CedingAccount"), member("ReceptSvr"),
        member("SelfDefine"),     member("ReIssue"),       member("UserQuery"),
        group("Sysmanage"),       member("TypeSet"),       member("SelfDefineSet"),
        member("OperManage"),     member("LogQuery"),      member("DBbackup"),
        member("HistoryMag"),     member("STBCheck"),      member("ReceiptDes"),
        group("Category"),        member("CategorySet"),   member("ProgramSet"),
        group("Statment"),        member("UserStat"),      member("ChargeStat"),
        member("ChargeAcc"),      member("ReceiptStatu"),
    };
    return table;
}

RightsTree::RightsTree()
    : m_parents(parentsOf(rightsTable()))
    , m_ticks(rightsTable().size(), Tick::NotTicked) {}

const RightsRow &RightsTree::row(int node) const {
    Q_ASSERT(node >= 0 && node < nodeCount());
    return rightsTable()[std::size_t(node)];
}

int RightsTree::parent(int node) const {
    Q_ASSERT(node >= 0 && node < nodeCount());
    return m_parents[std::size_t(node)];
}

// A linear scan: a group gets its members, and a member gets none.
std::vector<int> RightsTree::children(int node) const {
    std::vector<int> found;
    for (int other = 0; other < nodeCount(); ++other)
        if (m_parents[std::size_t(other)] == node)
            found.push_back(other);
    return found;
}

RightsTree::Tick RightsTree::tick(int node) const {
    Q_ASSERT(node >= 0 && node < nodeCount());
    return m_ticks[std::size_t(node)];
}

void RightsTree::setTick(int node, Tick tick) {
    Q_ASSERT(node >= 0 && node < nodeCount());
    m_ticks[std::size_t(node)] = tick;
}

void RightsTree::setAll(Tick tick) {
    std::fill(m_ticks.begin(), m_ticks.end(), tick);
}

// Clicking NewUser (node 1) while not ticked makes it Ticked and makes UserService (node 0)
// PartlyTicked, even when all eight members are ticked. Clicking node 0 while partly ticked then
// makes it and nodes 1–8 NotTicked.
void RightsTree::clickCheckBox(int node) {
    const Tick now = tick(node) == Tick::NotTicked ? Tick::Ticked : Tick::NotTicked;
    setTick(node, now);
    if (const int group = parent(node); group >= 0)
        setTick(group, Tick::PartlyTicked);
    for (int child : children(node))
        setTick(child, now);
}

// Group nodes read their own power column too, not their members' columns.
void RightsTree::showRights(const std::function<Value(const QString &key)> &powerColumn) {
    for (int node = 0; node < nodeCount(); ++node) {
        const bool granted = equalsOne(powerColumn(row(node).key));
        setTick(node, granted ? Tick::Ticked : Tick::NotTicked);
    }
}

int RightsTree::grantedFlag(int node) const {
    return tick(node) == Tick::NotTicked ? 0 : 1;
}

} // namespace tvk::client
