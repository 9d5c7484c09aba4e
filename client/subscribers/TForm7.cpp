/*
 * Builds and runs the subscriber search window, with a fixed-width condition box on the left and a
 * paged result grid with its tool bar on the right. A search turns the typed fields into SQL
 * conditions through SubscriberConditions, counts the matches with one query, and hands the whole
 * base query to the KeysetPager, which fills found() one page at a time. The current page and the
 * page count exist only as the texts of Label10 and Label13. Printing previews found() through
 * TForm34. A double-click reloads the chosen card into CDSUserinfo and accepts the dialog. Showing
 * the window resets the conditions and the rows, and closing it closes found().
 */
#include "TForm7.h"

#include "CardNumberText.h"
#include "DBGrid.h"
#include "MessageService.h"
#include "NamedButton.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TForm34.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tvk::client {

namespace {

// Every search starts from here; its conditions follow, each beginning with " and ".
const QString BaseHead = QStringLiteral("select top 20 * from userinfo where 1=1 ");

// Each entry binds a grid column, in this order, to a field of the rows the select * search
// returns; the number is the column's width.
std::vector<GridColumn> subscriberColumns() {
    const auto column = [](const char *field, const QString &title, int width) {
        return GridColumn{.fieldName = QString::fromLatin1(field), .title = title, .width = width};
    };
    return {
        column("cardno", TForm7::tr("用户卡号"), 70),
        column("username", TForm7::tr("用户姓名"), 70),
        column("usertype", TForm7::tr("用户类型"), 70),
        column("sfz", TForm7::tr("身份证号"), 150),
        column("tele", TForm7::tr("电话"), 100),
        column("linkman", TForm7::tr("联系人"), 60),
        column("addr", TForm7::tr("地址"), 200),
        column("openday", TForm7::tr("开户日期"), 130),
        column("operater", TForm7::tr("开户操作员"), 75),
        column("note", TForm7::tr("备注"), 120),
    };
}

// The label is owned by parent and named like the other widgets, so it can be found by its object
// name.
QLabel *createLabel(const char *name, const QString &caption, QWidget *parent) {
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// The pager is built once with the window, so its base query outlives each show and close; it
// works on CDSQuery and CDSUserquery from the shared data module.
TForm7::TForm7(ScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_pager(KeysetPaging::subscriberQuery(), *context.data.CDSQuery, *context.data.CDSUserquery) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(tr("用户高级查询"));
    // The condition box keeps its fixed width, and the result area takes all the stretch.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createConditionBox());
    layout->addWidget(createResultArea(), 1);
    resize(1000, 560);

    // The filter sends user_id's key presses through eventFilter, which drops the unwanted keys
    // before the entry sees them.
    user_id->installEventFilter(this);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm7::CheckBox1Click);
    connect(DBGrid1, &DBGrid::doubleClicked, this, &TForm7::DBGrid1DblClick);
    connect(N1, &QAction::triggered, this, &TForm7::N1Click);
    connect(N2, &QAction::triggered, this, &TForm7::N2Click);
}

TForm7::~TForm7() = default;

QWidget *TForm7::createConditionBox() {
    auto *box = new QWidget(this);
    GroupBox1 = new QGroupBox(tr("组合条件查询"), box);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    user_id = createEntry("user_id");
    user_name = createEntry("user_name");
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckBox1 = new QCheckBox(tr("开户日期："), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), GroupBox1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(SqlLiteral::shortDateFormat());
    DateTimePicker1->setCalendarPopup(true);
    // The date joins the conditions only while CheckBox1 is ticked, so the picker starts disabled,
    // and CheckBox1Click keeps the two in step.
    DateTimePicker1->setEnabled(false);
    user_sfz = createEntry("user_sfz");
    user_tele = createEntry("user_tele");
    user_linker = createEntry("user_linker");
    user_addr = createEntry("user_addr");
    Button1 = createButton("Button1", tr("清空(&C)"), &TForm7::Button1Click);

    auto *fields = new QGridLayout(GroupBox1);
    // Each call appends a row at the grid's current row count, so rows appear in call order, with
    // the label in column 0 and the field in column 1.
    const auto addRow = [&](const char *labelName, const QString &caption, QWidget *field) {
        const int row = fields->rowCount();
        fields->addWidget(createLabel(labelName, caption, GroupBox1), row, 0);
        fields->addWidget(field, row, 1);
    };
    addRow("Label1", tr("IC   卡  号："), user_id);
    addRow("Label2", tr("用户姓名："), user_name);
    addRow("Label3", tr("用户类型："), ComboBox1);
    // The opening-day row puts the check box itself in the label column instead of a label.
    const int dateRow = fields->rowCount();
    fields->addWidget(CheckBox1, dateRow, 0);
    fields->addWidget(DateTimePicker1, dateRow, 1);
    addRow("Label4", tr("证  件  号："), user_sfz);
    addRow("Label5", tr("电         话："), user_tele);
    addRow("Label6", tr("联  系  人："), user_linker);
    addRow("Label7", tr("地         址："), user_addr);
    fields->addWidget(Button1, fields->rowCount(), 1, Qt::AlignRight);

    cxButton1 = createButton("cxButton1", tr("查询(&Q)"), &TForm7::cxButton1Click);
    cxButton2 = createButton("cxButton2", tr("退出(&E)"), &TForm7::cxButton2Click);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);

    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox1);
    layout->addWidget(createModeBox());
    layout->addStretch(1);
    layout->addLayout(buttons);
    box->setFixedWidth(270);
    return box;
}

QWidget *TForm7::createModeBox() {
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupBox2"));
    RadioButton1 = new QRadioButton(tr("重新查询"), box);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // 重新查询 is the default: a search starts from BaseHead unless the operator chooses to narrow the
    // last result.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(tr("在现有结果中查询"), box);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    return box;
}

QWidget *TForm7::createResultArea() {
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar());
    layout->addWidget(createGrid(), 1);
    return area;
}

// Disabled until a search finds someone: before that there is nothing to page or print.
QWidget *TForm7::createToolBar() {
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setEnabled(false);
    Label9 = createLabel("Label9", tr("共找到0个用户"), ToolBar1);
    Label9->setMinimumWidth(160);
    cxButton4 = createButton("cxButton4", tr("<<首页"), &TForm7::cxButton4Click);
    cxButton5 = createButton("cxButton5", tr("<上页"), &TForm7::cxButton5Click);
    cxButton6 = createButton("cxButton6", tr("下页>"), &TForm7::cxButton6Click);
    cxButton7 = createButton("cxButton7", tr("末页>>"), &TForm7::cxButton7Click);
    Label10 = createLabel("Label10", QStringLiteral("0"), ToolBar1);
    Label13 = createLabel("Label13", QStringLiteral("0"), ToolBar1);

    // The print button opens this menu on a single press (InstantPopup) and has no click action of
    // its own.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(tr("打印当前页"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(tr("打印全部"));
    N2->setObjectName(QStringLiteral("N2"));
    cxButton3 = new QToolButton(ToolBar1);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setText(tr("打印"));
    cxButton3->setMenu(PopupMenu1);
    cxButton3->setPopupMode(QToolButton::InstantPopup);

    auto *layout = new QHBoxLayout(ToolBar1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label9);
    for (QWidget *button : {cxButton4, cxButton5, cxButton6, cxButton7})
        layout->addWidget(button);
    layout->addSpacing(12);
    layout->addWidget(createLabel("Label11", tr("当前页:"), ToolBar1));
    layout->addWidget(Label10);
    layout->addWidget(createLabel("Label12", QStringLiteral("/"), ToolBar1));
    layout->addWidget(Label13);
    layout->addStretch(1);
    layout->addWidget(cxButton3);
    return ToolBar1;
}

QWidget *TForm7::createGrid() {
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_context.data.DataSource_Userquery);
    DBGrid1->setColumns(subscriberColumns());
    // The grid is read-only, selects whole rows and does not sort on a header click, so it keeps
    // the order in which the pager loaded the rows.
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setToolTip(tr("选中用户后请用鼠标左键双击"));
    return DBGrid1;
}

QLineEdit *TForm7::createEntry(const char *name) {
    auto *entry = new QLineEdit(this);
    entry->setObjectName(QString::fromLatin1(name));
    return entry;
}

QPushButton *TForm7::createButton(const char *name, const QString &caption,
                                  void (TForm7::*handler)()) {
    QPushButton *button = namedButton(this, name, caption, this, handler);
    // With autoDefault off on every button, Enter in one of the entries presses none of them.
    button->setAutoDefault(false);
    return button;
}

// ---- showing and closing ------------------------------------------------------------------

void TForm7::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore from minimized;
    // only a show asked for by the program resets the window.
    if (!event->spontaneous())
        FormShow();
}

// The rows of the last search are gone, but its base query stays for paging.
void TForm7::FormShow() {
    // The type list reads CDSChargeSort, which is opened here only when it is not active already.
    ClientDataSet &types = *m_context.data.CDSChargeSort;
    if (!types.isActive())
        types.open();
    fillTypeList();
    ClientDataSet &scratch = *m_context.data.CDSQuery;
    // CDSQuery is emptied only when it is open.
    if (scratch.isActive())
        scratch.emptyDataSet();
    // This reuses the 清空 handler to reset every entry, the type choice and the date check.
    Button1Click();
    if (found().isActive())
        found().emptyDataSet();
}

// Read without moving the cursor of CDSChargeSort, on which the fee screens stand.
void TForm7::fillTypeList() {
    const ClientDataSet &types = *m_context.data.CDSChargeSort;
    const int name = types.fieldIndex(QStringLiteral("Feestatic"));
    ComboBox1->clear();
    ComboBox1->addItem(tr("--所有类型--"));
    // The name >= 0 test covers a set without Feestatic, in which case the list holds only the
    // all-types item; null types are skipped and duplicates are kept.
    for (int row = 0; name >= 0 && row < types.recordCount(); ++row) {
        const Value type = types.valueAt(row, name);
        if (!type.isNull())
            ComboBox1->addItem(type.toDisplayString());
    }
    ComboBox1->setCurrentIndex(0);
}

void TForm7::done(int result) {
    // FormClose runs before QDialog::done, so found() is closed whether the window is accepted,
    // rejected or closed from its title bar.
    FormClose();
    QDialog::done(result);
}

// Closing drops the rows found; the base query stays with the window.
void TForm7::FormClose() {
    if (found().isActive())
        found().close();
}

// ---- the condition box ----------------------------------------------------------------------

void TForm7::CheckBox1Click() {
    DateTimePicker1->setEnabled(CheckBox1->isChecked());
}

void TForm7::Button1Click() {
    for (QLineEdit *entry : {user_id, user_name, user_sfz, user_tele, user_linker, user_addr})
        entry->clear();
    ComboBox1->setCurrentIndex(0);
    CheckBox1->setChecked(false);
    DateTimePicker1->setEnabled(false);
}

SubscriberConditions::Fields TForm7::typedConditions() const {
    SubscriberConditions::Fields fields{.cardNumber = user_id->text(),
                                        .name = user_name->text(),
                                        .type = QString(),
                                        .openDay = std::nullopt,
                                        .identityCard = user_sfz->text(),
                                        .telephone = user_tele->text(),
                                        .linkman = user_linker->text(),
                                        .address = user_addr->text()};
    // Index 0 is --所有类型--, which adds no type condition; any other entry is sent as its text.
    if (ComboBox1->currentIndex() > 0)
        fields.type = ComboBox1->currentText();
    // The date goes in only when the box is ticked; otherwise openDay stays nullopt.
    if (CheckBox1->isChecked()) {
        const QDate day = DateTimePicker1->date();
        fields.openDay = SqlDateTime::fromParts(day.year(), day.month(), day.day());
    }
    return fields;
}

bool TForm7::user_idKeyPress(QKeyEvent &key) {
    // The result is inverted: keyPasses is true for keys the entry may take, while a true return
    // here drops the key.
    return !CardNumberText::keyPasses(key);
}

bool TForm7::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses on user_id are filtered; every other event goes to the base class.
    if (watched == user_id && event->type() == QEvent::KeyPress)
        return user_idKeyPress(*static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// ---- searching --------------------------------------------------------------------------------

void TForm7::cxButton1Click() {
    // Narrowing needs an earlier search: with 在现有结果中查询 chosen and no base query yet, the click
    // does nothing and shows nothing.
    if (RadioButton2->isChecked() && !m_pager.hasBaseQuery())
        return;
    const SubscriberConditions::Result conditions = SubscriberConditions::build(typedConditions());
    // A refusal is shown and nothing is queried, so the labels and rows stay as they were.
    if (conditions.isRefused()) {
        m_context.messages.showMessage(conditions.refusal);
        return;
    }
    // A new search is BaseHead plus the conditions. Narrowing is the pager's last base query plus
    // the conditions, so a name search followed by a telephone search carries both sets of " and "
    // clauses.
    const QString base =
        (RadioButton1->isChecked() ? BaseHead : m_pager.baseQuery()) + conditions.conditions;
    // The count covers every match, not only the 20 that the base query's head selects; it drives
    // the found label and the page count.
    m_foundCount = countSubscribers(base);
    Label9->setText(QString::number(m_foundCount) + QStringLiteral(" Subsribers finded."));
    m_pager.run(base);
    // An empty result leaves the page labels and the tool bar as they were.
    if (found().isEmpty())
        return;
    showCurrentPage(1);
    // The page count rounds up: 45 found gives (45 + 19) / 20 = 3 pages, and 40 found gives 59 /
    // 20 = 2.
    Label13->setText(QString::number((m_foundCount + PageSize - 1) / PageSize));
    ToolBar1->setEnabled(true);
}

// Counts with every condition of the base query.
qint64 TForm7::countSubscribers(const QString &base) {
    // This swaps the select head for a count. base.mid(BaseHead.size()) keeps only the conditions,
    // so base must start with BaseHead, which both search modes keep. BaseHead plus conditions C
    // becomes "select count(*) from userinfo where 1=1" plus C.
    const ClientDataSet &count = m_context.data.query(
        QStringLiteral("select count(*) from userinfo where 1=1") + base.mid(BaseHead.size()));
    // An empty result counts as 0.
    return count.isEmpty() ? 0 : count.value(0).asInteger();
}

void TForm7::cxButton2Click() {
    close();
}

// ---- paging -------------------------------------------------------------------------------------

void TForm7::cxButton4Click() {
    // Any result other than None sets the page label back to 1.
    if (m_pager.first() != PageMove::None)
        showCurrentPage(1);
}

void TForm7::cxButton5Click() {
    // Only Moved lowers the page number; any result other than None also puts the cursor on the
    // last row of the page loaded.
    const PageMove move = m_pager.previous();
    if (move == PageMove::Moved)
        showCurrentPage(currentPage() - 1);
    if (move != PageMove::None)
        found().last();
}

void TForm7::cxButton6Click() {
    // Only Moved advances the page label; any other result leaves it unchanged.
    if (m_pager.next() == PageMove::Moved)
        showCurrentPage(currentPage() + 1);
}

void TForm7::cxButton7Click() {
    // The last page's number is the page count already shown in Label13, copied rather than
    // computed.
    if (m_pager.last() != PageMove::None)
        Label10->setText(Label13->text());
}

int TForm7::currentPage() const {
    // The page number is kept only as Label10's text, and toInt gives 0 for the starting "0"
    // before any search.
    return Label10->text().toInt();
}

void TForm7::showCurrentPage(int page) {
    Label10->setText(QString::number(page));
}

// ---- picking ----------------------------------------------------------------------------------

void TForm7::DBGrid1DblClick() {
    const ClientDataSet &rows = found();
    // Nothing happens on a closed or empty result, or on a row without a card number.
    if (!rows.isActive() || rows.isEmpty())
        return;
    const Value cardNumber = rows.value(QStringLiteral("cardno"));
    if (cardNumber.isNull())
        return;
    ClientDataSet &subscriber = *m_context.data.CDSUserinfo;
    // CDSUserinfo is reloaded with only the picked card, its number formatted through
    // SqlLiteral::integer. The window accepts only when exactly one row comes back; otherwise it
    // stays open.
    subscriber.close();
    subscriber.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                              SqlLiteral::integer(cardNumber.asInteger()));
    subscriber.open();
    if (subscriber.recordCount() == 1)
        accept();
}

// ---- printing ---------------------------------------------------------------------------------

void TForm7::N1Click() {
    // This prints found() as it stands, which is the rows of the current page.
    if (hasRowsToPrint())
        previewReport();
}

// Everything found, without the page size; the base query keeps it, so paging goes on.
void TForm7::N2Click() {
    if (!hasRowsToPrint())
        return;
    const QString question =
        tr("是否确定打印总共 ") + QString::number(m_foundCount) + tr(" 条用户数据");
    // Nothing is loaded unless the operator confirms, and the count asked about is the one from
    // the last search.
    if (!m_context.messages.askYesNo(question, tr("确定")))
        return;
    ClientDataSet &rows = found();
    rows.close();
    // found() now holds every matching row rather than one page, until it is reloaded.
    rows.setCommandText(m_pager.paging().allRows(m_pager.baseQuery()));
    rows.open();
    previewReport();
}

bool TForm7::hasRowsToPrint() {
    // When found() is closed or empty, this shows the message and returns false, so both print
    // entries refuse before a search.
    if (found().isActive() && !found().isEmpty())
        return true;
    m_context.messages.showMessage(tr("无数据,请先进行查询!"));
    return false;
}

void TForm7::previewReport() {
    // The report is built on found() and previewed with this window as parent; it lives only for
    // the preview call.
    TForm34 report(found());
    report.preview(m_context.messages, this);
}

ClientDataSet &TForm7::found() const {
    return *m_context.data.CDSUserquery;
}

} // namespace tvk::client
