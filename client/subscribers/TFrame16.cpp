/*
 * Builds the program class screen: a read-only grid of classes on the left and, on the right, a
 * toolbar, a form bound to the same class data source and a grid of the programs of the current
 * class. New, delete, refresh, submit and cancel are forwarded to the CatalogEditor m_classes,
 * which is built over CDSClasstab and the message service. Submitting runs three checks in order
 * and stops at the first that fails: a new row's class number, a non-empty name, then writing each
 * edit's pending text into the record. The number edit is kept enabled only while the data set is
 * inserting, through the data source's stateChanged signal.
 */
#include "TFrame16.h"

#include "CatalogToolBar.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The inclusive range of class numbers; validateNewClass refuses a new class whose number lies
// outside it.
constexpr int FirstClass = 1;
constexpr int LastClass = 16;

// Field names must match the columns behind DataSource_ClassTab, the same fields the form's edits
// bind to (genus, classname, note).
std::vector<GridColumn> classColumns() {
    return {
        {.fieldName = QStringLiteral("genus"), .title = TFrame16::tr("类编号"), .width = 60},
        {.fieldName = QStringLiteral("classname"), .title = TFrame16::tr("类名称"), .width = 120},
        {.fieldName = QStringLiteral("note"), .title = TFrame16::tr("备注"), .width = 160},
    };
}

// Shown under the class grid through DataSource_jiemuquery; classid carries the class number a
// program belongs to.
std::vector<GridColumn> programColumns() {
    return {
        {.fieldName = QStringLiteral("pid"), .title = TFrame16::tr("节目编号"), .width = 70},
        {.fieldName = QStringLiteral("classid"), .title = TFrame16::tr("所属类编号"), .width = 80},
        {.fieldName = QStringLiteral("pname"), .title = TFrame16::tr("节目名称"), .width = 120},
        {.fieldName = QStringLiteral("note"), .title = TFrame16::tr("备注"), .width = 160},
    };
}

// The box is parented to parent, so Qt deletes it with the screen; adding contents to the box's
// layout reparents it into the box.
QWidget *titled(const QString &title, QWidget *contents, QWidget *parent) {
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(contents);
    return box;
}

} // namespace

TFrame16::TFrame16(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_classes(*context.data.CDSClasstab, context.messages) {
    setObjectName(QStringLiteral("Frame16"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Both halves get stretch 1, so they share the width equally.
    layout->addWidget(createClassList(), 1);
    layout->addWidget(createEditPanel(), 1);

    // Typing in the name or the note both re-evaluate whether 提交 may be enabled.
    connect(cxDBTextEdit2, &QLineEdit::textChanged, this, &TFrame16::cxDBTextEdit2PropertiesChange);
    connect(cxDBMemo1, &QPlainTextEdit::textChanged, this,
            &TFrame16::cxDBTextEdit2PropertiesChange);
    connect(cxButton1, &QPushButton::clicked, this, &TFrame16::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrame16::cxButton2Click);
    // Keeps the number edit's enabled state in step with the class data set's state.
    connect(m_context.data.DataSource_ClassTab, &DataSource::stateChanged, this,
            &TFrame16::onStateChanged);
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame16::createClassList() {
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_context.data.DataSource_ClassTab);
    DBGrid1->setColumns(classColumns());
    // Read-only with whole-row selection: the grid only chooses the current class, and editing
    // happens in the form.
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    return titled(tr("节目类表"), DBGrid1, this);
}

QWidget *TFrame16::createEditPanel() {
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar(panel));
    layout->addWidget(createForm(panel));
    layout->addWidget(createProgramList(), 1);
    return panel;
}

QToolBar *TFrame16::createToolBar(QWidget *parent) {
    auto *toolBar = new CatalogToolBar(parent);
    ToolBar1 = toolBar;
    ToolButton1 = toolBar->addCommand("ToolButton1", tr("新建类"), QStyle::SP_FileIcon);
    ToolButton3 = toolBar->addCommand("ToolButton3", tr("删除类"), QStyle::SP_TrashIcon);
    ToolButton4 = toolBar->addCommand("ToolButton4", tr("刷新类"), QStyle::SP_BrowserReload);
    connect(ToolButton1, &QToolButton::clicked, this, &TFrame16::ToolButton1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TFrame16::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TFrame16::ToolButton4Click);
    return toolBar;
}

QWidget *TFrame16::createForm(QWidget *parent) {
    auto *form = new QWidget(parent);
    DataSource *classes = m_context.data.DataSource_ClassTab;
    cxDBTextEdit1 = new DBEdit(form);
    cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
    cxDBTextEdit1->setDataSource(classes);
    cxDBTextEdit1->setDataField(QStringLiteral("genus"));
    // Disabled until a new row is appended, so the number of an existing class cannot be typed
    // over.
    cxDBTextEdit1->setEnabled(false);
    cxDBTextEdit2 = new DBEdit(form);
    cxDBTextEdit2->setObjectName(QStringLiteral("cxDBTextEdit2"));
    cxDBTextEdit2->setDataSource(classes);
    cxDBTextEdit2->setDataField(QStringLiteral("classname"));
    cxDBMemo1 = new DBMemo(form);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setDataSource(classes);
    cxDBMemo1->setDataField(QStringLiteral("note"));
    cxDBMemo1->setMaximumHeight(80);

    cxButton1 = new QPushButton(tr("提交"), form);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Starts disabled; cxDBTextEdit2PropertiesChange enables it while the data set is editing, and
    // the second callback passed to submit disables it again.
    cxButton1->setEnabled(false);
    cxButton2 = new QPushButton(tr("取消"), form);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);

    auto *layout = new QFormLayout(form);
    layout->addRow(tr("类编号："), cxDBTextEdit1);
    layout->addRow(tr("类名称："), cxDBTextEdit2);
    layout->addRow(tr("备    注："), cxDBMemo1);
    layout->addRow(buttons);
    return form;
}

QWidget *TFrame16::createProgramList() {
    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(m_context.data.DataSource_jiemuquery);
    DBGrid2->setColumns(programColumns());
    DBGrid2->setReadOnly(true);
    return titled(tr("对应节目表"), DBGrid2, this);
}

// ---- messages ------------------------------------------------------------------------------

QString TFrame16::classNumberText() {
    return tr("请输入1－16的整数");
}

// Number 3, for example, gives 该类编号(3)已存在于类表中。; the text before and after the digits is translated
// separately.
QString TFrame16::classNumberTakenText(int number) {
    return tr("该类编号(") + QString::number(number) + tr(")已存在于类表中。");
}

QString TFrame16::classNameRequiredText() {
    return tr("类名不能为空！");
}

// ---- handlers ------------------------------------------------------------------------------

void TFrame16::ToolButton1Click() {
    // Enabled before append and setFocus because a disabled widget cannot take the focus.
    cxDBTextEdit1->setEnabled(true);
    cxDBTextEdit1->setFocus();
    m_context.data.CDSClasstab->append();
}

void TFrame16::ToolButton3Click() {
    m_classes.removeCurrent(tr("是否确定删除该类?"));
}

void TFrame16::ToolButton4Click() {
    m_classes.refresh();
}

void TFrame16::cxDBTextEdit2PropertiesChange() {
    // Decided by the data set's state, not by the text, so text changes while it is not being
    // edited leave 提交 disabled.
    cxButton1->setEnabled(m_classes.isEditing());
}

void TFrame16::cxButton1Click() {
    // Read before submit runs: only a new row has its number checked, while an edited class keeps
    // its number and skips that check.
    const bool inserting = m_classes.isInserting();
    m_classes.submit(
        [this, inserting] {
            // Short-circuit order: the name is checked only after the number passes, and pending
            // text is written into the record only after both pass, so nothing is written after a
            // refusal.
            return (!inserting || validateNewClass()) && validateClassName() && writeTypedText();
        },
        [this] { cxButton1->setEnabled(false); });
}

void TFrame16::cxButton2Click() {
    m_classes.cancel();
}

// The class number is a new row's key, typed once: a class keeps its number, so the
// programs that name it keep their class.
void TFrame16::onStateChanged() {
    cxDBTextEdit1->setEnabled(m_context.data.CDSClasstab->state() == DataSetState::Insert);
}

// ---- validation ----------------------------------------------------------------------------

bool TFrame16::validateNewClass() {
    // Text that SqlLiteral::integer rejects becomes 0 and falls below FirstClass; for example
    // "abc" gives 0 and "17" gives 17, both refused with the range message, while "5" goes on to
    // the duplicate check.
    const std::optional<QString> typed = SqlLiteral::integer(cxDBTextEdit1->text());
    const qint64 number = typed ? typed->toLongLong() : 0;
    if (number < FirstClass || number > LastClass)
        return m_classes.refuse(classNumberText(), cxDBTextEdit1);
    // The statement receives the number rendered from a qint64, never the typed text; any row
    // found means the number is taken.
    const ClientDataSet &found = m_context.data.query(
        QStringLiteral("select genus from classtab where genus=") + SqlLiteral::integer(number));
    if (!found.isEmpty())
        return m_classes.refuse(classNumberTakenText(int(number)), cxDBTextEdit1);
    return true;
}

// The name is checked as typed: a name of blanks is a name.
bool TFrame16::validateClassName() {
    if (cxDBTextEdit2->text().isEmpty())
        return m_classes.refuse(classNameRequiredText(), cxDBTextEdit2);
    return true;
}

// Text the fields did not take yet (too long for its column) is named by the data layer
// here, before anything is sent.
bool TFrame16::writeTypedText() {
    // The number, then the name, then the note: the first edit that cannot write stops the chain,
    // and the later edits are not written.
    return cxDBTextEdit1->updateRecord() && cxDBTextEdit2->updateRecord() &&
           cxDBMemo1->updateRecord();
}

} // namespace tvk::client
