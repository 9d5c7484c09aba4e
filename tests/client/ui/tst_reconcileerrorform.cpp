/*
 * Qt Test cases for TReconcileErrorForm, the dialog built from a ClientDataSet and one
 * ReconcileError. initTestCase installs a ScriptedMessageService and opens a three-field class
 * table once, and init clears the recorded messages before each test so message counts start at
 * zero. The helpers build modify, insert and delete errors over that table, and errorOfCase picks
 * one by data tag, so the tags in elements_data must match its strings. Grid contents are read
 * back through the view's model as joined text. Answers are read from action() after the dialog
 * closes, and corrected values are written back into the ReconcileError passed in.
 */
#include "ScriptedMessageService.h"
#include "TReconcileErrorForm.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace tvk;
using namespace tvk::client;

// Registers ReconcileAction with the meta-type system so answer_data can use it as a QTest column
// type.
Q_DECLARE_METATYPE(tvk::client::ReconcileAction)

namespace {

// Builds one field description; size defaults to 0, which the note field keeps, while classname
// gets 50, the length the 51-character text in correctEditsTheValueColumn goes beyond.
protocol::FieldInfo fieldInfo(const char *name, const char *sqlType, Value::Type type,
                              int size = 0) {
    protocol::FieldInfo info;
    info.name = QLatin1String(name);
    info.sqlType = QLatin1String(sqlType);
    info.valueType = type;
    info.size = size;
    return info;
}

// The class table as the program class screen edits it.
void openClassTable(ClientDataSet &dataSet) {
    // Only genus is flagged as key; the three fields fix the order genus, classname, note that
    // classRow and every expected grid row follow.
    protocol::DataPacket packet;
    packet.fields = {fieldInfo("genus", "smallint", Value::Type::Integer),
                     fieldInfo("classname", "nvarchar", Value::Type::Text, 50),
                     fieldInfo("note", "text", Value::Type::Text)};
    packet.fields[0].key = true;
    dataSet.setData(packet);
}

// Values in field order: genus, classname, note.
std::vector<Value> classRow(int genus, const QString &name, const QString &note) {
    return {Value::integer(genus), Value::text(name), Value::text(note)};
}

// Original and sent rows differ only in classname, as changed records. A conflicting row, when
// given, is compared with the original; nullopt leaves the form without a conflict column and
// without Refresh and Merge, as elements_data expects.
ReconcileError modification(std::optional<std::vector<Value>> conflicting) {
    ReconcileError error;
    error.kind = protocol::ChangeKind::Modify;
    error.message = QStringLiteral("The row was changed by another user.");
    error.original = classRow(3, QStringLiteral("体育"), QStringLiteral("旧"));
    error.values = classRow(3, QStringLiteral("体育频道"), QStringLiteral("旧"));
    error.changed = {false, true, false};
    error.conflicting = std::move(conflicting);
    return error;
}

// An insert has no original row; note is an empty Value and is marked unchanged, so the grid shows
// it as <Unchanged>.
ReconcileError insertion() {
    ReconcileError error;
    error.kind = protocol::ChangeKind::Insert;
    error.message = QStringLiteral("Violation of PRIMARY KEY constraint.");
    error.values = {Value::integer(9), Value::text(QStringLiteral("新闻")), Value()};
    error.changed = {true, true, false};
    return error;
}

// A delete sends the original row itself and marks no field changed; elements expects the
// ChangedOnly box to be disabled for this case.
ReconcileError deletion() {
    ReconcileError error;
    error.kind = protocol::ChangeKind::Delete;
    error.message = QStringLiteral("The row is referenced by jiemutab.");
    error.original = classRow(4, QStringLiteral("电影"), QStringLiteral("note"));
    error.values = error.original;
    error.changed = {false, false, false};
    return error;
}

// Matches the data tags of elements_data; any other tag, including "deletion", falls through to
// the delete error.
ReconcileError errorOfCase(const QString &name) {
    if (name == QLatin1String("conflicting modification"))
        return modification(classRow(3, QStringLiteral("体育台"), QStringLiteral("旧")));
    if (name == QLatin1String("modification whose server row is unchanged"))
        return modification(classRow(3, QStringLiteral("体育"), QStringLiteral("旧")));
    if (name == QLatin1String("modification"))
        return modification(std::nullopt);
    if (name == QLatin1String("insertion"))
        return insertion();
    return deletion();
}

// Header text of each model column, from left to right.
QStringList headers(const QTableView &view) {
    QStringList titles;
    const QAbstractItemModel *model = view.model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal).toString());
    return titles;
}

// Each row of the grid as its cells joined by " | ".
QStringList cells(const QTableView &view) {
    // Walks the model row by row; a row of empty cells still joins with its separators, so the <No
    // Records> row ends in " |  | ".
    QStringList rows;
    const QAbstractItemModel *model = view.model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->index(r, c).data().toString());
        rows.append(row.join(QStringLiteral(" | ")));
    }
    return rows;
}

// Texts of the radio buttons under ActionGroup, in the order findChildren returns them, which the
// list comparison in elements depends on.
QStringList offeredActions(const TReconcileErrorForm &form) {
    QStringList names;
    for (const QRadioButton *button : form.ActionGroup->findChildren<QRadioButton *>())
        names.append(button->text());
    return names;
}

} // namespace

// Each private slot runs as a test, and each _data slot feeds rows to the slot of the same name.
class TestReconcileErrorForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void elements_data();
    void elements();
    void filters();
    void answer_data();
    void answer();
    void correctEditsTheValueColumn();

private:
    // Receives the form's messages once installed; init clears what it recorded.
    ScriptedMessageService m_messages;
    // The dataset name CDSClasstab appears in the window title that elements checks.
    ClientDataSet m_classes{QStringLiteral("CDSClasstab")};
};

// Runs once, so the message service and the table are shared by all tests, and no test may change
// the table's fields.
void TestReconcileErrorForm::initTestCase() {
    MessageService::install(&m_messages);
    openClassTable(m_classes);
}

void TestReconcileErrorForm::init() {
    m_messages.clear();
}

void TestReconcileErrorForm::elements_data() {
    QTest::addColumn<QString>("updateType");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("conflictsOnlyEnabled"); // and ticked
    QTest::addColumn<bool>("changedOnlyEnabled");
    QTest::addColumn<QStringList>("actions");

    const QStringList basicActions{"Skip", "Cancel", "Correct"};
    const QStringList allActions{"Skip", "Cancel", "Correct", "Refresh", "Merge"};

    // Conflicts-only starts ticked, and the conflicting row differs from the original only in
    // classname, so that field alone is listed with its modified, conflicting and original values.
    QTest::addRow("conflicting modification")
        << "Modified"
        << QStringList{"Field Name", "Modified Value", "Conflicting Value", "Original Value"}
        << QStringList{"classname | 体育频道 | 体育台 | 体育"} << true << true << allActions;
    // The conflicting row equals the original, so with conflicts-only ticked no field is left and
    // the grid shows a single <No Records> row.
    QTest::addRow("modification whose server row is unchanged")
        << "Modified"
        << QStringList{"Field Name", "Modified Value", "Conflicting Value", "Original Value"}
        << QStringList{"<No Records> |  |  | "} << true << true << allActions;
    // Without a conflicting row there is no conflict column, conflicts-only is off and only Skip,
    // Cancel and Correct are offered. Unchanged sent values show as <Unchanged> and the text-typed
    // note shows as (Binary).
    QTest::addRow("modification") << "Modified"
                                  << QStringList{"Field Name", "Modified Value", "Original Value"}
                                  << QStringList{"genus | <Unchanged> | 3",
                                                 "classname | 体育频道 | 体育",
                                                 "note | <Unchanged> | (Binary)"}
                                  << false << true << basicActions;
    // An insert shows only the sent values; note is not marked changed and reads <Unchanged>.
    QTest::addRow("insertion") << "Inserted" << QStringList{"Field Name", "Inserted Value"}
                               << QStringList{"genus | 9", "classname | 新闻", "note | <Unchanged>"}
                               << false << true << basicActions;
    // A delete shows only original values and disables both filter boxes.
    QTest::addRow("deletion") << "Deleted" << QStringList{"Field Name", "Original Value"}
                              << QStringList{"genus | 4", "classname | 电影", "note | (Binary)"}
                              << false << false << basicActions;
}

void TestReconcileErrorForm::elements() {
    QFETCH(QString, updateType);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, rows);
    QFETCH(bool, conflictsOnlyEnabled);
    QFETCH(bool, changedOnlyEnabled);
    QFETCH(QStringList, actions);

    // The data tag selects the error, so each tag must be one that errorOfCase knows.
    ReconcileError error = errorOfCase(QString::fromLatin1(QTest::currentDataTag()));
    TReconcileErrorForm form(m_classes, error);

    QCOMPARE(form.windowTitle(), QStringLiteral("Update Error - CDSClasstab"));
    QCOMPARE(form.UpdateType->text(), updateType);
    QCOMPARE(form.ErrorMsg->toPlainText(), error.message);
    QCOMPARE(::headers(*form.UpdateData), headers);
    QCOMPARE(cells(*form.UpdateData), rows);
    QCOMPARE(form.ConflictsOnly->isEnabled(), conflictsOnlyEnabled);
    QCOMPARE(form.ConflictsOnly->isChecked(), conflictsOnlyEnabled);
    QCOMPARE(form.ChangedOnly->isEnabled(), changedOnlyEnabled);
    // ChangedOnly starts unticked even where it is enabled.
    QVERIFY(!form.ChangedOnly->isChecked());
    QCOMPARE(form.ActionGroup->title(), QStringLiteral(" Reconcile Action "));
    QCOMPARE(offeredActions(form), actions);
    // Skip is preselected in every case.
    QVERIFY(form.actionButton(ReconcileAction::Skip)->isChecked());
    QCOMPARE(form.OKBtn->text(), QStringLiteral("OK"));
    QCOMPARE(form.CancelBtn->text(), QStringLiteral("Cancel"));
}

// Toggles the two filter boxes on one error and checks the rows right after each toggle, with no
// waiting, so each change must reach the model at once.
void TestReconcileErrorForm::filters() {
    // Another user changed the note, this change the name.
    ReconcileError error = modification(classRow(3, QStringLiteral("体育"), QStringLiteral("新")));
    TReconcileErrorForm form(m_classes, error);
    // Only note differs between the conflicting and original rows, so conflicts-only, ticked at
    // the start, keeps just note.
    QCOMPARE(cells(*form.UpdateData), QStringList{"note | <Unchanged> | (Binary) | (Binary)"});

    form.ConflictsOnly->setChecked(false);
    // With both filters off all three fields show, and conflicting values equal to the original
    // also read <Unchanged>.
    QCOMPARE(cells(*form.UpdateData), QStringList({"genus | <Unchanged> | <Unchanged> | 3",
                                                   "classname | 体育频道 | <Unchanged> | 体育",
                                                   "note | <Unchanged> | (Binary) | (Binary)"}));

    form.ChangedOnly->setChecked(true);
    // Only classname is marked changed, so changed-only keeps that row alone.
    QCOMPARE(cells(*form.UpdateData), QStringList{"classname | 体育频道 | <Unchanged> | 体育"});

    // Both at once leave the fields that are changed and conflicting: none here.
    form.ConflictsOnly->setChecked(true);
    QCOMPARE(cells(*form.UpdateData), QStringList{"<No Records> |  |  | "});
}

// Abort in the chosen column means no button is clicked, since Abort is not among the offered
// actions; an expected Abort means the dialog was dismissed.
void TestReconcileErrorForm::answer_data() {
    QTest::addColumn<ReconcileAction>("chosen"); // Abort: leave the preselected action
    QTest::addColumn<QString>("closeWith");
    QTest::addColumn<ReconcileAction>("expected");

    QTest::addRow("OK with the preselected Skip")
        << ReconcileAction::Abort << "OKBtn" << ReconcileAction::Skip;
    QTest::addRow("OK with Cancel")
        << ReconcileAction::Cancel << "OKBtn" << ReconcileAction::Cancel;
    QTest::addRow("OK with Correct")
        << ReconcileAction::Correct << "OKBtn" << ReconcileAction::Correct;
    QTest::addRow("OK with Refresh")
        << ReconcileAction::Refresh << "OKBtn" << ReconcileAction::Refresh;
    QTest::addRow("OK with Merge") << ReconcileAction::Merge << "OKBtn" << ReconcileAction::Merge;
    // The Cancel button and closing the window both give Abort, even after another action was
    // clicked.
    QTest::addRow("Cancel button")
        << ReconcileAction::Merge << "CancelBtn" << ReconcileAction::Abort;
    QTest::addRow("closing the window")
        << ReconcileAction::Correct << "close" << ReconcileAction::Abort;
}

void TestReconcileErrorForm::answer() {
    QFETCH(ReconcileAction, chosen);
    QFETCH(QString, closeWith);
    QFETCH(ReconcileAction, expected);

    // A conflicting modification, so all five actions have buttons, including Refresh and Merge.
    ReconcileError error =
        modification(classRow(3, QStringLiteral("体育台"), QStringLiteral("旧")));
    // Copy of the sent values, used to show that closing without editing leaves them as they were.
    const std::vector<Value> sent = error.values;
    TReconcileErrorForm form(m_classes, error);
    // Shown so that close() and isVisible() act on a visible window.
    form.show();
    if (chosen != ReconcileAction::Abort)
        form.actionButton(chosen)->click();

    // closeWith names either the close() call or the objectName of a button found with findChild.
    if (closeWith == QLatin1String("close"))
        form.close();
    else
        form.findChild<QPushButton *>(closeWith)->click();

    QVERIFY(!form.isVisible());
    QCOMPARE(form.action(), expected);
    QVERIFY(error.values == sent); // nothing was corrected
}

// Choosing Correct makes the modified-value column editable; typed text is checked against the
// field and written back into the error on OK.
void TestReconcileErrorForm::correctEditsTheValueColumn() {
    ReconcileError error = modification(std::nullopt);
    TReconcileErrorForm form(m_classes, error);
    form.show();
    QAbstractItemModel *grid = form.UpdateData->model();
    // Column 1 is Modified Value, and rows follow field order because there is no conflicting row
    // and both filters are off.
    const QModelIndex genus = grid->index(0, 1);
    const QModelIndex classname = grid->index(1, 1);
    const QModelIndex note = grid->index(2, 1);

    // Editing stays off until Correct is chosen.
    QVERIFY(!(grid->flags(classname) & Qt::ItemIsEditable));
    form.actionButton(ReconcileAction::Correct)->click();
    QVERIFY(grid->flags(classname) & Qt::ItemIsEditable);
    QVERIFY(!(grid->flags(grid->index(1, 2)) & Qt::ItemIsEditable)); // the original value
    QVERIFY(!(grid->flags(note) & Qt::ItemIsEditable));              // (Binary)

    // Typed into the cell's editor as the operator does; an unchanged cell starts from the
    // value sent.
    form.UpdateData->setCurrentIndex(genus);
    form.UpdateData->edit(genus);
    auto *editor = form.UpdateData->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The editor starts at 3, the sent genus, even though the cell shows <Unchanged>.
    QCOMPARE(editor->text(), QStringLiteral("3"));
    editor->setText(QStringLiteral("30"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(genus.data().toString(), QStringLiteral("30")); // committed once queued

    // Text that is no value of the field is refused with a message.
    QVERIFY(!grid->setData(classname, QStringLiteral("x").repeated(51)));
    QCOMPARE(m_messages.texts(ScriptedMessageService::Kind::Error).size(), 1);
    // Two characters fit within the size, so this value is accepted.
    QVERIFY(grid->setData(classname, QStringLiteral("综艺")));

    form.OKBtn->click();
    QCOMPARE(form.action(), ReconcileAction::Correct);
    // OK copies the edited column back: genus and classname take the new values, note keeps its
    // sent value, and changed is set for each edited field.
    QCOMPARE(error.values[0], Value::integer(30));
    QCOMPARE(error.values[1], Value::text(QStringLiteral("综艺")));
    QCOMPARE(error.values[2], Value::text(QStringLiteral("旧")));
    QCOMPARE(error.changed, std::vector<bool>({true, true, false}));
}

QTEST_MAIN(TestReconcileErrorForm)
#include "tst_reconcileerrorform.moc"
