#include "TFrame19.h"

#include "ChargeCancellationTab.h"
#include "ChargeGridDelegate.h"
#include "ChargeSaleTab.h"
#include "ChargingScreenState.h"
#include "ClassReopenTab.h"
#include "ClassStopTab.h"
#include "ClientError.h"
#include "CloseScreenEvent.h"
#include "DBEdit.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SubscriberTypeList.h"
#include "TDataModule12.h"
#include "TFrame18.h"
#include "TFrame_ProgramTree.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The class tree takes about a third of the screen's width, right of the tabs.
constexpr int TabsWidth = 620;
constexpr int TreeWidth = 300;
// The lookup panel keeps the height of its fields and a few lines of the note; the tabs and
// the tree take the rest.
constexpr int LookupPanelHeight = 210;

const QColor Navy(0, 0, 128);

void writeTitles(QTableWidget &grid, const QStringList &titles) {
    if (grid.rowCount() == 0)
        return;
    for (int column = 0; column < titles.size() && column < grid.columnCount(); ++column) {
        if (QTableWidgetItem *item = grid.item(0, column))
            item->setText(titles[column]);
        else
            grid.setItem(0, column, new QTableWidgetItem(titles[column]));
    }
}

bool isEnter(const QKeyEvent &key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

TFrame19::TFrame19(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame19"));
    createLayout();
    connectHandlers();
    try {
        prepare();
    } catch (...) {
        // The tabs hold the shared state, which goes before the base class frees them: they
        // go first, and the error ends the opening as it came.
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        throw;
    }
}

// The tabs hold the shared state, which goes before the base class frees its children.
TFrame19::~TFrame19() {
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QStringList TFrame19::hints() {
    return {tr("    注意：已经被关停的类，只有先开通后才能充值。"),
            tr("    注意：只有未关停及未过期的类，才能进行关停操作。"),
            tr("    注意：只有已关停类，才能进行开通操作。"),
            tr("    注意：只能对用户最近一次交纳的费用进行注销操作。")};
}

// ---- layout ---------------------------------------------------------------------------------

// The hidden card number edit is made before the lookup panel, so that it already shows a new
// subscriber's number when the panel reports the change.
void TFrame19::createLayout() {
    cxDBTextEdit2 = new DBEdit(this);
    cxDBTextEdit2->setObjectName(QStringLiteral("cxDBTextEdit2"));
    cxDBTextEdit2->setDataSource(m_context.data.DataSource1);
    cxDBTextEdit2->setDataField(QStringLiteral("cardno"));
    cxDBTextEdit2->setReadOnly(true);
    cxDBTextEdit2->hide();

    Frame181 = new TFrame18(m_context, this);
    Frame181->setFixedHeight(LookupPanelHeight);
    StaticText3 = new QLabel(hints().constFirst(), this);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    QPalette navy = StaticText3->palette();
    navy.setColor(QPalette::WindowText, Navy);
    StaticText3->setPalette(navy);

    Frame_ProgramTree1 = new TFrame_ProgramTree(m_context, this);
    m_state.reset(new ChargingScreenState{m_context, *Frame_ProgramTree1, SqlDateTime(),
                                          [this] { LoadStatusTree(); }});

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(createTabs());
    Splitter1->addWidget(Frame_ProgramTree1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({TabsWidth, TreeWidth});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Frame181);
    layout->addWidget(StaticText3);
    layout->addWidget(Splitter1, 1);
}

QWidget *TFrame19::createTabs() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new ChargeSaleTab(*m_state, PageControl1);
    TabSheet2 = new ClassStopTab(*m_state, PageControl1);
    TabSheet3 = new ClassReopenTab(*m_state, PageControl1);
    TabSheet6 = new ChargeCancellationTab(*m_state, PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, tr("交纳收视费"));
    PageControl1->addTab(TabSheet2, tr("节目关停"));
    PageControl1->addTab(TabSheet3, tr("节目开通"));
    PageControl1->addTab(TabSheet6, tr("收视错款注销"));
    // The stop and reopen lines are drawn like the charge lines.
    TabSheet2->StringGrid2->setItemDelegate(new ChargeGridDelegate(TabSheet2->StringGrid2));
    TabSheet3->StringGrid3->setItemDelegate(new ChargeGridDelegate(TabSheet3->StringGrid3));
    return PageControl1;
}

// Connected before the opening steps, which may already change the subscriber shown.
void TFrame19::connectHandlers() {
    connect(Frame181, &TFrame18::cardNumberChanged, this,
            &TFrame19::Frame181cxDBTextEdit1PropertiesChange);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrame19::PageControl1Change);
    // Installed after the panel's own filter, so it sees the keys first.
    Frame181->cxTE_CardNo->installEventFilter(this);
}

// ---- opening --------------------------------------------------------------------------------

bool TFrame19::storeHasSubscribers() {
    return !m_context.data.query(QStringLiteral("select top 1 cardno from userinfo")).isEmpty();
}

void TFrame19::prepare() {
    TDataModule12 &data = m_context.data;
    ClientDataSet &fees = *data.CDSChargeSort;
    if (fees.isActive())
        fees.refresh();
    else
        fees.open();
    ClientDataSet &subscriber = *data.CDSUserinfo;
    if (!subscriber.isActive())
        subscriber.open();
    subscriber.cancel();
    if (subscriber.isEmpty()) {
        // The current subscriber's data set starts empty (no lookup yet) even when the store
        // has subscribers; only an empty store gets the message. Either way the screen stays
        // empty until a subscriber is looked up.
        if (!storeHasSubscribers())
            m_context.messages.showMessage(tr("数据库中尚无用户，请先创建新用户。"));
        return;
    }
    if (!selectFeeRow()) {
        m_context.messages.showMessage(tr("没有找到与该用户对应的收费标准，无法收费。"));
        CloseScreenEvent::post(m_context.mainWindow);
    }
    LoadStatusTree();
    Frame_ProgramTree1->ApplyPreferences();
    writeGridTitles();
}

bool TFrame19::selectFeeRow() {
    return SubscriberTypeList::selectFeeRow(
        m_context.data, m_context.data.CDSUserinfo->displayText(QStringLiteral("usertype")));
}

void TFrame19::writeGridTitles() {
    writeTitles(*TabSheet1->StringGrid1, ChargeSaleTab::titles());
    writeTitles(*TabSheet2->StringGrid2,
                {tr("类编号"), tr("截至日期"), tr("关停日期"), tr("关存天数")});
    writeTitles(*TabSheet3->StringGrid3,
                {tr("类编号"), tr("关停日期"), tr("关存天数"), tr("顺延截至日期")});
}

// ---- the status tree ------------------------------------------------------------------------

void TFrame19::LoadStatusTree() {
    Frame_ProgramTree1->clear();
    TDataModule12 &data = m_context.data;
    ClientDataSet &status = *data.CDSUserstatus;
    if (!status.isActive())
        status.open();
    const Value statusCard = status.isEmpty() ? Value() : status.value(QStringLiteral("cardno"));
    if (statusCard.isNull() || statusCard != data.CDSUserinfo->value(QStringLiteral("cardno")))
        throw ClientError(tr("用户状态表中没找到该用户数据!"));
    ClientDataSet &classes = *data.CDSClasstab;
    if (classes.isActive())
        classes.refresh();
    else
        classes.open();
    Frame_ProgramTree1->addClassesOfStatusRow(SqlDateTime::now());
    clearAllLines();
}

void TFrame19::clearAllLines() {
    TabSheet1->clearLines();
    TabSheet2->clearLines();
    TabSheet3->clearLines();
}

// ---- events ---------------------------------------------------------------------------------

void TFrame19::Frame181cxDBTextEdit1PropertiesChange() {
    if (Frame181->cxDBTextEdit1->text().isEmpty()) {
        clearAllLines();
        Frame_ProgramTree1->clear();
        TabSheet6->emptyReceipt();
        return;
    }
    Frame181->cxTE_CardNo->setText(cxDBTextEdit2->text());
    if (!selectFeeRow()) {
        m_context.messages.showMessage(tr("没有找到与该用户对应的收费标准，无法收费。"));
        return;
    }
    LoadStatusTree();
    Frame_ProgramTree1->ApplyPreferences();
    if (PageControl1->currentWidget() == TabSheet6)
        TabSheet6->cxB_refreceiptClick();
}

void TFrame19::PageControl1Change(int index) {
    const QStringList texts = hints();
    if (index >= 0 && index < texts.size())
        StaticText3->setText(texts[index]);
    if (PageControl1->widget(index) == TabSheet6)
        TabSheet6Show();
}

void TFrame19::TabSheet6Show() {
    TabSheet6->cxB_refreceiptClick();
}

bool TFrame19::Frame181cxTE_CardNoKeyPress(QKeyEvent &key) {
    if (!isEnter(key))
        return Frame181->cxTE_CardNoKeyPress(key);
    Frame181->cxButton1Click();
    TabSheet1->cxSpinEdit1->setFocus();
    return true;
}

bool TFrame19::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Frame181->cxTE_CardNo && event->type() == QEvent::KeyPress)
        return Frame181cxTE_CardNoKeyPress(*static_cast<QKeyEvent *>(event));
    return QFrame::eventFilter(watched, event);
}

} // namespace tvk::client
