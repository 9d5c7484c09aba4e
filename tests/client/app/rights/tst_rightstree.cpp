/*
 * Checks RightsTree against its fixed rights table. The tests cover four things: each key appears
 * once in table order, each level-1 group owns its level-2 children, clicking a check box ticks or
 * unticks a group together with its children, and the group shows a partial tick when only some
 * children are ticked. They also check that showRights ticks a node only when its own column holds
 * 1, and that grantedFlag turns any tick but none into 1. Nodes are found by key through nodeOf.
 * Ticks are written and read as "Key=tick" strings, where the number is the Tick cast to int, so
 * the data rows read 2 for ticked and 3 for partly ticked.
 */
#include "RightsTree.h"

#include <QSet>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using Tick = RightsTree::Tick;

// Lets tvk::Value be a column of a QTest data table, as ticksFromAPowerRow_data needs.
Q_DECLARE_METATYPE(tvk::Value)

namespace {

// Every key in the order the screen shows it and the rights check knows it.
const QStringList AllKeys = {"UserService",   "NewUser",     "ModifyUserinfo", "AccountClosing",
                             "CedingAccount", "ReceptSvr",   "SelfDefine",     "ReIssue",
                             "UserQuery",     "Sysmanage",   "TypeSet",        "SelfDefineSet",
                             "OperManage",    "LogQuery",    "DBbackup",       "HistoryMag",
                             "STBCheck",      "ReceiptDes",  "Category",       "CategorySet",
                             "ProgramSet",    "Statment",    "UserStat",       "ChargeStat",
                             "ChargeAcc",     "ReceiptStatu"};

// Linear search over every node by key; returns the first match, or -1 when no node has the key,
// which callers check before using the index.
int nodeOf(const RightsTree &tree, const QString &key) {
    for (int node = 0; node < tree.nodeCount(); ++node)
        if (tree.row(node).key == key)
            return node;
    return -1;
}

// "Key=tick" for every node that is not unticked, in node order.
QStringList tickedNodes(const RightsTree &tree) {
    QStringList ticks;
    for (int node = 0; node < tree.nodeCount(); ++node)
        if (tree.tick(node) != Tick::NotTicked)
            ticks << QStringLiteral("%1=%2").arg(tree.row(node).key).arg(int(tree.tick(node)));
    return ticks;
}

// Sets the ticks written as "Key=tick"; the other nodes stay unticked.
void setTicks(RightsTree &tree, const QStringList &ticks) {
    for (const QString &entry : ticks) {
        const QStringList parts = entry.split(u'=');
        const int node = nodeOf(tree, parts[0]);
        // QVERIFY2 returns from this helper only, not from the calling test; the failure is still
        // recorded, and the message names the entry whose key was not found.
        QVERIFY2(node >= 0, qPrintable(entry));
        // Tick(int) turns the number back into the same Tick that tickedNodes prints, so a before
        // list and an after list use one notation.
        tree.setTick(node, Tick(parts[1].toInt()));
    }
}

} // namespace

// Each foo_data/foo pair is a QTest data-driven test: foo runs once for every row foo_data adds
// and reads that row with QFETCH.
class TestRightsTree : public QObject {
    Q_OBJECT

private slots:
    void everyKeyOnceInTableOrder();
    void groupsAndTheirChildren_data();
    void groupsAndTheirChildren();
    void clickingACheckBox_data();
    void clickingACheckBox();
    void ticksFromAPowerRow_data();
    void ticksFromAPowerRow();
    void grantedFlags_data();
    void grantedFlags();
};

// Looks at the static table, not a tree: each row's text must equal its key, the keys must match
// AllKeys in order, and a default tree has one node per table row.
void TestRightsTree::everyKeyOnceInTableOrder() {
    QStringList keys;
    for (const RightsRow &row : RightsTree::rightsTable()) {
        keys << row.key;
        QCOMPARE(row.text, row.key);
    }
    QCOMPARE(keys, AllKeys);
    // A QSet of the keys as large as the list proves no key repeats.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    QCOMPARE(RightsTree().nodeCount(), int(RightsTree::rightsTable().size()));
}

void TestRightsTree::groupsAndTheirChildren_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("children");

    QTest::addRow("UserService") << "UserService"
                                 << QStringList{"NewUser",       "ModifyUserinfo", "AccountClosing",
                                                "CedingAccount", "ReceptSvr",      "SelfDefine",
                                                "ReIssue",       "UserQuery"};
    QTest::addRow("Sysmanage") << "Sysmanage"
                               << QStringList{"TypeSet",  "SelfDefineSet", "OperManage",
                                              "LogQuery", "DBbackup",      "HistoryMag",
                                              "STBCheck", "ReceiptDes"};
    QTest::addRow("Category") << "Category" << QStringList{"CategorySet", "ProgramSet"};
    // ReceiptStatu, the last row of the table, is the last child of the last group.
    QTest::addRow("Statment") << "Statment"
                              << QStringList{"UserStat", "ChargeStat", "ChargeAcc", "ReceiptStatu"};
}

// Group rows have level "1" and no parent (-1); every child must be level "2", have the group as
// parent and no children of its own, so the tree is two levels deep. Children are collected in
// order, so the order must match too.
void TestRightsTree::groupsAndTheirChildren() {
    QFETCH(QString, group);
    QFETCH(QStringList, children);
    const RightsTree tree;
    const int groupNode = nodeOf(tree, group);
    QVERIFY(groupNode >= 0);
    QCOMPARE(tree.row(groupNode).level, QStringLiteral("1"));
    QCOMPARE(tree.parent(groupNode), -1);

    QStringList found;
    for (int child : tree.children(groupNode)) {
        found << tree.row(child).key;
        QCOMPARE(tree.row(child).level, QStringLiteral("2"));
        QCOMPARE(tree.parent(child), groupNode);
        QVERIFY(tree.children(child).empty());
    }
    QCOMPARE(found, children);
}

// Each row holds the ticks laid down first, the key clicked, and every node not unticked
// afterwards, in node order.
void TestRightsTree::clickingACheckBox_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("after");

    const QStringList categoryTicked = {"Category=2", "CategorySet=2", "ProgramSet=2"};

    QTest::addRow("a child ticked makes its group partly ticked")
        << QStringList{} << "LogQuery" << QStringList{"Sysmanage=3", "LogQuery=2"};
    // Category starts with both children ticked; clicking ProgramSet drops it, so only CategorySet
    // stays ticked and Category falls to 3.
    QTest::addRow("a child unticked makes its ticked group partly ticked")
        << categoryTicked << "ProgramSet" << QStringList{"Category=3", "CategorySet=2"};
    QTest::addRow("a group ticked ticks its children")
        << QStringList{} << "Category" << categoryTicked;
    QTest::addRow("a group unticked unticks its children")
        << categoryTicked << "Category" << QStringList{};
    // Clicking a partly ticked group clears it rather than ticking it, and ChargeAcc is cleared
    // with it.
    QTest::addRow("a partly ticked group becomes unticked with its children")
        << QStringList{"Statment=3", "ChargeAcc=2"} << "Statment" << QStringList{};
    // categoryTicked comes first in the result because Category's nodes precede Statment's in node
    // order.
    QTest::addRow("other groups are left as they are")
        << categoryTicked << "UserStat" << categoryTicked + QStringList{"Statment=3", "UserStat=2"};
}

void TestRightsTree::clickingACheckBox() {
    QFETCH(QStringList, before);
    QFETCH(QString, clicked);
    QFETCH(QStringList, after);
    RightsTree tree;
    setTicks(tree, before);
    tree.clickCheckBox(nodeOf(tree, clicked));
    QCOMPARE(tickedNodes(tree), after);
}

// Only an exact 1, integer or float, ticks; 0, 2 and NULL all leave the node unticked.
void TestRightsTree::ticksFromAPowerRow_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QStringList>("ticked");

    QTest::addRow("1 ticks") << "NewUser" << Value::integer(1) << QStringList{"NewUser=2"};
    QTest::addRow("0 leaves unticked") << "NewUser" << Value::integer(0) << QStringList{};
    QTest::addRow("another number leaves unticked")
        << "NewUser" << Value::integer(2) << QStringList{};
    QTest::addRow("NULL leaves unticked") << "NewUser" << Value::null() << QStringList{};
    QTest::addRow("1 as a float ticks")
        << "ChargeAcc" << Value::floating(1.0) << QStringList{"ChargeAcc=2"};
    // A group shows its own column, not its children's.
    QTest::addRow("a group from its own column")
        << "Statment" << Value::integer(1) << QStringList{"Statment=2"};
}

// The other columns hold 0; ticks shown before are replaced.
void TestRightsTree::ticksFromAPowerRow() {
    QFETCH(QString, key);
    QFETCH(Value, value);
    QFETCH(QStringList, ticked);
    RightsTree tree;
    // Every node is marked first, so an empty result proves showRights cleared marks it did not
    // set.
    tree.setAll(Tick::PartlyTicked);
    // The lambda answers one column at a time, by name, and gives value only for key.
    tree.showRights(
        [&](const QString &column) { return column == key ? value : Value::integer(0); });
    QCOMPARE(tickedNodes(tree), ticked);
}

void TestRightsTree::grantedFlags_data() {
    QTest::addColumn<int>("tick");
    QTest::addColumn<int>("flag");

    QTest::addRow("not ticked") << int(Tick::NotTicked) << 0;
    QTest::addRow("ticked") << int(Tick::Ticked) << 1;
    QTest::addRow("partly ticked") << int(Tick::PartlyTicked) << 1;
}

// Every node, group or child, must yield the same flag: 0 only when unticked, so a partly ticked
// group still counts as granted.
void TestRightsTree::grantedFlags() {
    QFETCH(int, tick);
    QFETCH(int, flag);
    RightsTree tree;
    tree.setAll(Tick(tick));
    for (int node = 0; node < tree.nodeCount(); ++node)
        QCOMPARE(tree.grantedFlag(node), flag);
}

// QTEST_APPLESS_MAIN builds main() without any Q*Application object.
QTEST_APPLESS_MAIN(TestRightsTree)
#include "tst_rightstree.moc"
