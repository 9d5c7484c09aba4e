/*
 * Tests the data-aware grid and widgets bound through DataSource to in-memory ClientDataSets. init
 * rebuilds an operators set of seven fields and three rows, whose fee carries a money display
 * format, plus a two-row classes set used as the lookup list. A ScriptedMessageService, installed
 * once, records the error messages. The grid tests cover column mapping, cell display and formats,
 * check-box cells, which cells are editable, the pick-list editor, keeping the cursor in step and
 * posting on a row change. The widget tests build each kind through createWidget and check that it
 * follows the current row, writes its field, respects read-only, and keeps text that does not
 * parse pending.
 */
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DataSetTableModel.h"
#include "ScriptedMessageService.h"

#include <QComboBox>
#include <QTest>
#include <memory>

using namespace tvk;
using namespace tvk::client;

namespace {

// A positive and a negative section: 1234.5 shows as "￥1,234.50" and -3 as "-￥3.00".
const QString MoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

Value money(const char *amount) {
    // The parse result is dereferenced unchecked, so callers pass only literals that parse as
    // money.
    return Value::money(*Money::parse(QString::fromLatin1(amount)));
}

// A size of 0 is used for fields without a length; operatorname's size of 10 is what refuses
// "operator-eleven" in editingCells.
protocol::FieldInfo fieldInfo(const char *name, const char *sqlType, Value::Type type,
                              int size = 0) {
    protocol::FieldInfo info;
    info.name = QLatin1String(name);
    info.sqlType = QLatin1String(sqlType);
    info.valueType = type;
    info.size = size;
    return info;
}

// Operators with a fee, as the grids and edits of the screens see such rows.
void openOperators(ClientDataSet &dataSet) {
    protocol::DataPacket packet;
    packet.fields = {fieldInfo("operatorid", "int", Value::Type::Integer),
                     fieldInfo("operatorname", "varchar", Value::Type::Text, 10),
                     fieldInfo("operatorlevel", "varchar", Value::Type::Text, 10),
                     fieldInfo("fee", "money", Value::Type::Money),
                     fieldInfo("valid", "bit", Value::Type::Boolean),
                     fieldInfo("note", "text", Value::Type::Text),
                     fieldInfo("classid", "int", Value::Type::Integer)};
    // operatorid is a key and auto-incremented; the grid does not make its cells editable.
    packet.fields[0].key = true;
    packet.fields[0].autoIncrement = true;
    const auto text = [](const char *t) { return Value::text(QString::fromUtf8(t)); };
    // Row 1 has no note, row 2 has neither fee nor note, and the classid values 1, 2, 1 point at
    // the two classes.
    packet.rows = {
        {Value::integer(1), text("张敏"), text("管理员"), money("1234.5"), Value::boolean(true),
         text("note a"), Value::integer(1)},
        {Value::integer(2), text("李强"), text("操作员"), money("-3"), Value::boolean(false),
         Value(), Value::integer(2)},
        {Value::integer(3), text("admin"), text("管理员"), Value(), Value::boolean(true), Value(),
         Value::integer(1)},
    };
    // The persistent fields are built from the packet's own field infos, so the fourth one, fee,
    // can take MoneyFormat before the data is set.
    std::vector<FieldDef> fields;
    for (const protocol::FieldInfo &info : packet.fields)
        fields.push_back(FieldDef::fromFieldInfo(info));
    fields[3].displayFormat = MoneyFormat;
    dataSet.setPersistentFields(fields);
    dataSet.setData(packet);
}

void openClasses(ClientDataSet &dataSet) {
    protocol::DataPacket packet;
    // genus is the lookup key that operators' classid stores; classname is the text the lookup
    // shows.
    packet.fields = {fieldInfo("genus", "smallint", Value::Type::Integer),
                     fieldInfo("classname", "nvarchar", Value::Type::Text, 50)};
    packet.rows = {{Value::integer(1), Value::text(QStringLiteral("体育"))},
                   {Value::integer(2), Value::text(QStringLiteral("新闻"))}};
    dataSet.setData(packet);
}

// What a data-aware widget shows: its text, or "1"/"0" for a check box.
QString shownText(const QWidget *widget) {
    // The first matching widget kind decides the text; any other kind gives an empty string.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget))
        return memo->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (const auto *check = qobject_cast<const QCheckBox *>(widget))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

} // namespace

// init rebuilds both data sets and both sources for every test, so an edit in one test never
// reaches the next.
class TestDataAwareWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void gridColumns();
    void cellText_data();
    void cellText();
    void checkBoxColumn();
    void editableCells_data();
    void editableCells();
    void pickListEditor();
    void currentRowFollowsTheCursor();
    void editingCells_data();
    void editingCells();
    void movingOffAnEditedRowPostsIt();

    void widgetsShowTheCurrentRow_data();
    void widgetsShowTheCurrentRow();
    void operatorChangesWriteTheField_data();
    void operatorChangesWriteTheField();
    void editTextWhileEditing();
    void readOnlyWidgetsTakeNoChange_data();
    void readOnlyWidgetsTakeNoChange();
    void textThatDoesNotFitStaysPending();
    void typingIntoAnEmptyDataSetAppendsARow();

private:
    // A data-aware widget of the kind named, bound to field of the operators (the lookup
    // lists the class names and stores the class number).
    QWidget *createWidget(const QString &kind, const QString &field, QWidget *parent);

    // Installed once in initTestCase and cleared in init; as a member, it lives as long as the
    // test object.
    ScriptedMessageService m_messages;
    std::unique_ptr<ClientDataSet> m_operators;
    std::unique_ptr<ClientDataSet> m_classes;
    std::unique_ptr<DataSource> m_operatorSource;
    std::unique_ptr<DataSource> m_classSource;
};

void TestDataAwareWidgets::initTestCase() {
    MessageService::install(&m_messages);
}

void TestDataAwareWidgets::init() {
    m_messages.clear();
    // The sources are reset first because each one refers to a data set by raw pointer, and those
    // sets are replaced next.
    m_operatorSource.reset();
    m_classSource.reset();
    m_operators = std::make_unique<ClientDataSet>(QStringLiteral("CDSOperator"));
    m_classes = std::make_unique<ClientDataSet>(QStringLiteral("CDSClasstab"));
    openOperators(*m_operators);
    openClasses(*m_classes);
    m_operatorSource =
        std::make_unique<DataSource>(QStringLiteral("DataSource_operator"), m_operators.get());
    m_classSource =
        std::make_unique<DataSource>(QStringLiteral("DataSource_ClassTab"), m_classes.get());
}

// ---- the grid ---------------------------------------------------------------------------

void TestDataAwareWidgets::gridColumns() {
    // Without setColumns the model has one column per field, in field order, with the field name
    // as its header.
    DataSetTableModel fieldsOnly;
    fieldsOnly.setDataSource(m_operatorSource.get());
    QCOMPARE(fieldsOnly.columnCount(), 7);
    QCOMPARE(fieldsOnly.headerData(1, Qt::Horizontal).toString(), QStringLiteral("operatorname"));
    QCOMPARE(fieldsOnly.rowCount(), 3);

    DBGrid grid;
    grid.setDataSource(m_operatorSource.get());
    // "tele" is no field of the operators, and the note column starts hidden.
    grid.setColumns({
        {.fieldName = "operatorname", .title = "操作员帐号", .width = 93},
        {.fieldName = "operatorlevel", .title = "操作员等级", .width = 102},
        {.fieldName = "tele"},
        {.fieldName = "note", .visible = false},
    });
    const DataSetTableModel *model = grid.dataModel();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("操作员帐号"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("操作员等级"));
    // A column of a field the data set lacks keeps its name and stays empty.
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("tele"));
    QCOMPARE(model->index(0, 2).data().toString(), QString());
    QCOMPARE(grid.columnWidth(0), 93);
    QCOMPARE(grid.columnWidth(1), 102);
    QVERIFY(!grid.isColumnHidden(1));
    QVERIFY(grid.isColumnHidden(3));

    // Showing a hidden column later, as screens do once they are opened.
    GridColumn note = model->column(3);
    note.visible = true;
    grid.dataModel()->setColumn(3, note);
    QVERIFY(!grid.isColumnHidden(3));
}

void TestDataAwareWidgets::cellText_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("columnFormat");
    QTest::addColumn<QString>("expected");

    // An empty column format falls back to the field's own display format.
    QTest::addRow("money in the field's format") << 0 << "fee"
                                                 << ""
                                                 << "￥1,234.50";
    QTest::addRow("negative money") << 1 << "fee"
                                    << ""
                                    << "-￥3.00";
    QTest::addRow("NULL money") << 2 << "fee"
                                << ""
                                << "";
    // The column's format wins over the field's: "0.0" shows 1234.5 as "1234.5".
    QTest::addRow("the column's own format") << 0 << "fee"
                                             << "0.0"
                                             << "1234.5";
    // A money format also applies to an integer: 2 shows as "￥2.00".
    QTest::addRow("money format on an integer") << 1 << "classid" << MoneyFormat << "￥2.00";
    QTest::addRow("text") << 1 << "operatorname"
                          << ""
                          << "李强";
    QTest::addRow("integer") << 2 << "operatorid"
                             << ""
                             << "3";
}

void TestDataAwareWidgets::cellText() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, columnFormat);
    QFETCH(QString, expected);

    DataSetTableModel model;
    model.setDataSource(m_operatorSource.get());
    model.setColumns({{.fieldName = field, .displayFormat = columnFormat}});
    QCOMPARE(model.index(row, 0).data(Qt::DisplayRole).toString(), expected);
}

void TestDataAwareWidgets::checkBoxColumn() {
    DataSetTableModel model;
    model.setDataSource(m_operatorSource.get());
    model.setColumns({{.fieldName = "valid", .checkBox = true}});
    // The check state comes from the boolean field; the cell shows no text and is not editable
    // through the editor.
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!model.index(0, 0).data(Qt::DisplayRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TestDataAwareWidgets::editableCells_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("readOnlyColumn");
    QTest::addColumn<bool>("readOnlyGrid");
    QTest::addColumn<bool>("editable");

    QTest::addRow("plain column") << "operatorname" << false << false << true;
    QTest::addRow("read-only column") << "operatorname" << true << false << false;
    QTest::addRow("read-only grid") << "operatorname" << false << true << false;
    // The identity field and the missing field are not editable even when neither the column nor
    // the grid is read-only.
    QTest::addRow("identity field") << "operatorid" << false << false << false;
    QTest::addRow("missing field") << "tele" << false << false << false;
}

void TestDataAwareWidgets::editableCells() {
    QFETCH(QString, field);
    QFETCH(bool, readOnlyColumn);
    QFETCH(bool, readOnlyGrid);
    QFETCH(bool, editable);

    DBGrid grid;
    grid.setDataSource(m_operatorSource.get());
    grid.setColumns({{.fieldName = field, .readOnly = readOnlyColumn}});
    grid.setReadOnly(readOnlyGrid);
    const QModelIndex cell = grid.model()->index(0, 0);
    QCOMPARE(bool(grid.model()->flags(cell) & Qt::ItemIsEditable), editable);
    // setData succeeds exactly when the cell is editable, and only a successful write puts the
    // data set into Edit.
    QCOMPARE(grid.model()->setData(cell, QStringLiteral("9")), editable);
    QCOMPARE(m_operators->state(), editable ? DataSetState::Edit : DataSetState::Browse);
}

void TestDataAwareWidgets::pickListEditor() {
    DBGrid grid;
    grid.setDataSource(m_operatorSource.get());
    // A pick list makes the cell's editor a combo box of those items.
    grid.setColumns({{.fieldName = "operatorlevel", .pickList = {"管理员", "操作员"}}});
    grid.show();

    const QModelIndex cell = grid.model()->index(0, 0);
    grid.setCurrentIndex(cell);
    // The grid is shown and the cell made current before edit(), so the editor is actually
    // created.
    grid.edit(cell);
    auto *editor = grid.findChild<QComboBox *>();
    QVERIFY(editor);
    QCOMPARE(editor->count(), 2);
    QCOMPARE(editor->itemText(1), QStringLiteral("操作员"));
    QCOMPARE(editor->currentText(), QStringLiteral("管理员"));

    editor->setCurrentIndex(1);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor's value is committed through a queued call, so QTRY_COMPARE waits for the state
    // to change.
    QTRY_COMPARE(m_operators->state(), DataSetState::Edit); // committed once queued
    QCOMPARE(m_operators->value(QStringLiteral("operatorlevel")),
             Value::text(QStringLiteral("操作员")));
}

void TestDataAwareWidgets::currentRowFollowsTheCursor() {
    DBGrid grid;
    grid.setDataSource(m_operatorSource.get());
    grid.setRowSelect(true);
    grid.setReadOnly(true);
    QCOMPARE(grid.currentIndex().row(), 0);

    // Moving the data set's cursor moves the grid's current index and its single selected row with
    // it.
    m_operators->moveTo(2);
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid.selectionModel()->selectedRows().front().row(), 2);

    // Making a grid cell current moves the data set in turn; without setColumns, column 3 is the
    // fee field.
    grid.setCurrentIndex(grid.model()->index(1, 3));
    QCOMPARE(m_operators->recNo(), 1);
    QCOMPARE(grid.selectedField(), QStringLiteral("fee"));
}

void TestDataAwareWidgets::editingCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Value>("expected");

    QTest::addRow("text on another row") << 1 << "operatorname"
                                         << "王五" << true << Value::text(QStringLiteral("王五"));
    // The yuan sign is accepted on input; the edit role gives the value back without it, as
    // "12.5".
    QTest::addRow("money with the yuan sign") << 0 << "fee"
                                              << "￥12.5" << true << money("12.5");
    // An empty text stores NULL instead of zero.
    QTest::addRow("empty text is NULL") << 0 << "fee"
                                        << "" << true << Value();
    // A refused entry leaves the old value and shows exactly one error message.
    QTest::addRow("letters for money") << 1 << "fee"
                                       << "abc" << false << money("-3");
    // Fifteen characters do not fit the ten of operatorname, so the name is kept.
    QTest::addRow("text wider than the field")
        << 0 << "operatorname"
        << "operator-eleven" << false << Value::text(QStringLiteral("张敏"));
}

void TestDataAwareWidgets::editingCells() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(Value, expected);

    DBGrid grid;
    grid.setDataSource(m_operatorSource.get());
    QAbstractItemModel *model = grid.model();
    // Without setColumns, columnOfField gives the field's position among the fields.
    const QModelIndex cell = model->index(row, grid.dataModel()->columnOfField(field));

    QCOMPARE(model->setData(cell, typed), accepted);
    // Writing a cell first moves the data set to that cell's row.
    QCOMPARE(m_operators->recNo(), row);
    QCOMPARE(m_operators->value(field), expected);
    QCOMPARE(m_messages.texts(ScriptedMessageService::Kind::Error).size(), accepted ? 0 : 1);
    if (accepted)
        QCOMPARE(cell.data(Qt::EditRole).toString(), typed.remove(QStringLiteral("￥")));
}

void TestDataAwareWidgets::movingOffAnEditedRowPostsIt() {
    DBGrid grid;
    grid.setDataSource(m_operatorSource.get());
    const int name = grid.dataModel()->columnOfField(QStringLiteral("operatorname"));
    // Editing row 0 puts the data set into Edit; making row 1 current posts that edit.
    QVERIFY(grid.model()->setData(grid.model()->index(0, name), QStringLiteral("Zhang")));
    QCOMPARE(m_operators->state(), DataSetState::Edit);

    grid.setCurrentIndex(grid.model()->index(1, name));
    QCOMPARE(m_operators->state(), DataSetState::Browse);
    QCOMPARE(m_operators->recNo(), 1);
    // The posted edit counts as one pending change, and row 0 goes on showing the new name.
    QCOMPARE(m_operators->changeCount(), 1);
    QCOMPARE(grid.model()->index(0, name).data().toString(), QStringLiteral("Zhang"));
}

// ---- data-aware widgets -----------------------------------------------------------------

QWidget *TestDataAwareWidgets::createWidget(const QString &kind, const QString &field,
                                            QWidget *parent) {
    if (kind == QLatin1String("DBEdit")) {
        auto *edit = new DBEdit(parent);
        edit->setDataSource(m_operatorSource.get());
        edit->setDataField(field);
        return edit;
    }
    if (kind == QLatin1String("DBMemo")) {
        auto *memo = new DBMemo(parent);
        memo->setDataSource(m_operatorSource.get());
        memo->setDataField(field);
        return memo;
    }
    if (kind.startsWith(QLatin1String("DBComboBox"))) {
        auto *combo = new DBComboBox(parent);
        // The items are added before binding, so the drop-down list can find the field's value
        // among them.
        combo->addItems({QStringLiteral("管理员"), QStringLiteral("操作员")});
        // A kind ending in "list" selects the DropDownList style; plain "DBComboBox" stays
        // editable.
        if (kind.endsWith(QLatin1String("list")))
            combo->setStyle(DBComboBox::Style::DropDownList);
        combo->setDataSource(m_operatorSource.get());
        combo->setDataField(field);
        return combo;
    }
    if (kind == QLatin1String("DBCheckBox")) {
        auto *check = new DBCheckBox(parent);
        check->setDataSource(m_operatorSource.get());
        check->setDataField(field);
        return check;
    }
    // Any other kind gets a lookup: it lists classes by classname and writes the matching genus
    // into the bound field.
    auto *lookup = new DBLookupComboBox(parent);
    lookup->setListSource(m_classSource.get());
    lookup->setKeyField(QStringLiteral("genus"));
    lookup->setListField(QStringLiteral("classname"));
    lookup->setDataSource(m_operatorSource.get());
    lookup->setDataField(field);
    return lookup;
}

void TestDataAwareWidgets::widgetsShowTheCurrentRow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("shown"); // at rows 0, 1, 2

    QTest::addRow("edit") << "DBEdit"
                          << "operatorname" << QStringList{"张敏", "李强", "admin"};
    // The fee edit shows the field's display format, and row 2's NULL fee shows as empty.
    QTest::addRow("edit with a display format")
        << "DBEdit"
        << "fee" << QStringList{"￥1,234.50", "-￥3.00", ""};
    QTest::addRow("memo") << "DBMemo"
                          << "note" << QStringList{"note a", "", ""};
    QTest::addRow("drop-down list") << "DBComboBox list"
                                    << "operatorlevel" << QStringList{"管理员", "操作员", "管理员"};
    QTest::addRow("check box") << "DBCheckBox"
                               << "valid" << QStringList{"1", "0", "1"};
    // classid values 1, 2, 1 show as the names of classes 1, 2 and 1.
    QTest::addRow("lookup") << "DBLookupComboBox"
                            << "classid" << QStringList{"体育", "新闻", "体育"};
}

void TestDataAwareWidgets::widgetsShowTheCurrentRow() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QStringList, shown);

    // The window owns the created widget and deletes it at the end of the test.
    QWidget window;
    QWidget *widget = createWidget(kind, field, &window);
    QStringList seen;
    for (int row = 0; row < m_operators->recordCount(); ++row) {
        m_operators->moveTo(row);
        seen.append(shownText(widget));
    }
    QCOMPARE(seen, shown);
    // Showing rows never puts the data set into editing.
    QCOMPARE(m_operators->state(), DataSetState::Browse);
}

void TestDataAwareWidgets::operatorChangesWriteTheField_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys"); // typed over the whole text; "down": the Down key
    QTest::addColumn<Value>("expected");
    QTest::addColumn<QString>("shownAfterPost");

    QTest::addRow("edit") << "DBEdit"
                          << "operatorname"
                          << "Wang" << Value::text(QStringLiteral("Wang")) << "Wang";
    QTest::addRow("edit of money") << "DBEdit"
                                   << "fee"
                                   << "12.5" << money("12.5") << "￥12.50";
    QTest::addRow("memo") << "DBMemo"
                          << "note"
                          << "call back" << Value::text(QStringLiteral("call back")) << "call back";
    QTest::addRow("editable combo box")
        << "DBComboBox"
        << "operatorlevel"
        << "guest" << Value::text(QStringLiteral("guest")) << "guest";
    // Down moves the drop-down list from row 0's level to the second item.
    QTest::addRow("drop-down list") << "DBComboBox list"
                                    << "operatorlevel"
                                    << "down" << Value::text(QStringLiteral("操作员")) << "操作员";
    QTest::addRow("check box") << "DBCheckBox"
                               << "valid"
                               << "click" << Value::boolean(false) << "0";
    // Down moves the lookup from class 1 to class 2, storing genus 2 and showing its name.
    QTest::addRow("lookup") << "DBLookupComboBox"
                            << "classid"
                            << "down" << Value::integer(2) << "新闻";
}

void TestDataAwareWidgets::operatorChangesWriteTheField() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(Value, expected);
    QFETCH(QString, shownAfterPost);

    QWidget window;
    QWidget *widget = createWidget(kind, field, &window);
    // An editable combo box is typed into through its line edit. A drop-down list or a lookup is
    // neither a line edit, a memo nor a check box, so it falls through to the Down key.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable()) {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), keys);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
        memo->selectAll();
        QTest::keyClicks(memo, keys);
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        check->click();
    } else {
        QTest::keyClick(widget, Qt::Key_Down);
    }

    // The change alone starts editing and writes the value before any post.
    QCOMPARE(m_operators->state(), DataSetState::Edit);
    QCOMPARE(m_operators->value(field), expected);

    m_operators->post();
    QCOMPARE(m_operators->value(field), expected);
    // After the post the edit shows the display format again: 12.5 as "￥12.50".
    QCOMPARE(shownText(widget), shownAfterPost);
}

void TestDataAwareWidgets::editTextWhileEditing() {
    DBEdit edit;
    edit.setDataSource(m_operatorSource.get());
    edit.setDataField(QStringLiteral("fee"));
    QCOMPARE(edit.text(), QStringLiteral("￥1,234.50"));
    m_operators->edit();
    // While the data set edits, the edit shows the plain value instead of the display format, and
    // cancel brings the format back.
    QCOMPARE(edit.text(), QStringLiteral("1234.5"));
    m_operators->cancel();
    QCOMPARE(edit.text(), QStringLiteral("￥1,234.50"));
}

void TestDataAwareWidgets::readOnlyWidgetsTakeNoChange_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("readOnlyWidget");

    QTest::addRow("read-only edit") << "DBEdit"
                                    << "operatorname" << true;
    // The widget itself is not read-only here, yet the auto-incremented key field must still take
    // no change.
    QTest::addRow("edit of an identity field") << "DBEdit"
                                               << "operatorid" << false;
    QTest::addRow("read-only memo") << "DBMemo"
                                    << "note" << true;
    QTest::addRow("read-only check box") << "DBCheckBox"
                                         << "valid" << true;
    QTest::addRow("read-only drop-down list") << "DBComboBox list"
                                              << "operatorlevel" << true;
}

void TestDataAwareWidgets::readOnlyWidgetsTakeNoChange() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(bool, readOnlyWidget);

    QWidget window;
    QWidget *widget = createWidget(kind, field, &window);
    const QString before = shownText(widget);
    const Value value = m_operators->value(field);

    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setReadOnly(readOnlyWidget);
        // The text is set by code rather than typed, and still must not reach the field.
        edit->setText(QStringLiteral("9")); // as a screen could
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
        memo->setReadOnly(readOnlyWidget);
        memo->setPlainText(QStringLiteral("9"));
    } else if (auto *check = qobject_cast<DBCheckBox *>(widget)) {
        check->setReadOnly(readOnlyWidget);
        check->click();
    } else if (auto *combo = qobject_cast<DBComboBox *>(widget)) {
        combo->setReadOnly(readOnlyWidget);
        QTest::keyClick(combo, Qt::Key_Down);
    }

    // The widget shows its old text again, the data set stays in Browse, and the value is
    // unchanged.
    QCOMPARE(shownText(widget), before);
    QCOMPARE(m_operators->state(), DataSetState::Browse);
    QCOMPARE(m_operators->value(field), value);
}

void TestDataAwareWidgets::textThatDoesNotFitStaysPending() {
    DBEdit edit;
    edit.setDataSource(m_operatorSource.get());
    edit.setDataField(QStringLiteral("fee"));
    edit.selectAll();
    // Typed one character at a time, "1" and "12" parse and are written, while "12x" does not.
    QTest::keyClicks(&edit, QStringLiteral("12x"));

    // "12" went in on the way; "12x" waits for the operator to leave the edit.
    QCOMPARE(m_operators->value(QStringLiteral("fee")), money("12"));
    // updateRecord refuses the pending text with one error message and leaves it in the edit.
    QVERIFY(!edit.updateRecord());
    QCOMPARE(m_messages.texts(ScriptedMessageService::Kind::Error).size(), 1);
    QCOMPARE(edit.text(), QStringLiteral("12x"));
    // Another field of the row changing leaves the unfinished text alone.
    m_operators->setValue(QStringLiteral("operatorname"), Value::text(QStringLiteral("Li")));
    QCOMPARE(edit.text(), QStringLiteral("12x"));

    // Backspace removes the x, and ".75" makes "12.75", which parses and is written.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral(".75"));
    QVERIFY(edit.updateRecord());
    QCOMPARE(m_operators->value(QStringLiteral("fee")), money("12.75"));
}

void TestDataAwareWidgets::typingIntoAnEmptyDataSetAppendsARow() {
    // With no rows, typing into the edit inserts a new row and puts the data set into Insert.
    m_operators->emptyDataSet();
    DBEdit edit;
    edit.setDataSource(m_operatorSource.get());
    edit.setDataField(QStringLiteral("operatorname"));
    QCOMPARE(edit.text(), QString());

    QTest::keyClicks(&edit, QStringLiteral("Zhao"));
    QCOMPARE(m_operators->state(), DataSetState::Insert);
    QCOMPARE(m_operators->recordCount(), 1);
    QCOMPARE(m_operators->value(QStringLiteral("operatorname")),
             Value::text(QStringLiteral("Zhao")));
}

// The moc include is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestDataAwareWidgets)
#include "tst_dataawarewidgets.moc"
