/*
 * Tests the two class trees, TFrame4's preference tree and TFrame_ProgramTree's status form,
 * against one demo client shared by every test. initTestCase rewrites the server's data once: the
 * fee row of one user type gets the sixteen fees of Fees, the subscriber is given that type, and
 * its status row gets end dates and kept days from StatusRow, relative to today. For each test,
 * init creates both frames afresh. The test then sets the subscriber's Pclass mask with
 * loadSubscriber, fills one tree with fill, and reads back ticks, totals, node texts or grabbed
 * pixels. node and click locate nodes by a path of class number and child text or index, and click
 * them on the check mark or the text; cleanup fails the test if any message was shown.
 */
#include "ClassTreeView.h"
#include "DemoClient.h"
#include "LookupAndTreeScreenshots.h"
#include "SqlLiteral.h"
#include "TFrame4.h"
#include "TFrame_ProgramTree.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tvk;
using namespace tvk::client;

namespace {

using Status = TFrame_ProgramTree::Status;
using TickedClass = TFrame_ProgramTree::TickedClass;

// The two trees: TFrame4 (preferences) and TFrame_ProgramTree (status form).
enum class Tree { Preferences, Status };

// Card number of the subscriber that every test loads and whose rows initTestCase rewrites.
constexpr qint64 Subscriber = 10001;
// The fee row the tests set for the subscriber's type: the eight demo classes, then eight
// columns of classes that do not exist. c1..c8 sum to 78.5, all sixteen to 114.5.
const QStringList Fees = {"20", "10", "12.5", "8", "6", "5", "5", "12",
                          "1",  "2",  "3",    "4", "5", "6", "7", "8"};
// Expected class node texts in order; node and tickedClasses read the class number back from them
// through ClassTreeView::classNumber.
const QStringList ClassNames = {"1:基本节目", "2:体育频道", "3:电影频道", "4:少儿频道",
                                "5:新闻资讯", "6:音乐频道", "7:戏曲频道", "8:财经频道"};

// The status row of the status tests, relative to today: end date (days from today, time of
// day in minutes) and kept days per class.
struct ClassState {
    int endInDays;
    // Added to the end day's midnight, so 23 * 60 + 59 gives 23:59 of that day.
    int endMinuteOfDay;
    int keptDays;
};
// Indexed by class number minus one. A class with kept days above zero is stopped whatever its
// date; otherwise it stays in force through the whole of its end day.
const std::vector<ClassState> StatusRow = {
    {30, 0, 0},            // 1 in force
    {-10, 0, 0},           // 2 expired
    {-10, 0, 30},          // 3 stopped, its end date long past
    {20, 0, 15},           // 4 stopped
    {0, 0, 0},             // 5 in force: it ends today
    {-1, 23 * 60 + 59, 0}, // 6 expired: it ended late yesterday
    {100, 0, 0},           // 7 in force
    {100, 0, 0},           // 8 in force
};

SqlDateTime today() {
    // Today's date without its time, so endDateOf counts whole days from it.
    return SqlDateTime::now().date();
}

SqlDateTime endDateOf(const ClassState &state) {
    // For example {-1, 23 * 60 + 59, 0} is yesterday plus 1439 minutes, that is 86 340 000 ms:
    // 23:59 yesterday.
    return today().addDays(state.endInDays).addMs(qint64(state.endMinuteOfDay) * 60'000);
}

QList<int> ints(std::initializer_list<int> values) {
    return QList<int>(values);
}

// Pixels of the colour, or, with a tolerance, close to it in every channel (the cores of
// smoothed glyphs are not always exactly the pen's colour).
int countPixels(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 0) {
    // With the default tolerance of 0 only exact matches count; alpha is never compared.
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    int count = 0;
    // Both bounds are inclusive, since QRect's bottom and right are the last row and column inside
    // it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (near(pixel.red(), colour.red()) && near(pixel.green(), colour.green()) &&
                near(pixel.blue(), colour.blue()))
                ++count;
        }
    }
    return count;
}

} // namespace

class TestClassTrees : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadClassTree_data();
    void loadClassTree();
    void preferenceTreeNodes();
    void statusTreeNodes();
    void classStatus_data();
    void classStatus();
    void applyPreferences_data();
    void applyPreferences();
    void clicks_data();
    void clicks();
    void selectAllAndNone_data();
    void selectAllAndNone();
    void statusSelections_data();
    void statusSelections();
    void imagesAsShown_data();
    void imagesAsShown();
    void underlines_data();
    void underlines();
    void programNameColours_data();
    void programNameColours();
    void screenshots_data();
    void screenshots();

private:
    // Pclass of the subscriber (NULL when null), then the subscriber, its status row and
    // the fee row read again, as a screen finds them.
    void loadSubscriber(const QVariant &preferences);
    // Fills the tree as its screen does: LoadClassTree, or the status form then the
    // subscriber's preferences.
    void fill(Tree which);
    ClassTreeView *tree(Tree which) const;
    QLabel *total(Tree which) const;
    // "3" is the node of class 3; "3/月收视费:" its child whose text begins so; "3/包含节目/0"
    // the first program under that child.
    QTreeWidgetItem *node(Tree which, const QString &path) const;
    QList<int> tickedClasses(Tree which) const;
    void click(Tree which, QTreeWidgetItem *target, const QString &where);
    bool run(const QString &sql);

    // Started once in initTestCase, so the data written there stays for every test.
    std::unique_ptr<test::DemoClient> m_client;
    // Both frames are recreated in init and destroyed in cleanup.
    std::unique_ptr<TFrame4> m_preferences;
    std::unique_ptr<TFrame_ProgramTree> m_status;
};

void TestClassTrees::initTestCase() {
    m_client = std::make_unique<test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
    QStringList fees;
    for (int column = 0; column < Fees.size(); ++column)
        fees << QStringLiteral("c%1 = %2").arg(column + 1).arg(Fees[column]);
    QVERIFY(run(QStringLiteral("update ChargeSort set ") + fees.join(QStringLiteral(", ")) +
                QStringLiteral(" where Feestatic = '普通用户'")));
    // The subscriber gets the same Feestatic value, so selectFeeRowOfSubscriber finds the row just
    // written.
    QVERIFY(run(QStringLiteral("update userinfo set usertype = '普通用户' where cardno = %1")
                    .arg(Subscriber)));
    QStringList status;
    // Class k gets endday k, a date relative to now written as text, and Sta k, its kept days.
    for (int classId = 1; classId <= int(StatusRow.size()); ++classId) {
        const ClassState &state = StatusRow[std::size_t(classId - 1)];
        status << QStringLiteral("endday%1 = %2")
                      .arg(classId)
                      .arg(SqlLiteral::text(endDateOf(state).toString()))
               << QStringLiteral("Sta%1 = %2").arg(classId).arg(state.keptDays);
    }
    QVERIFY(run(QStringLiteral("update userstatus set ") + status.join(QStringLiteral(", ")) +
                QStringLiteral(" where cardno = %1").arg(Subscriber)));
    // CDSChargeSort was opened when the client started, before the update, so it is read again to
    // see the new fees.
    m_client->data().CDSChargeSort->refresh();
}

void TestClassTrees::init() {
    // Cleared so that cleanup's check sees only the messages of this test.
    m_client->messages().clear();
    m_preferences = std::make_unique<TFrame4>(m_client->context());
    m_status = std::make_unique<TFrame_ProgramTree>(m_client->context());
    for (QWidget *frame :
         {static_cast<QWidget *>(m_preferences.get()), static_cast<QWidget *>(m_status.get())}) {
        // Shown and exposed so that grabs and clicks land on a laid-out viewport.
        frame->resize(420, 900);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }
}

void TestClassTrees::cleanup() {
    m_preferences.reset();
    m_status.reset();
    // A message shown by either screen during the test fails it here.
    QVERIFY(m_client->messages().texts().isEmpty());
}

bool TestClassTrees::run(const QString &sql) {
    return m_client->runOnServer(sql);
}

void TestClassTrees::loadSubscriber(const QVariant &preferences) {
    // A null QVariant writes SQL null, anything else an integer literal; for example 5 stands for
    // classes 1 and 3.
    const QString mask = preferences.isNull() ? QStringLiteral("null")
                                              : SqlLiteral::integer(preferences.toLongLong());
    QVERIFY(run(QStringLiteral("update userinfo set Pclass = %1 where cardno = %2")
                    .arg(mask)
                    .arg(Subscriber)));
    QVERIFY(m_client->loadSubscriber(Subscriber));
    // The status data set is read again so that it holds the row initTestCase wrote.
    m_client->data().CDSUserstatus->refresh();
    QVERIFY(m_client->selectFeeRowOfSubscriber());
}

void TestClassTrees::fill(Tree which) {
    if (which == Tree::Preferences) {
        m_preferences->LoadClassTree();
    } else {
        // Cleared first, so the tree holds only the current status row's classes before the
        // preferences tick them.
        m_status->clear();
        // Status is judged against the present moment, matching StatusRow's dates relative to
        // today.
        m_status->addClassesOfStatusRow(SqlDateTime::now());
        m_status->ApplyPreferences();
    }
    // Expanded so every child node has a visible rect for clicks and grabs.
    tree(which)->expandAll();
}

ClassTreeView *TestClassTrees::tree(Tree which) const {
    return which == Tree::Preferences ? m_preferences->TreeView1 : m_status->TreeView1;
}

QLabel *TestClassTrees::total(Tree which) const {
    return which == Tree::Preferences ? m_preferences->Label2 : m_status->Label2;
}

QTreeWidgetItem *TestClassTrees::node(Tree which, const QString &path) const {
    const QStringList steps = path.split(u'/');
    QTreeWidgetItem *found = nullptr;
    // If several class nodes carry the number, the last one wins; if none does, found stays null.
    for (QTreeWidgetItem *classNode : tree(which)->classNodes())
        if (ClassTreeView::classNumber(classNode->text(0)) == steps.first().toInt())
            found = classNode;
    for (qsizetype step = 1; found && step < steps.size(); ++step) {
        bool isIndex = false;
        // A step that parses as an integer picks the child at that index, any other step the first
        // child whose text starts with it. For example "2/月收视费:" goes to class 2, then to its fee
        // child.
        const int index = steps[step].toInt(&isIndex);
        QTreeWidgetItem *child = nullptr;
        for (int i = 0; i < found->childCount() && !child; ++i)
            if (isIndex ? i == index : found->child(i)->text(0).startsWith(steps[step]))
                child = found->child(i);
        found = child;
    }
    // qFatal stops the whole run instead of failing one row, since every caller dereferences the
    // result.
    if (!found)
        qFatal("no node %s", qPrintable(path));
    return found;
}

QList<int> TestClassTrees::tickedClasses(Tree which) const {
    QList<int> ticked;
    for (const QTreeWidgetItem *classNode : tree(which)->classNodes())
        if (ClassTreeView::isTicked(classNode))
            ticked << ClassTreeView::classNumber(classNode->text(0)).value_or(-1);
    return ticked;
}

// where: "mark" the check mark (for a node without one, where it would stand: the node's
// left edge), "text" the middle of the node's text.
void TestClassTrees::click(Tree which, QTreeWidgetItem *target, const QString &where) {
    ClassTreeView *view = tree(which);
    QPoint point;
    if (where == QStringLiteral("text")) {
        point = view->textRect(target).center();
    } else {
        const QRect mark = view->checkMarkRect(target);
        // Where checkMarkRect is empty, the click lands 4 pixels inside the row's top-left corner.
        point =
            mark.isEmpty() ? view->visualItemRect(target).topLeft() + QPoint(4, 4) : mark.center();
    }
    // Both checks make sure the click reaches the intended node, so a tick that does not change
    // cannot come from a click that missed.
    QVERIFY(view->viewport()->rect().contains(point));
    QCOMPARE(view->itemAt(point), target);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
}

// ---- TFrame4: filling ----------------------------------------------------------------------

void TestClassTrees::loadClassTree_data() {
    QTest::addColumn<QVariant>("preferences");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("mask"); // read back from the ticks

    // Mask bit k-1 stands for class k: 5 is bits 0 and 2, so classes 1 and 3 are ticked and the
    // total is 20 + 12.5 = 32.5.
    QTest::addRow("mask 5: classes 1 and 3") << QVariant(5) << ints({1, 3}) << "32.5" << 5;
    // A NULL mask and a mask of 0 both tick nothing and total "0".
    QTest::addRow("NULL") << QVariant() << QList<int>() << "0" << 0;
    QTest::addRow("0") << QVariant(0) << QList<int>() << "0" << 0;
    QTest::addRow("every class") << QVariant(255) << ints({1, 2, 3, 4, 5, 6, 7, 8}) << "78.5"
                                 << 255;
    // Bits 9 and 15 lie beyond the eight classes and are dropped: only class 2 (fee 10) is ticked,
    // and the mask read back is 2.
    QTest::addRow("bits of classes that do not exist")
        << QVariant((1 << 9) | (1 << 15) | 2) << ints({2}) << "10" << 2;
}

void TestClassTrees::loadClassTree() {
    QFETCH(QVariant, preferences);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, total);
    QFETCH(int, mask);
    loadSubscriber(preferences);
    fill(Tree::Preferences);
    m_preferences->cxB_chose->click(); // every class ticked: loading starts afresh

    // This second fill must reset the ticks from the mask, not keep the ones the button set.
    fill(Tree::Preferences);

    QCOMPARE(tickedClasses(Tree::Preferences), ticked);
    QCOMPARE(m_preferences->Label2->text(), total);
    QCOMPARE(m_preferences->preferenceMask(), mask);
}

void TestClassTrees::preferenceTreeNodes() {
    loadSubscriber(5);
    fill(Tree::Preferences);

    QStringList classes;
    for (const QTreeWidgetItem *classNode : tree(Tree::Preferences)->classNodes())
        classes << classNode->text(0);
    QCOMPARE(classes, ClassNames);
    for (int classId = 1; classId <= ClassNames.size(); ++classId) {
        const QTreeWidgetItem *classNode = node(Tree::Preferences, QString::number(classId));
        // In the preference tree each class has exactly two children: its fee, taken from Fees,
        // and the programs caption; the fee node shows no check image.
        QCOMPARE(classNode->childCount(), 2);
        QCOMPARE(classNode->child(0)->text(0), "月收视费:" + Fees[classId - 1]);
        QCOMPARE(classNode->child(1)->text(0), QStringLiteral("包含节目"));
        QCOMPARE(ClassTreeView::stateIndex(classNode->child(0)), ClassTreeView::NoImage);
    }

    const QTreeWidgetItem *programs = node(Tree::Preferences, QStringLiteral("3/包含节目"));
    QStringList shown;
    for (int i = 0; i < programs->childCount(); ++i)
        shown << programs->child(i)->text(0);
    QStringList stored;
    // The names under class 3 are compared, sorted on both sides, with jiemutab rows read straight
    // from the server, so their order does not matter.
    for (const protocol::Row &row :
         m_client->server()
             .query(QStringLiteral("select pname from jiemutab where classid = 3"))
             .rows)
        stored << row[0].asText();
    shown.sort();
    stored.sort();
    QCOMPARE(shown, stored);
    QCOMPARE(shown.size(), 4);
}

// ---- TFrame_ProgramTree: the status form ---------------------------------------------------

void TestClassTrees::statusTreeNodes() {
    loadSubscriber(5);
    fill(Tree::Status);

    QStringList classes;
    QList<int> statuses;
    for (const QTreeWidgetItem *classNode : tree(Tree::Status)->classNodes()) {
        classes << classNode->text(0);
        statuses << ClassTreeView::statusIndex(classNode);
    }
    QCOMPARE(classes, ClassNames);
    // Status indices follow StatusRow: 1 in force, 2 expired, 3 stopped.
    QCOMPARE(statuses, ints({1, 2, 3, 3, 1, 2, 1, 1}));

    const auto children = [this](int classId) {
        QStringList texts;
        const QTreeWidgetItem *classNode = node(Tree::Status, QString::number(classId));
        for (int i = 0; i < classNode->childCount(); ++i)
            texts << classNode->child(i)->text(0);
        return texts;
    };
    const auto endDate = [](int classId) {
        return "截至日期:" + SqlLiteral::dateToStr(endDateOf(StatusRow[std::size_t(classId - 1)]));
    };
    // A kept days child appears only when kept days are above zero, between the end date and the
    // programs caption.
    QCOMPARE(children(1), (QStringList{"月收视费:20", endDate(1), "包含节目"}));
    QCOMPARE(children(3), (QStringList{"月收视费:12.5", endDate(3), "关存天数:30", "包含节目"}));
    QCOMPARE(children(4), (QStringList{"月收视费:8", endDate(4), "关存天数:15", "包含节目"}));
    QCOMPARE(node(Tree::Status, QStringLiteral("3/包含节目"))->childCount(), 4);
}

void TestClassTrees::classStatus_data() {
    QTest::addColumn<int>("endInDays");
    QTest::addColumn<int>("endMinuteOfDay");
    QTest::addColumn<int>("keptDays");
    QTest::addColumn<int>("status");

    QTest::addRow("ends in the future") << 3 << 0 << 0 << int(Status::InForce);
    QTest::addRow("ends today at midnight") << 0 << 0 << 0 << int(Status::InForce);
    // Both ends today count as in force, while 23:59 yesterday has expired: only the end date's
    // day is compared with the moment's day.
    QTest::addRow("ends today, late") << 0 << 23 * 60 + 59 << 0 << int(Status::InForce);
    QTest::addRow("ended yesterday, late") << -1 << 23 * 60 + 59 << 0 << int(Status::Expired);
    // Kept days above zero make a class stopped, whether its end date has passed or lies ahead.
    QTest::addRow("stopped, end date passed") << -400 << 0 << 30 << int(Status::Stopped);
    QTest::addRow("stopped, end date ahead") << 10 << 0 << 1 << int(Status::Stopped);
}

// Only the day counts: "today" is taken in the afternoon.
void TestClassTrees::classStatus() {
    QFETCH(int, endInDays);
    QFETCH(int, endMinuteOfDay);
    QFETCH(int, keptDays);
    QFETCH(int, status);
    // A fixed afternoon moment, so the result cannot depend on when the test runs.
    const SqlDateTime afternoon = *SqlDateTime::fromParts(2024, 3, 1, 15, 30);
    const SqlDateTime endDate =
        afternoon.date().addDays(endInDays).addMs(qint64(endMinuteOfDay) * 60'000);

    QCOMPARE(int(TFrame_ProgramTree::classStatus(endDate, keptDays, afternoon)), status);
}

void TestClassTrees::applyPreferences_data() {
    QTest::addColumn<QVariant>("preferences");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("total");

    // Preferences tick stopped classes too: class 3 is stopped yet ticked.
    QTest::addRow("mask 5, stopped class 3 included") << QVariant(5) << ints({1, 3}) << "32.5";
    QTest::addRow("NULL") << QVariant() << QList<int>() << "0";
    // 2 | 4 | 8 is classes 2, 3 and 4: 10 + 12.5 + 8 = 30.5.
    QTest::addRow("expired and stopped classes")
        << QVariant(2 | 4 | 8) << ints({2, 3, 4}) << "30.5";
}

// "喜好" replaces whatever was ticked before.
void TestClassTrees::applyPreferences() {
    QFETCH(QVariant, preferences);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, total);
    loadSubscriber(preferences);
    fill(Tree::Status);
    m_status->cxB_chose->click();

    m_status->cxButton3->click();

    QCOMPARE(tickedClasses(Tree::Status), ticked);
    QCOMPARE(m_status->Label2->text(), total);
}

// ---- ticking by mouse and by button --------------------------------------------------------

void TestClassTrees::clicks_data() {
    QTest::addColumn<Tree>("which");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<int>>("ticked"); // after one click; a second click goes back
    QTest::addColumn<QString>("total");

    const QList<int> preferred = ints({1, 3});
    for (Tree which : {Tree::Preferences, Tree::Status}) {
        const char *name = which == Tree::Preferences ? "TFrame4" : "TFrame_ProgramTree";
        // Each row starts from mask 5 (classes 1 and 3, total 32.5). Ticking class 2 adds 10 for
        // 42.5, and unticking class 3 leaves 20.
        QTest::addRow("%s: check mark of an unticked class", name)
            << which << "2"
            << "mark" << ints({1, 2, 3}) << "42.5";
        QTest::addRow("%s: check mark of a ticked class", name) << which << "3"
                                                                << "mark" << ints({1}) << "20";
        // Clicking a class's text, any child node, or a child's left edge changes no tick.
        QTest::addRow("%s: text of a class", name) << which << "2"
                                                   << "text" << preferred << "32.5";
        QTest::addRow("%s: fee node", name) << which << "2/月收视费:"
                                            << "text" << preferred << "32.5";
        QTest::addRow("%s: left edge of a fee node", name) << which << "2/月收视费:"
                                                           << "mark" << preferred << "32.5";
        QTest::addRow("%s: program name", name) << which << "2/包含节目/0"
                                                << "text" << preferred << "32.5";
        QTest::addRow("%s: left edge of a program name", name) << which << "2/包含节目/0"
                                                               << "mark" << preferred << "32.5";
    }
    QTest::addRow("TFrame_ProgramTree: end date node") << Tree::Status << "2/截至日期:"
                                                       << "text" << preferred << "32.5";
    // A stopped class can still be ticked in the status form: class 4 adds 8, for 40.5.
    QTest::addRow("TFrame_ProgramTree: check mark of a stopped class")
        << Tree::Status << "4"
        << "mark" << ints({1, 3, 4}) << "40.5";
}

void TestClassTrees::clicks() {
    QFETCH(Tree, which);
    QFETCH(QString, target);
    QFETCH(QString, where);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, total);
    loadSubscriber(5);
    fill(which);
    QCOMPARE(this->total(which)->text(), QStringLiteral("32.5"));

    click(which, node(which, target), where);
    QCOMPARE(tickedClasses(which), ticked);
    QCOMPARE(this->total(which)->text(), total);

    // A second click on the same spot must undo the first, back to classes 1 and 3.
    click(which, node(which, target), where);
    QCOMPARE(tickedClasses(which), ints({1, 3}));
    QCOMPARE(this->total(which)->text(), QStringLiteral("32.5"));
}

void TestClassTrees::selectAllAndNone_data() {
    QTest::addColumn<Tree>("which");
    QTest::addColumn<QString>("allTotal");
    // TFrame4's select-all totals all sixteen fee columns, 114.5, although only eight classes are
    // listed; the status form totals only the listed classes, 78.5.
    QTest::addRow("TFrame4: all sixteen fee columns") << Tree::Preferences << "114.5";
    QTest::addRow("TFrame_ProgramTree: the listed classes") << Tree::Status << "78.5";
}

void TestClassTrees::selectAllAndNone() {
    QFETCH(Tree, which);
    QFETCH(QString, allTotal);
    loadSubscriber(5);
    fill(which);
    QPushButton *all = which == Tree::Preferences ? m_preferences->cxB_chose : m_status->cxB_chose;
    QPushButton *none = which == Tree::Preferences ? m_preferences->cxButton1 : m_status->cxButton1;
    QCOMPARE(all->text(), QStringLiteral("全选"));
    QCOMPARE(none->text(), QStringLiteral("全清"));

    all->click();
    QCOMPARE(tickedClasses(which), ints({1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(total(which)->text(), allTotal);

    none->click();
    QCOMPARE(tickedClasses(which), QList<int>());
    QCOMPARE(total(which)->text(), QStringLiteral("0"));
}

void TestClassTrees::statusSelections_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("status");

    // With mask 255: in force are classes 1, 5, 7, 8, 20 + 6 + 5 + 12 = 43; stopped are 3 and 4,
    // 12.5 + 8 = 20.5; expired are 2 and 6, 10 + 5 = 15.
    QTest::addRow("in force") << "cxButton4"
                              << "开通的类" << ints({1, 5, 7, 8}) << "43" << int(Status::InForce);
    QTest::addRow("stopped, even with a past end date")
        << "cxButton5"
        << "关停的类" << ints({3, 4}) << "20.5" << int(Status::Stopped);
    QTest::addRow("expired") << "cxButton6"
                             << "过期的类" << ints({2, 6}) << "15" << int(Status::Expired);
}

// Each selection replaces the ticks before it; tickedClasses tells the charging screen the
// status of each ticked class.
void TestClassTrees::statusSelections() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, total);
    QFETCH(int, status);
    loadSubscriber(255);
    fill(Tree::Status);
    // The button is looked up by object name; a null result fails the row.
    auto *selection = m_status->findChild<QPushButton *>(button);
    QVERIFY(selection);
    QCOMPARE(selection->text(), caption);

    QTest::mouseClick(selection, Qt::LeftButton);

    QCOMPARE(tickedClasses(Tree::Status), ticked);
    QCOMPARE(m_status->Label2->text(), total);
    QList<int> statuses;
    for (const TickedClass &tickedClass : m_status->tickedClasses()) {
        QVERIFY(ticked.contains(tickedClass.classId));
        statuses << int(tickedClass.status);
    }
    // Every entry that tickedClasses reports must be ticked and carry the row's status, and there
    // must be one entry for each tick.
    QCOMPARE(statuses, QList<int>(ticked.size(), status));
}

// ---- what the trees draw -------------------------------------------------------------------

void TestClassTrees::imagesAsShown_data() {
    QTest::addColumn<Tree>("which");
    QTest::addRow("TFrame4") << Tree::Preferences;
    QTest::addRow("TFrame_ProgramTree") << Tree::Status;
}

// The pictures drawn are those of the image lists, and selecting a class changes neither its
// check mark nor its status image.
void TestClassTrees::imagesAsShown() {
    QFETCH(Tree, which);
    using View = ClassTreeView;
    // If the images were equal, the pixel comparisons below could not tell the states apart.
    QVERIFY(View::stateImage(View::NotTicked) != View::stateImage(View::Ticked));
    QVERIFY(View::statusImage(View::InForce) != View::statusImage(View::Expired));
    QVERIFY(View::statusImage(View::Expired) != View::statusImage(View::Stopped));
    loadSubscriber(5);
    fill(which);
    ClassTreeView *view = tree(which);
    view->collapseAll();

    for (QTreeWidgetItem *classNode : view->classNodes()) {
        for (bool selected : {false, true}) {
            view->setCurrentItem(selected ? classNode : nullptr);
            QCOMPARE(classNode->isSelected(), selected);
            // QImage comparison also checks the format, so the grab is converted to the format the
            // list images are expected to have.
            const QImage shown = view->viewport()->grab().toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
            const QRect mark = view->checkMarkRect(classNode);
            QCOMPARE(shown.copy(mark), View::stateImage(View::stateIndex(classNode)));
            const QRect status = view->statusImageRect(classNode);
            // The preference tree draws no status image: its rect is empty and only the check mark
            // is compared.
            if (which == Tree::Preferences) {
                QVERIFY(status.isEmpty());
                continue;
            }
            QCOMPARE(shown.copy(status), View::statusImage(View::statusIndex(classNode)));
        }
    }
}

void TestClassTrees::underlines_data() {
    QTest::addColumn<Tree>("which");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QColor>("colour"); // invalid: no line
    QTest::addColumn<int>("offset");    // from the text's left edge

    const QColor none;
    QTest::addRow("TFrame4: fee") << Tree::Preferences << "1/月收视费:" << QColor(Qt::red) << 0;
    // The "1/说明" rows use the extra node that underlines adds, whose text holds the fee caption
    // after other text; only TFrame4 underlines it.
    QTest::addRow("TFrame4: fee caption inside a text")
        << Tree::Preferences << "1/说明" << QColor(Qt::red) << 0;
    QTest::addRow("TFrame4: class") << Tree::Preferences << "1" << none << 0;
    QTest::addRow("TFrame4: program") << Tree::Preferences << "1/包含节目/0" << none << 0;
    QTest::addRow("TFrame_ProgramTree: fee")
        << Tree::Status << "1/月收视费:" << QColor(Qt::red) << 50;
    QTest::addRow("TFrame_ProgramTree: end date")
        << Tree::Status << "1/截至日期:" << QColor(Qt::blue) << 50;
    QTest::addRow("TFrame_ProgramTree: fee caption inside a text")
        << Tree::Status << "1/说明" << none << 0;
    QTest::addRow("TFrame_ProgramTree: kept days") << Tree::Status << "3/关存天数:" << none << 0;
}

// The line runs along the bottom of the text to its right edge; in the status form it starts
// 50 pixels in, so the caption stays clear of it.
void TestClassTrees::underlines() {
    QFETCH(Tree, which);
    QFETCH(QString, target);
    QFETCH(QColor, colour);
    QFETCH(int, offset);
    loadSubscriber(5);
    fill(which);
    ClassTreeView *view = tree(which);
    // Added so the caption-inside-a-text rows have a node to find.
    view->addChildNode(node(which, QStringLiteral("1")), QStringLiteral("说明：月收视费:按月"));
    // Nothing is selected, so no selection colour covers the line.
    view->setCurrentItem(nullptr);
    QTreeWidgetItem *underlined = node(which, target);
    const QRect text = view->textRect(underlined);
    const QImage shown = view->viewport()->grab().toImage();
    // The text's bottom two rows across its full width.
    const QRect bottomRows(text.left(), text.bottom() - 1, text.width(), 2);

    const std::optional<ClassTreeView::Underline> line = view->underline(underlined);
    if (!colour.isValid()) {
        QVERIFY(!line);
        QCOMPARE(countPixels(shown, bottomRows, Qt::red), 0);
        QCOMPARE(countPixels(shown, bottomRows, Qt::blue), 0);
        return;
    }
    QVERIFY(line);
    QCOMPARE(line->colour, colour);
    QCOMPARE(line->band,
             QRect(QPoint(text.left() + offset, text.bottom() - 1), text.bottomRight()));
    // The band is two rows high, so a line of width w gives 2w pixels. The same count over the
    // whole bottom rows shows nothing of that colour lies before the offset.
    QCOMPARE(countPixels(shown, line->band, colour), line->band.width() * 2);
    QCOMPARE(countPixels(shown, bottomRows, colour), line->band.width() * 2);
}

void TestClassTrees::programNameColours_data() {
    QTest::addColumn<Tree>("which");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("program");

    for (Tree which : {Tree::Preferences, Tree::Status}) {
        const char *name = which == Tree::Preferences ? "TFrame4" : "TFrame_ProgramTree";
        QTest::addRow("%s: program", name) << which << "2/包含节目/1" << false << true;
        QTest::addRow("%s: selected program", name) << which << "2/包含节目/1" << true << true;
        QTest::addRow("%s: class", name) << which << "2" << false << false;
        QTest::addRow("%s: programs caption", name) << which << "2/包含节目" << false << false;
    }
}

// A program name is written in fuchsia, and in white when selected; no other node is.
void TestClassTrees::programNameColours() {
    QFETCH(Tree, which);
    QFETCH(QString, target);
    QFETCH(bool, selected);
    QFETCH(bool, program);
    loadSubscriber(5);
    fill(which);
    ClassTreeView *view = tree(which);
    // The style's own colour for selected text is not white here, so white is the tree's doing.
    QPalette palette = view->palette();
    palette.setColor(QPalette::HighlightedText, Qt::yellow);
    view->setPalette(palette);
    QTreeWidgetItem *written = node(which, target);
    view->setCurrentItem(selected ? written : nullptr);

    const QImage shown = view->viewport()->grab().toImage();
    const QRect text = view->textRect(written);
    // Smoothed glyph cores may differ from the pen by up to 24 per channel.
    constexpr int Tolerance = 24;
    const int fuchsia =
        countPixels(shown, text, ClassTreeView::programNameColour(false), Tolerance);
    // Fuchsia appears only in a program name that is not selected.
    QCOMPARE(fuchsia > 0, program && !selected);
    if (selected) // white on the selection's colour
        QVERIFY(countPixels(shown, text, ClassTreeView::programNameColour(true), Tolerance) > 0);
}

void TestClassTrees::screenshots_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("TFrame4") << "TFrame4";
    QTest::addRow("TFrame_ProgramTree") << "TFrame_ProgramTree";
}

// The pictures show a tree filled with a subscriber that has a stopped class.
void TestClassTrees::screenshots() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScreenContext &context = m_client->context();

    // Each row renders only its own screen into a fresh directory.
    const bool written = name == QStringLiteral("TFrame4")
                             ? renderTFrame4Screenshot(context, dir.path())
                             : renderTFrame_ProgramTreeScreenshot(context, dir.path());

    QVERIFY(written);
    const QImage picture(dir.filePath(name + QStringLiteral(".png")));
    QCOMPARE(picture.size(), QSize(360, 600));
    // The subscriber left loaded must be the lowest card number that has a stopped class in any of
    // the eight.
    const Value stopped = m_client->server().scalar(QStringLiteral(
        "select top 1 cardno from userstatus where Sta1 > 0 or Sta2 > 0 or Sta3 > 0 or "
        "Sta4 > 0 or Sta5 > 0 or Sta6 > 0 or Sta7 > 0 or Sta8 > 0 order by cardno"));
    QCOMPARE(m_client->data().CDSUserinfo->value(QStringLiteral("cardno")), stopped);
}

QTEST_MAIN(TestClassTrees)
#include "tst_classtrees.moc"
