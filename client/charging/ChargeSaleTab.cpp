/*
 * Builds the sale tab's widgets, wires them to their handlers and moves charge lines between the
 * computation and the grid. Each "计算" first gets a fresh computation from the tree's ticked
 * classes and the server's date, then updates m_lines. showLines() then rewrites the grid rows
 * below the title row and the total. The cash row settles cash and change against that total, and
 * "提交" hands a copy of the lines to ViewingChargePosting.
 */
#include "ChargeSaleTab.h"

#include "CashAndChange.h"
#include "ChargeComputation.h"
#include "ChargeGridDelegate.h"
#include "ChargingScreenState.h"
#include "ClassStatusRow.h"
#include "CurrencyEdit.h"
#include "SqlLiteral.h"
#include "TFrame_ProgramTree.h"
#include "TreeClasses.h"
#include "ViewingChargePosting.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The default height of every grid row, the title row included.
constexpr int RowHeight = 22;

// Keeps only the calendar day of the server time, so the computation compares dates without a time
// of day.
QDate dayOf(SqlDateTime value) {
    return QDate(value.year(), value.month(), value.day());
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    return pushButton;
}

CurrencyEdit *currencyEdit(QWidget *parent, const char *name) {
    auto *edit = new CurrencyEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Reuses an existing item, so repeated showLines calls change texts in place; a cell without an
// item gets a new one, which the grid then owns.
void setCell(QTableWidget &grid, int row, int column, const QString &text) {
    if (QTableWidgetItem *item = grid.item(row, column))
        item->setText(text);
    else
        grid.setItem(row, column, new QTableWidgetItem(text));
}

// Both Return and the keypad's Enter count; any event other than a key press is rejected before
// the cast, so the static_cast only ever sees a QKeyEvent.
bool isEnter(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// One width per grid column; the list's size also sets the grid's column count in createGrid.
const QList<int> ChargeSaleTab::ColumnWidths = {66, 66, 65, 113, 108};

QStringList ChargeSaleTab::titles() {
    return {tr("类编号"), tr("收费金额"), tr("月收视费"), tr("起始日期"), tr("截至日期")};
}

// The grid must exist before writeTitles fills row 0, and connectHandlers comes last because it
// uses every widget created above it.
ChargeSaleTab::ChargeSaleTab(ChargingScreenState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state) {
    setObjectName(QStringLiteral("TabSheet1"));

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(createByMonths(), tr("按月充值"));
    PageControl2->addTab(createByAmount(), tr("按金额充值"));
    // Fixing the page control to its size hint leaves the spare height to the grid, which gets
    // stretch factor 1 below.
    PageControl2->setFixedHeight(PageControl2->sizeHint().height());
    createGrid();
    writeTitles();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl2);
    layout->addWidget(createCashRow());
    layout->addWidget(createButtonRow());
    layout->addWidget(StringGrid1, 1);
    connectHandlers();
}

QWidget *ChargeSaleTab::createByMonths() {
    TabSheet4 = new QWidget(this);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    cxSpinEdit1 = new QSpinBox(TabSheet4);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    // Tied to MaxMonths, so the spin box cannot offer a count that byMonths would reject.
    cxSpinEdit1->setRange(0, ChargeComputation::MaxMonths);
    // Like the screen's other speed buttons, "计算" takes no focus: the typed month count
    // stays where it was typed.
    SpeedButton1 = button(TabSheet4, "SpeedButton1", tr("计算"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(TabSheet4);
    layout->addWidget(new QLabel(tr("购买月数："), TabSheet4));
    layout->addWidget(cxSpinEdit1);
    layout->addWidget(SpeedButton1);
    layout->addStretch(1);
    return TabSheet4;
}

QWidget *ChargeSaleTab::createByAmount() {
    TabSheet5 = new QWidget(this);
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    cxCEdit_Money = currencyEdit(TabSheet5, "cxCEdit_Money");
    SpeedButton2 = button(TabSheet5, "SpeedButton2", tr("计算"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(TabSheet5);
    layout->addWidget(new QLabel(tr("交费金额："), TabSheet5));
    layout->addWidget(cxCEdit_Money);
    layout->addWidget(SpeedButton2);
    layout->addStretch(1);
    return TabSheet5;
}

QWidget *ChargeSaleTab::createCashRow() {
    auto *row = new QWidget(this);
    cxCurrencyEdit1 = currencyEdit(row, "cxCurrencyEdit1");
    cxCurrencyEdit2 = currencyEdit(row, "cxCurrencyEdit2");
    cxCEdit_TolMoney = currencyEdit(row, "cxCEdit_TolMoney");
    // The total is only written by showLines, from the held lines.
    cxCEdit_TolMoney->setReadOnly(true);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("现金："), row));
    layout->addWidget(cxCurrencyEdit1);
    layout->addWidget(new QLabel(tr("找补："), row));
    layout->addWidget(cxCurrencyEdit2);
    layout->addWidget(new QLabel(tr("实收金额："), row));
    layout->addWidget(cxCEdit_TolMoney);
    return row;
}

QWidget *ChargeSaleTab::createButtonRow() {
    auto *row = new QWidget(this);
    BitBtn1 = button(row, "BitBtn1", tr("提交"));
    CheckBox1 = new QCheckBox(tr("直接打印发票"), row);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The invoice is printed directly unless the operator unticks this.
    CheckBox1->setChecked(true);
    BitBtn3 = button(row, "BitBtn3", tr("清空"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BitBtn1);
    layout->addWidget(CheckBox1);
    layout->addWidget(BitBtn3);
    layout->addStretch(1);
    return row;
}

// Row 0 holds the titles as an ordinary row, so the grid shows no header of its own.
void ChargeSaleTab::createGrid() {
    StringGrid1 = new QTableWidget(1, int(ColumnWidths.size()), this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(RowHeight);
    for (int column = 0; column < ColumnWidths.size(); ++column)
        StringGrid1->setColumnWidth(column, ColumnWidths[column]);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setItemDelegate(new ChargeGridDelegate(StringGrid1));
}

void ChargeSaleTab::connectHandlers() {
    connect(SpeedButton1, &QPushButton::clicked, this, &ChargeSaleTab::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &ChargeSaleTab::SpeedButton2Click);
    connect(cxCurrencyEdit1, &QLineEdit::returnPressed, this,
            &ChargeSaleTab::cxCurrencyEdit1KeyPress);
    connect(BitBtn1, &QPushButton::clicked, this, &ChargeSaleTab::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ChargeSaleTab::BitBtn3Click);
    connect(PageControl2, &QTabWidget::currentChanged, this, &ChargeSaleTab::PageControl2Change);
    // Enter in the month count is caught by eventFilter rather than by a signal.
    cxSpinEdit1->installEventFilter(this);
}

void ChargeSaleTab::writeTitles() {
    const QStringList texts = titles();
    for (int column = 0; column < texts.size(); ++column)
        setCell(*StringGrid1, 0, column, texts[column]);
}

// The row count becomes 1 plus the number of lines, which drops any rows left from a longer
// earlier set: three lines give rows 0 to 3, and row 0 keeps its titles.
void ChargeSaleTab::showLines() {
    const std::vector<ChargeLine> &lines = m_lines.lines();
    StringGrid1->setRowCount(1 + int(lines.size()));
    for (int row = 1; row <= int(lines.size()); ++row) {
        const QStringList cells = lines[std::size_t(row - 1)].cells(SqlLiteral::shortDateFormat());
        for (int column = 0; column < cells.size(); ++column)
            setCell(*StringGrid1, row, column, cells[column]);
    }
    cxCEdit_TolMoney->setValue(m_lines.total());
}

// The tree's cxButton1Click unticks every class, so the next computation starts from no ticked
// classes.
void ChargeSaleTab::clearLines() {
    m_lines.clear();
    showLines();
    m_state.tree.cxButton1Click();
}

// The status row is read again on each call, so every computation uses the server's current date
// and the classes' current statuses.
ChargeComputation ChargeSaleTab::computation() const {
    ClassStatusRow statusRow(m_state.context);
    const QDate today = dayOf(statusRow.serverTime());
    return ChargeComputation(TreeClasses::read(m_state.tree, statusRow), today);
}

// The computation is read before the month count; if it or byMonths throws, the ChargeError leaves
// the grid as it was and the focus where it is.
void ChargeSaleTab::SpeedButton1Click() {
    const ChargeComputation charge = computation();
    // Commits text still being typed in the spin box, so value() returns what the operator
    // entered, even when Enter came first.
    cxSpinEdit1->interpretText();
    charge.byMonths(m_lines, cxSpinEdit1->value());
    showLines();
    cxCurrencyEdit1->setFocus();
}

// The lines go first: a sum that cannot be shared leaves none behind.
void ChargeSaleTab::SpeedButton2Click() {
    m_lines.clear();
    showLines();
    // Reading the computation after the clearing means a failure here also leaves an empty grid
    // and a total of 0.
    const ChargeComputation charge = computation();
    charge.byAmount(m_lines, cxCEdit_Money->takeTypedText());
    showLines();
}

// Settles against the displayed total, which showLines keeps equal to the lines' total, and writes
// the settled cash and change back into their edits.
void ChargeSaleTab::settleCash() {
    const CashAndChange settled =
        CashAndChange::settle(cxCEdit_TolMoney->value(), cxCurrencyEdit1->takeTypedText());
    cxCurrencyEdit1->setValue(settled.cash);
    cxCurrencyEdit2->setValue(settled.change);
}

void ChargeSaleTab::cxCurrencyEdit1KeyPress() {
    settleCash();
    BitBtn1->setFocus();
}

// Posting rebuilds the tree, which clears the lines: it works on a copy of them.
void ChargeSaleTab::BitBtn1Click() {
    // Without lines nothing is settled or posted, and the click does nothing.
    if (m_lines.isEmpty())
        return;
    settleCash();
    const ChargeLines lines = m_lines;
    ViewingChargePosting(m_state).post(lines, CheckBox1->isChecked());
}

void ChargeSaleTab::BitBtn3Click() {
    clearLines();
}

// The page's index is looked up each time rather than assumed, and the focus goes to the input of
// the page now shown.
void ChargeSaleTab::PageControl2Change(int index) {
    if (index == PageControl2->indexOf(TabSheet4))
        cxSpinEdit1->setFocus();
    else if (index == PageControl2->indexOf(TabSheet5))
        cxCEdit_Money->setFocus();
}

bool ChargeSaleTab::eventFilter(QObject *watched, QEvent *event) {
    // Returning true consumes the Enter, so the spin box does not handle it as well; every other
    // event and widget goes on to the base filter.
    if (watched == cxSpinEdit1 && isEnter(event)) {
        SpeedButton1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tvk::client
