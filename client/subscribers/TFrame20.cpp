/*
 * Builds the program catalogue screen: a read-only grid of CDSJiemuTab on the left and, on the
 * right, a toolbar and a form bound to the same data source. The toolbar and the 提交/取消 buttons go
 * through the CatalogEditor m_programs, which holds the shared data set and the message service.
 * Every edit in the form re-evaluates 提交, so it is enabled only while the data set is being
 * edited. A submit runs a chain of checks inside m_programs.submit. The number field follows the
 * data set's state, so a program number can only be typed for a row being inserted.
 */
#include "TFrame20.h"

#include "CatalogToolBar.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace tvk::client {

namespace {

// Four grid columns in the order pid, classid, pname, note; the titles go through TFrame20::tr so
// that they translate in this screen's context.
std::vector<GridColumn> programColumns() {
    return {
        {.fieldName = QStringLiteral("pid"), .title = TFrame20::tr("节目编号"), .width = 70},
        {.fieldName = QStringLiteral("classid"), .title = TFrame20::tr("所属类编号"), .width = 80},
        {.fieldName = QStringLiteral("pname"), .title = TFrame20::tr("节目名称"), .width = 120},
        {.fieldName = QStringLiteral("note"), .title = TFrame20::tr("备注"), .width = 160},
    };
}

} // namespace

// m_programs is built over CDSJiemuTab and the shared message service; both halves of the layout
// get stretch 1, so they split the width equally.
TFrame20::TFrame20(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_programs(*context.data.CDSJiemuTab, context.messages) {
    setObjectName(QStringLiteral("Frame20"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(createProgramList(), 1);
    layout->addWidget(createEditPanel(), 1);

    // The number, the name and the memo all route to one slot, because it only re-checks whether
    // 提交 may be enabled and does not depend on which field changed.
    for (DBEdit *edit : {cxDBTextEdit4, cxDBTextEdit6})
        connect(edit, &QLineEdit::textChanged, this, &TFrame20::cxDBTextEdit4PropertiesChange);
    connect(cxDBMemo2, &QPlainTextEdit::textChanged, this,
            &TFrame20::cxDBTextEdit4PropertiesChange);
    // activated fires only when the operator picks an entry, so refilling the list from code does
    // not touch 提交.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TFrame20::DBLookupComboBox1CloseUp);
    connect(cxButton3, &QPushButton::clicked, this, &TFrame20::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrame20::cxButton4Click);
    // Watching the data source's state keeps the number field in step with inserts, including when
    // a post or cancel ends one.
    connect(m_context.data.DataSource_JiemuTab, &DataSource::stateChanged, this,
            &TFrame20::onStateChanged);
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame20::createProgramList() {
    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(m_context.data.DataSource_JiemuTab);
    DBGrid2->setColumns(programColumns());
    // Read-only with whole-row selection: the grid only chooses the current row, and all editing
    // happens in the form.
    DBGrid2->setReadOnly(true);
    DBGrid2->setRowSelect(true);
    auto *box = new QGroupBox(tr("节目总表"), this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(DBGrid2);
    return box;
}

QWidget *TFrame20::createEditPanel() {
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar(panel));
    layout->addWidget(createForm(panel));
    layout->addStretch(1);
    return panel;
}

QToolBar *TFrame20::createToolBar(QWidget *parent) {
    auto *toolBar = new CatalogToolBar(parent);
    ToolBar1 = toolBar;
    ToolButton6 = toolBar->addCommand("ToolButton6", tr("新建节目"), QStyle::SP_FileIcon);
    ToolButton7 = toolBar->addCommand("ToolButton7", tr("删除节目"), QStyle::SP_TrashIcon);
    ToolButton8 = toolBar->addCommand("ToolButton8", tr("刷新节目"), QStyle::SP_BrowserReload);
    connect(ToolButton6, &QToolButton::clicked, this, &TFrame20::ToolButton6Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TFrame20::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TFrame20::ToolButton8Click);
    return toolBar;
}

QWidget *TFrame20::createForm(QWidget *parent) {
    auto *form = new QWidget(parent);
    DataSource *programs = m_context.data.DataSource_JiemuTab;
    cxDBTextEdit4 = new DBEdit(form);
    cxDBTextEdit4->setObjectName(QStringLiteral("cxDBTextEdit4"));
    cxDBTextEdit4->setDataSource(programs);
    cxDBTextEdit4->setDataField(QStringLiteral("pid"));
    // Starts disabled and is enabled only while a row is being inserted.
    cxDBTextEdit4->setEnabled(false);
    DBLookupComboBox1 = new DBLookupComboBox(form);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setDataSource(programs);
    DBLookupComboBox1->setDataField(QStringLiteral("classid"));
    // The list comes from the class table, and both its key and its display field are genus, so
    // the shown text is also the value written into classid.
    DBLookupComboBox1->setListSource(m_context.data.DataSource_ClassTab);
    DBLookupComboBox1->setKeyField(QStringLiteral("genus"));
    DBLookupComboBox1->setListField(QStringLiteral("genus"));
    cxDBTextEdit6 = new DBEdit(form);
    cxDBTextEdit6->setObjectName(QStringLiteral("cxDBTextEdit6"));
    cxDBTextEdit6->setDataSource(programs);
    cxDBTextEdit6->setDataField(QStringLiteral("pname"));
    cxDBMemo2 = new DBMemo(form);
    cxDBMemo2->setObjectName(QStringLiteral("cxDBMemo2"));
    cxDBMemo2->setDataSource(programs);
    cxDBMemo2->setDataField(QStringLiteral("note"));
    cxDBMemo2->setMaximumHeight(80);

    cxButton3 = new QPushButton(tr("提交"), form);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    // Stays disabled until a change is made while the data set is editing.
    cxButton3->setEnabled(false);
    cxButton4 = new QPushButton(tr("取消"), form);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton3);
    buttons->addWidget(cxButton4);

    auto *layout = new QFormLayout(form);
    layout->addRow(tr("节目编号："), cxDBTextEdit4);
    layout->addRow(tr("类编号："), DBLookupComboBox1);
    layout->addRow(tr("类名称："), cxDBTextEdit6);
    layout->addRow(tr("备    注："), cxDBMemo2);
    layout->addRow(buttons);
    return form;
}

// ---- messages ------------------------------------------------------------------------------

QString TFrame20::programNumberText() {
    return tr("请输入>0的有效整数");
}

QString TFrame20::programNumberTakenText(qint64 pid) {
    // For example, pid 42 gives 该节目编号(42)已存在于节目表中。, built from two translated pieces around the
    // number.
    return tr("该节目编号(") + QString::number(pid) + tr(")已存在于节目表中。");
}

QString TFrame20::programClassRequiredText() {
    return tr("节目所属类不能为空！");
}

QString TFrame20::programNameRequiredText() {
    return tr("节目名称不能为空！");
}

// ---- handlers ------------------------------------------------------------------------------

void TFrame20::ToolButton6Click() {
    // The number field is enabled and focused before append, so the operator can type the key of
    // the new row straight away.
    cxDBTextEdit4->setEnabled(true);
    cxDBTextEdit4->setFocus();
    m_context.data.CDSJiemuTab->append();
}

void TFrame20::ToolButton7Click() {
    // Passes the confirmation question to the editor, which handles the delete.
    m_programs.removeCurrent(tr("是否确定删除该节目?"));
}

void TFrame20::ToolButton8Click() {
    m_programs.refresh();
}

void TFrame20::cxDBTextEdit4PropertiesChange() {
    enableSubmitWhileEditing();
}

void TFrame20::DBLookupComboBox1CloseUp() {
    enableSubmitWhileEditing();
}

void TFrame20::enableSubmitWhileEditing() {
    // Re-evaluated on every change, so the button also turns off again once the data set leaves
    // editing.
    cxButton3->setEnabled(m_programs.isEditing());
}

void TFrame20::cxButton3Click() {
    // Whether this is an insert is captured before submit runs, so the checks use the state the
    // operator started from.
    const bool inserting = m_programs.isInserting();
    m_programs.submit(
        [this, inserting] {
            // The && chain short-circuits: the number checks run only for an insert, the class and
            // name checks follow, and the typed text is written into the record only after all
            // checks pass.
            return (!inserting || validateNewProgram()) && validateProgram() && writeTypedText();
        },
        [this] { cxButton3->setEnabled(false); });
}

void TFrame20::cxButton4Click() {
    m_programs.cancel();
}

// The program number is a new row's key, typed once.
void TFrame20::onStateChanged() {
    cxDBTextEdit4->setEnabled(m_context.data.CDSJiemuTab->state() == DataSetState::Insert);
}

// ---- validation ----------------------------------------------------------------------------

bool TFrame20::validateNewProgram() {
    // Text that SqlLiteral::integer rejects becomes 0. Only 1 to 2147483647 is accepted, so "0",
    // "-5" and "3000000000" are all refused with the same message.
    const std::optional<QString> typed = SqlLiteral::integer(cxDBTextEdit4->text());
    const qint64 pid = typed ? typed->toLongLong() : 0;
    if (pid <= 0 || pid > std::numeric_limits<qint32>::max())
        return m_programs.refuse(programNumberText(), cxDBTextEdit4);
    // Asks the server whether the number is already in jiemutab; the number goes in as an integer
    // literal, never as typed text.
    const ClientDataSet &found = m_context.data.query(
        QStringLiteral("select pid from jiemutab where pid=") + SqlLiteral::integer(pid));
    if (!found.isEmpty())
        return m_programs.refuse(programNumberTakenText(pid), cxDBTextEdit4);
    return true;
}

// The class must be chosen and the name typed (a name of blanks is a name).
bool TFrame20::validateProgram() {
    // A null key means no class was chosen.
    if (DBLookupComboBox1->currentKey().isNull())
        return m_programs.refuse(programClassRequiredText(), DBLookupComboBox1);
    if (cxDBTextEdit6->text().isEmpty())
        return m_programs.refuse(programNameRequiredText(), cxDBTextEdit6);
    return true;
}

bool TFrame20::writeTypedText() {
    // Pushes the text still in the editors into the record; the first field that fails stops the
    // later ones, and submit gets false.
    return cxDBTextEdit4->updateRecord() && cxDBTextEdit6->updateRecord() &&
           cxDBMemo2->updateRecord();
}

} // namespace tvk::client
