/*
 * Tests the class screen (TFrame16) and the program screen (TFrame20) against a demo client,
 * opening one of them per case through open(). At most one screen exists in a case, so
 * submitButton() and edited() pick the button and data set by whether m_classes is set. The entry
 * helpers either start a new entry with the screen's new-entry button or locate an existing row,
 * then type into the data-bound edits. The cases then submit, delete, cancel or refresh, and
 * compare the messages, focus, data set state and change count with counts the server returns.
 */
#include "CatalogEditor.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DataSetTableModel.h"
#include "DemoClient.h"
#include "TFrame16.h"
#include "TFrame20.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// Used as data column values naming the screen; open() opens the program screen for any value but
// Classes.
const QString Classes = QStringLiteral("classes");
const QString Programs = QStringLiteral("programs");

} // namespace

// The class screen and the program screen against a demo server (classes 1..8, programs 101..132,
// four to a class), each opened fresh for every case.
class TestCatalogScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void submit_data();
    void submit();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void cancelAfterTypingLeavesTheStoredName();
    void refreshShowsWhatTheServerHolds_data();
    void refreshShowsWhatTheServerHolds();
    void changeRefusedByTheServer();
    void selectingAClassListsItsPrograms();

private:
    void openClasses();
    void openPrograms();
    void open(const QString &screen);
    // Starts a new entry (existing 0) or stands on the existing one, then types.
    void enterClass(int existing, const QString &number, const QString &name);
    void enterProgram(int existing, const QString &number, int classId, const QString &name);
    void chooseClass(int classId);
    void retype(QLineEdit *edit, const QString &text);
    QPushButton *submitButton() const;
    ClientDataSet &edited() const;
    qint64 count(const QString &sql);

    std::unique_ptr<test::DemoClient> m_client;
    std::unique_ptr<TFrame16> m_classes;
    std::unique_ptr<TFrame20> m_programs;
};

void TestCatalogScreens::init() {
    // Only the client starts here: each case opens the one screen it needs, so no case has both.
    m_client = std::make_unique<test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
}

void TestCatalogScreens::cleanup() {
    // The screens go before the client whose context they were built with.
    m_classes.reset();
    m_programs.reset();
    m_client.reset();
}

void TestCatalogScreens::openClasses() {
    m_classes = std::make_unique<TFrame16>(m_client->context());
    m_classes->resize(1000, 620);
    m_classes->show();
}

void TestCatalogScreens::openPrograms() {
    m_programs = std::make_unique<TFrame20>(m_client->context());
    m_programs->resize(1000, 620);
    m_programs->show();
}

void TestCatalogScreens::open(const QString &screen) {
    if (screen == Classes)
        openClasses();
    else
        openPrograms();
}

QPushButton *TestCatalogScreens::submitButton() const {
    // m_classes is checked first; it is null whenever the case opened the program screen.
    return m_classes ? m_classes->cxButton1 : m_programs->cxButton3;
}

ClientDataSet &TestCatalogScreens::edited() const {
    return m_classes ? *m_client->data().CDSClasstab : *m_client->data().CDSJiemuTab;
}

qint64 TestCatalogScreens::count(const QString &sql) {
    return m_client->server().scalar(sql).asInteger();
}

// As the operator replaces the text (Chinese comes in through the input method, as one
// insertion): the edit's own change handling writes the field.
void TestCatalogScreens::retype(QLineEdit *edit, const QString &text) {
    // Select-all and Delete clear the field through its key handling. The insert then brings the
    // whole new text in as one change, unlike keyClicks, which sends one key per character.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->insert(text);
}

void TestCatalogScreens::enterClass(int existing, const QString &number, const QString &name) {
    if (existing == 0) {
        // ToolButton1 starts a new entry, and only then does the number edit take input.
        QTest::mouseClick(m_classes->ToolButton1, Qt::LeftButton);
        QVERIFY(m_classes->cxDBTextEdit1->isEnabled());
        QTest::keyClicks(m_classes->cxDBTextEdit1, number);
    } else {
        QVERIFY(edited().locate(QStringLiteral("genus"), Value::integer(existing)));
        // An existing class keeps its number, so the number edit stays disabled.
        QVERIFY(!m_classes->cxDBTextEdit1->isEnabled());
    }
    retype(m_classes->cxDBTextEdit2, name);
}

void TestCatalogScreens::chooseClass(int classId) {
    DBLookupComboBox *list = m_programs->DBLookupComboBox1;
    const int index = list->findText(QString::number(classId));
    QVERIFY(index >= 0);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is raised by hand to run the screen's handler.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void TestCatalogScreens::enterProgram(int existing, const QString &number, int classId,
                                      const QString &name) {
    if (existing == 0) {
        // ToolButton6 starts a new program and enables the number edit, cxDBTextEdit4.
        QTest::mouseClick(m_programs->ToolButton6, Qt::LeftButton);
        QVERIFY(m_programs->cxDBTextEdit4->isEnabled());
        QTest::keyClicks(m_programs->cxDBTextEdit4, number);
    } else {
        QVERIFY(edited().locate(QStringLiteral("pid"), Value::integer(existing)));
    }
    // 0 leaves the class list untouched, for the case that submits without a class.
    if (classId != 0)
        chooseClass(classId);
    retype(m_programs->cxDBTextEdit6, name);
}

void TestCatalogScreens::submit_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("existing"); // the number of the entry edited; 0: a new entry
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("classId"); // programs only; 0: none chosen
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: the entry is stored
    QTest::addColumn<QString>("focused"); // the field the refusal moves to
    QTest::addColumn<QString>("stored");  // the server's count of the entry as typed

    const QString classNumber = TFrame16::classNumberText();
    const QString noClassName = TFrame16::classNameRequiredText();
    const QString programNumber = TFrame20::programNumberText();
    const QString storedClass =
        QStringLiteral("select count(*) from classtab where genus = %1 and classname = '%2'");
    const QString storedProgram = QStringLiteral(
        "select count(*) from jiemutab where pid = %1 and classid = %2 and pname = '%3'");

    // Class numbers 0 and 17 are refused with the number text and focus on the number edit; the
    // count then shows that no row was stored.
    QTest::addRow("class 0") << Classes << 0 << "0" << 0 << "新类" << classNumber << "cxDBTextEdit1"
                             << storedClass.arg(0).arg("新类");
    QTest::addRow("class 17") << Classes << 0 << "17" << 0 << "新类" << classNumber
                              << "cxDBTextEdit1" << storedClass.arg(17).arg("新类");
    // "a" is refused the same way; with no number to put in the query, no count is run.
    QTest::addRow("class a") << Classes << 0 << "a" << 0 << "新类" << classNumber << "cxDBTextEdit1"
                             << QString();
    // 16 is accepted, the counterpart of the refused 17.
    QTest::addRow("class 16 free") << Classes << 0 << "16" << 0 << "新类" << QString() << QString()
                                   << storedClass.arg(16).arg("新类");
    // The message names the taken number, here 3.
    QTest::addRow("class 3 taken") << Classes << 0 << "3" << 0 << "新类"
                                   << "该类编号(3)已存在于类表中。"
                                   << "cxDBTextEdit1" << storedClass.arg(3).arg("新类");
    // An empty name moves focus to the name edit, cxDBTextEdit2.
    QTest::addRow("new class without a name")
        << Classes << 0 << "9" << 0 << "" << noClassName << "cxDBTextEdit2" << QString();
    // Two blanks count as a name and are stored as they are.
    QTest::addRow("a name of blanks is a name") << Classes << 0 << "10" << 0 << "  " << QString()
                                                << QString() << storedClass.arg(10).arg("  ");
    // With existing 2 the number stays empty: the row is located, not typed into.
    QTest::addRow("class renamed") << Classes << 2 << "" << 0 << "体育新频道" << QString()
                                   << QString() << storedClass.arg(2).arg("体育新频道");
    QTest::addRow("class name cleared")
        << Classes << 2 << "" << 0 << "" << noClassName << "cxDBTextEdit2" << QString();

    // Program numbers 0 and -5 are refused with the program number text.
    QTest::addRow("program 0") << Programs << 0 << "0" << 2 << "新节目" << programNumber
                               << "cxDBTextEdit4" << storedProgram.arg(0).arg(2).arg("新节目");
    QTest::addRow("program -5") << Programs << 0 << "-5" << 2 << "新节目" << programNumber
                                << "cxDBTextEdit4" << storedProgram.arg(-5).arg(2).arg("新节目");
    QTest::addRow("program 101 taken")
        << Programs << 0 << "101" << 2 << "新节目"
        << "该节目编号(101)已存在于节目表中。"
        << "cxDBTextEdit4" << storedProgram.arg(101).arg(2).arg("新节目");
    // With no class chosen, the refusal focuses the class list, DBLookupComboBox1.
    QTest::addRow("program without a class")
        << Programs << 0 << "500" << 0 << "新节目" << TFrame20::programClassRequiredText()
        << "DBLookupComboBox1" << QString();
    QTest::addRow("program without a name")
        << Programs << 0 << "500" << 2 << "" << TFrame20::programNameRequiredText()
        << "cxDBTextEdit6" << QString();
    QTest::addRow("program 500 free") << Programs << 0 << "500" << 2 << "新节目" << QString()
                                      << QString() << storedProgram.arg(500).arg(2).arg("新节目");
    // Program 105 is moved to class 5 and renamed in one submit; the count checks all three
    // columns.
    QTest::addRow("program moved and renamed")
        << Programs << 105 << "" << 5 << "体育快讯" << QString() << QString()
        << storedProgram.arg(105).arg(5).arg("体育快讯");
}

void TestCatalogScreens::submit() {
    QFETCH(QString, screen);
    QFETCH(int, existing);
    QFETCH(QString, number);
    QFETCH(int, classId);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(QString, stored);
    open(screen);
    if (screen == Classes)
        enterClass(existing, number, name);
    else
        enterProgram(existing, number, classId, name);
    // Taken before the click: a refused submit must leave the data set in the state the typing
    // left it.
    const DataSetState typingState = edited().state();
    QVERIFY(submitButton()->isEnabled());

    QTest::mouseClick(submitButton(), Qt::LeftButton);

    // The focus check asks the open screen which of its widgets holds focus.
    QWidget *shown = screen == Classes ? static_cast<QWidget *>(m_classes.get()) : m_programs.get();
    if (message.isEmpty()) {
        QCOMPARE(m_client->messages().texts(), QStringList());
        // A stored entry turns the submit button off and leaves no pending changes.
        QVERIFY(!submitButton()->isEnabled());
        QCOMPARE(edited().state(), DataSetState::Browse);
        QCOMPARE(edited().changeCount(), 0);
        QCOMPARE(count(stored), 1);
    } else {
        // The entry stays as typed, for correction; nothing reached the server.
        QCOMPARE(m_client->messages().texts(), QStringList{message});
        QCOMPARE(shown->focusWidget()->objectName(), focused);
        QCOMPARE(edited().state(), typingState);
        QVERIFY(submitButton()->isEnabled());
        // Rows without a count query skip the server check.
        if (!stored.isEmpty())
            QCOMPARE(count(stored), 0);
    }
}

void TestCatalogScreens::deleteAsksFirst_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("remaining"); // the server's count of the entry afterwards

    const QString classRow = QStringLiteral("select count(*) from classtab where genus = 8");
    // Program 132 is one of class 8's four programs, which the final check of deleteAsksFirst
    // relies on.
    const QString programRow = QStringLiteral("select count(*) from jiemutab where pid = 132");
    QTest::addRow("class, No") << Classes << 8 << false << "是否确定删除该类?" << classRow;
    QTest::addRow("class, Yes") << Classes << 8 << true << "是否确定删除该类?" << classRow;
    QTest::addRow("program, No") << Programs << 132 << false << "是否确定删除该节目?" << programRow;
    QTest::addRow("program, Yes") << Programs << 132 << true << "是否确定删除该节目?" << programRow;
}

void TestCatalogScreens::deleteAsksFirst() {
    QFETCH(QString, screen);
    QFETCH(int, entry);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, remaining);
    open(screen);
    QVERIFY(edited().locate(screen == Classes ? QStringLiteral("genus") : QStringLiteral("pid"),
                            Value::integer(entry)));
    const int shownBefore = edited().recordCount();
    // The answer is queued before the click, so the Question prompt is answered from the queue.
    m_client->messages().queueYesNo(yes);

    QTest::mouseClick(screen == Classes ? m_classes->ToolButton3 : m_programs->ToolButton7,
                      Qt::LeftButton);

    const auto &prompts = m_client->messages().prompts();
    QCOMPARE(prompts.size(), std::size_t(1));
    QCOMPARE(prompts[0].kind, Kind::Question);
    QCOMPARE(prompts[0].text, question);
    QCOMPARE(prompts[0].caption, QStringLiteral("确定"));
    QCOMPARE(count(remaining), yes ? 0 : 1);
    // Yes also removes the row from the data set, leaving one fewer than before; No leaves both
    // the server and the data set as they were.
    QCOMPARE(edited().recordCount(), yes ? shownBefore - 1 : shownBefore);
    QCOMPARE(edited().changeCount(), 0);
    // The programs of a deleted class stay: the screen removes the class row alone.
    QCOMPARE(count(QStringLiteral("select count(*) from jiemutab where classid = 8")),
             screen == Classes ? 4 : 4 - (yes ? 1 : 0));
}

void TestCatalogScreens::cancelAfterTypingLeavesTheStoredName() {
    openClasses();
    ClientDataSet &classes = *m_client->data().CDSClasstab;
    QVERIFY(classes.locate(QStringLiteral("genus"), Value::integer(2)));
    const QString storedName = m_classes->cxDBTextEdit2->text();
    // end(false) moves the cursor to the end without selecting, so the insert appends instead of
    // replacing.
    m_classes->cxDBTextEdit2->end(false);
    m_classes->cxDBTextEdit2->insert(QStringLiteral("改名"));
    QCOMPARE(m_classes->cxDBTextEdit2->text(), storedName + QStringLiteral("改名"));
    QVERIFY(m_classes->cxButton1->isEnabled());

    // cxButton2 cancels: the edit goes back to the stored name and the submit button turns off
    // again.
    QTest::mouseClick(m_classes->cxButton2, Qt::LeftButton);

    QCOMPARE(m_classes->cxDBTextEdit2->text(), storedName);
    QCOMPARE(classes.state(), DataSetState::Browse);
    QCOMPARE(classes.changeCount(), 0);
    QVERIFY(!m_classes->cxButton1->isEnabled());
    // The server still holds the stored name, so the typed text never left the client.
    QCOMPARE(m_client->server().scalar(QStringLiteral("select classname from classtab where "
                                                      "genus = 2")),
             Value::text(storedName));
}

void TestCatalogScreens::refreshShowsWhatTheServerHolds_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown"); // the name the form shows afterwards

    QTest::addRow("classes") << Classes
                             << "update classtab set classname = '另一柜台' where genus = 1" << 1
                             << "另一柜台";
    QTest::addRow("programs") << Programs
                              << "update jiemutab set pname = '另一柜台' where pid = 101" << 101
                              << "另一柜台";
}

// A refresh drops what was typed and not submitted, without asking, and reads the server's rows.
void TestCatalogScreens::refreshShowsWhatTheServerHolds() {
    QFETCH(QString, screen);
    QFETCH(QString, behindTheScreen);
    QFETCH(int, entry);
    QFETCH(QString, shown);
    open(screen);
    const QString key = screen == Classes ? QStringLiteral("genus") : QStringLiteral("pid");
    QVERIFY(edited().locate(key, Value::integer(entry)));
    QLineEdit *name = screen == Classes ? static_cast<QLineEdit *>(m_classes->cxDBTextEdit2)
                                        : m_programs->cxDBTextEdit6;
    // Typed but not submitted; the refresh must drop it without asking.
    name->insert(QStringLiteral("未提交"));
    // The server changes the same row after the typing, so only a read from the server can show
    // the new name.
    QVERIFY(m_client->runOnServer(behindTheScreen));

    QTest::mouseClick(screen == Classes ? m_classes->ToolButton4 : m_programs->ToolButton8,
                      Qt::LeftButton);

    QCOMPARE(m_client->messages().texts(), QStringList());
    QCOMPARE(edited().state(), DataSetState::Browse);
    QCOMPARE(edited().changeCount(), 0);
    // The form stays on the same entry after the reload.
    QCOMPARE(edited().value(key), Value::integer(entry));
    QCOMPARE(name->text(), shown);
}

// Another counter deleted the class meanwhile: the server refuses the rename, the operator is
// told, and the reload shows the class gone.
void TestCatalogScreens::changeRefusedByTheServer() {
    openClasses();
    ClientDataSet &classes = *m_client->data().CDSClasstab;
    QVERIFY(classes.locate(QStringLiteral("genus"), Value::integer(7)));
    const int shownBefore = classes.recordCount();
    retype(m_classes->cxDBTextEdit2, QStringLiteral("戏曲新频道"));
    // The row is deleted behind the screen after the rename was typed, so the submit reaches a
    // server that no longer holds it.
    QVERIFY(m_client->runOnServer(QStringLiteral("delete from classtab where genus = 7")));

    QTest::mouseClick(m_classes->cxButton1, Qt::LeftButton);

    QCOMPARE(m_client->messages().texts(), QStringList{CatalogEditor::submitFailedText()});
    // The refused change is not kept pending, and the reload shows one row fewer, with class 7
    // gone.
    QCOMPARE(classes.changeCount(), 0);
    QCOMPARE(classes.recordCount(), shownBefore - 1);
    QVERIFY(!classes.locate(QStringLiteral("genus"), Value::integer(7)));
}

void TestCatalogScreens::selectingAClassListsItsPrograms() {
    openClasses();
    DBGrid *classList = m_classes->DBGrid1;
    // Row 2 is the third row; with fewer rows the value is -1, and the QVERIFY fails before an
    // invalid index is used.
    const int row = classList->dataModel()->rowCount() > 2 ? 2 : -1;
    QVERIFY(row >= 0);
    const QModelIndex third = classList->dataModel()->index(row, 0);
    // A click at the cell's centre on the viewport selects the row as an operator would; the class
    // under it must be 3.
    QTest::mouseClick(classList->viewport(), Qt::LeftButton, {},
                      classList->visualRect(third).center());
    QCOMPARE(m_client->data().CDSClasstab->value(QStringLiteral("genus")), Value::integer(3));

    // DBGrid2 shows the programs of the class selected in DBGrid1.
    const DataSetTableModel &programs = *m_classes->DBGrid2->dataModel();
    QStringList shown;
    for (int program = 0; program < programs.rowCount(); ++program)
        shown << programs.index(program, programs.columnOfField(QStringLiteral("classid")))
                         .data()
                         .toString() +
                     u'/' +
                     programs.index(program, programs.columnOfField(QStringLiteral("pname")))
                         .data()
                         .toString();
    const QString stored = test::renderRows(m_client->server().query(
        QStringLiteral("select classid, pname from jiemutab where classid = 3 order by pid")));
    // Tabs in the rendered server rows become slashes to match the classid/pname strings built
    // above, in pid order.
    QCOMPARE(shown.join(u'\n'), QString(stored).replace(u'\t', u'/'));
    QCOMPARE(shown.size(), 4);
}

QTEST_MAIN(TestCatalogScreens)
#include "tst_catalogscreens.moc"
