// The fee table as the main window opens it, against a real demo server (four subscriber
// types, classes 1 to 8): the fee columns of the classes that exist, a fee edited and saved
// through the data module's after-post handling, a post the server refuses, and deletion.
#include "AccountFixture.h"
#include "FeeCommands.h"
#include "ScreenDriving.h"
#include "TFrame21.h"
#include "TvkApplication.h"

#include <QToolButton>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

const QString NewType = QStringLiteral("团体用户");

// What the server holds in class 6 of a type, as text; empty when the type has no row.
QString storedSixthFeeSql(const QString &type) {
    return QStringLiteral("select c6 from ChargeSort where Feestatic = '%1'").arg(type);
}

} // namespace

class TestFeeTable : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void visibleFeeColumns_data();
    void visibleFeeColumns();
    void editFee_data();
    void editFee();
    void postRefusedByTheServer_data();
    void postRefusedByTheServer();
    void deleteType_data();
    void deleteType();

private:
    TFrame21 *open();
    ClientDataSet &fees() const { return *m_fixture->data().CDSChargeSort; }
    // Puts the cursor on the type's row; its row number.
    int standOn(const QString &type);
    // The text the grid shows in a type's class 6 cell; empty when the type has no row.
    QString shownSixthFee(const QString &type);

    std::unique_ptr<AccountFixture> m_fixture;
    TFrame21 *m_screen = nullptr;
};

void TestFeeTable::init() {
    m_fixture = std::make_unique<AccountFixture>();
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

void TestFeeTable::cleanup() {
    m_screen = nullptr;
    m_fixture.reset();
}

TFrame21 *TestFeeTable::open() {
    m_screen = openScreen<TFrame21>(*m_fixture, feeTableCommand());
    return m_screen;
}

int TestFeeTable::standOn(const QString &type) {
    if (!fees().locate(QStringLiteral("Feestatic"), Value::text(type)))
        return -1;
    return fees().recNo();
}

QString TestFeeTable::shownSixthFee(const QString &type) {
    const int row = standOn(type);
    if (row < 0)
        return QString();
    const DataSetTableModel *model = m_screen->DBGrid1->dataModel();
    return model->index(row, model->columnOfField(QStringLiteral("c6"))).data().toString();
}

// Each visible column as "title=field", left to right.
void TestFeeTable::visibleFeeColumns_data() {
    QTest::addColumn<QStringList>("behindTheScreen");
    QTest::addColumn<QStringList>("visible");

    const QString description = QStringLiteral("收费类型描述=Feestatic");
    QTest::addRow("every demo class")
        << QStringList() << QStringList{description, "第1类=c1", "第2类=c2", "第3类=c3", "第4类=c4",
                                        "第5类=c5",  "第6类=c6", "第7类=c7", "第8类=c8"};
    QTest::addRow("classes 1, 6 and 7")
        << QStringList{"delete from classtab where genus not in (1, 6, 7)"}
        << QStringList{description, "第1类=c1", "第6类=c6", "第7类=c7"};
    QTest::addRow("class 16 alone")
        << QStringList{"delete from classtab",
                       "insert into classtab(genus, classname) values (16, '点播频道')"}
        << QStringList{description, "第16类=c16"};
    QTest::addRow("no class") << QStringList{"delete from classtab"} << QStringList{description};
}

void TestFeeTable::visibleFeeColumns() {
    QFETCH(QStringList, behindTheScreen);
    QFETCH(QStringList, visible);
    for (const QString &sql : behindTheScreen)
        m_fixture->execute(sql);
    m_fixture->data().CDSClasstab->refresh();

    QVERIFY(open());

    const DataSetTableModel *model = m_screen->DBGrid1->dataModel();
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!m_screen->DBGrid1->isColumnHidden(column))
            shown << model->headerData(column, Qt::Horizontal).toString() + u'=' +
                         model->column(column).fieldName;
    }
    QCOMPARE(shown, visible);
}

void TestFeeTable::editFee_data() {
    QTest::addColumn<QString>("type"); // the new type NewType: entered with "新增"
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("stored"); // the server's class 6 fee afterwards
    QTest::addColumn<QString>("shown");  // the grid's class 6 cell afterwards

    // The demo's 普通用户 pays 5 a month for class 6.
    QTest::addRow("提交") << "普通用户"
                          << "ToolButton1"
                          << "7.5"
                          << "￥7.50";
    QTest::addRow("moving off the row") << "普通用户"
                                        << "another row"
                                        << "7.5"
                                        << "￥7.50";
    QTest::addRow("取消") << "普通用户"
                          << "ToolButton6"
                          << "5"
                          << "￥5.00";
    QTest::addRow("刷新") << "普通用户"
                          << "ToolButton8"
                          << "5"
                          << "￥5.00";
    QTest::addRow("new type, 提交") << NewType << "ToolButton1"
                                    << "7.5"
                                    << "￥7.50";
    QTest::addRow("new type, moving off the row") << NewType << "another row"
                                                  << "7.5"
                                                  << "￥7.50";
    QTest::addRow("new type, 取消") << NewType << "ToolButton6" << QString() << QString();
}

void TestFeeTable::editFee() {
    QFETCH(QString, type);
    QFETCH(QString, action);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QVERIFY(open());
    DBGrid *grid = m_screen->DBGrid1;
    int row = 0;
    if (type == NewType) {
        AccountFixture::click(m_screen->ToolButton4);
        QCOMPARE(fees().state(), DataSetState::Insert);
        row = fees().recNo();
        typeIntoCell(grid, row, QStringLiteral("Feestatic"), type);
    } else {
        row = standOn(type);
        QVERIFY(row >= 0);
        AccountFixture::click(m_screen->ToolButton3);
        QCOMPARE(fees().state(), DataSetState::Edit);
    }
    typeIntoCell(grid, row, QStringLiteral("c6"), QStringLiteral("7.5"));
    QVERIFY(fees().state() != DataSetState::Browse);

    if (action == QStringLiteral("another row"))
        clickCell(grid, row == 0 ? 1 : 0, QStringLiteral("c1"));
    else
        AccountFixture::click(m_screen->findChild<QToolButton *>(action));

    QCOMPARE(m_fixture->messages.texts(), QStringList());
    QCOMPARE(fees().state(), DataSetState::Browse);
    QCOMPARE(fees().changeCount(), 0);
    QCOMPARE(m_fixture->rows(storedSixthFeeSql(type)), stored);
    QCOMPARE(shownSixthFee(type), shown);
}

// Another counter removed the type meanwhile: the update-error dialog, the data module's
// message, then its question before the refresh. No drops the change; Yes sends it again,
// which fails again, and the refresh is refused with the data layer's error.
void TestFeeTable::postRefusedByTheServer_data() {
    QTest::addColumn<bool>("sendAgain");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("unsent");

    const QString postFailed = QStringLiteral("记录修改提交失败。");
    QTest::addRow("No") << false << QStringList{postFailed} << 0 << 0;
    QTest::addRow("Yes") << true << QStringList{postFailed, QStringLiteral("记录提交失败。")} << 1
                         << 1;
}

void TestFeeTable::postRefusedByTheServer() {
    QFETCH(bool, sendAgain);
    QFETCH(QStringList, messages);
    QFETCH(int, errors);
    QFETCH(int, unsent);
    const QString type = QStringLiteral("宾馆酒店");
    QVERIFY(open());
    const int row = standOn(type);
    QVERIFY(row >= 0);
    typeIntoCell(m_screen->DBGrid1, row, QStringLiteral("c6"), QStringLiteral("9.9"));
    m_fixture->execute(QStringLiteral("delete from ChargeSort where Feestatic = '%1'").arg(type));
    ScriptedMessageService &scripted = m_fixture->messages;
    scripted.queueReconcile(ReconcileAction::Skip);
    scripted.queueYesNo(sendAgain);
    if (sendAgain)
        scripted.queueReconcile(ReconcileAction::Skip);

    AccountFixture::click(m_screen->ToolButton1);

    QCOMPARE(scripted.texts(Kind::Reconcile).size(), sendAgain ? 2 : 1);
    QCOMPARE(scripted.texts(Kind::Message), messages);
    QCOMPARE(scripted.texts(Kind::Question),
             QStringList{QStringLiteral("当前有1条被修改的记录尚未提交，是否立即提交?")});
    QCOMPARE(scripted.texts(Kind::Error).size(), errors);
    QCOMPARE(fees().changeCount(), unsent);
    QCOMPARE(standOn(type) >= 0, sendAgain);
    QCOMPARE(m_fixture->rows(storedSixthFeeSql(type)), QString());
}

// Whatever the answer, what was typed and not sent goes to the server. The type is deleted
// even though subscribers carry it: the screen only asks.
void TestFeeTable::deleteType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typedFee"); // typed into class 6 before deleting; empty: none
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("stored"); // the server's class 6 fee afterwards

    QTest::addRow("No, with a fee typed") << "普通用户"
                                          << "6.5" << false << "6.5";
    QTest::addRow("No") << "低保用户" << QString() << false << "2.5";
    QTest::addRow("Yes") << "宾馆酒店" << QString() << true << QString();
    QTest::addRow("Yes, with a fee typed") << "商业用户"
                                           << "6.5" << true << QString();
}

void TestFeeTable::deleteType() {
    QFETCH(QString, type);
    QFETCH(QString, typedFee);
    QFETCH(bool, yes);
    QFETCH(QString, stored);
    QVERIFY(open());
    const int typesBefore = fees().recordCount();
    const int row = standOn(type);
    QVERIFY(row >= 0);
    if (!typedFee.isEmpty())
        typeIntoCell(m_screen->DBGrid1, row, QStringLiteral("c6"), typedFee);
    m_fixture->messages.queueYesNo(yes);

    AccountFixture::click(m_screen->ToolButton2);

    const auto &prompts = m_fixture->messages.prompts();
    QCOMPARE(prompts.size(), std::size_t(1));
    QCOMPARE(prompts[0].kind, Kind::Question);
    QCOMPARE(prompts[0].text, TFrame21::deleteQuestion());
    QCOMPARE(prompts[0].caption, QStringLiteral("确定"));
    QCOMPARE(m_fixture->rows(storedSixthFeeSql(type)), stored);
    QCOMPARE(fees().recordCount(), yes ? typesBefore - 1 : typesBefore);
    QCOMPARE(fees().changeCount(), 0);
    QCOMPARE(fees().state(), DataSetState::Browse);
}

int main(int argc, char **argv) {
    TvkApplication app(argc, argv);
    TestFeeTable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feetable.moc"
