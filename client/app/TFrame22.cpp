/*
 * Builds the operators and rights screen from two panels. On the left are a toolbar and a grid on
 * DataSource_operator, plus a hidden DBEdit on operatorid whose textChanged signal is the screen's
 * only cue that the grid moved. On the right are header buttons and a QTreeWidget with one item
 * per node of the RightsTree m_rights. m_rights holds all tick state and the tree only mirrors it:
 * each change to m_rights is followed by showTicks, which copies every node's tick into its item's
 * icon. Left presses on the tree's viewport are caught by the event filter and hit-tested against
 * checkBoxRect before m_rights is toggled.
 */
#include "TFrame22.h"

#include "DBEdit.h"
#include "DBGrid.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "TDataModule12.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

constexpr int RightsPanelWidth = 299;
constexpr int TreeIndent = 19;
constexpr int StateImageSize = 16;
// The node of the rights table a tree item shows.
constexpr int NodeRole = Qt::UserRole;

using Tick = RightsTree::Tick;

std::vector<GridColumn> operatorColumns() {
    // The level pick list offers exactly the two levels the login and the rights check know.
    const QStringList levels = {TFrame22::tr("管理员"), TFrame22::tr("操作员")};
    return {
        {.fieldName = QStringLiteral("operatorname"),
         .title = TFrame22::tr("操作员帐号"),
         .width = 93},
        {.fieldName = QStringLiteral("operatorlevel"),
         .title = TFrame22::tr("操作员等级"),
         .width = 102,
         .pickList = levels},
        {.fieldName = QStringLiteral("tele"), .title = TFrame22::tr("联系电话"), .width = 86},
    };
}

void drawTick(QPainter &painter, const QColor &colour) {
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The three points lie inside the 13-unit box that stateImage draws at (1.5, 1.5), so the tick
    // sits within the 16 px image.
    const QPointF tick[] = {{4.5, 8.0}, {7.0, 10.5}, {11.5, 5.0}};
    painter.drawPolyline(tick, 3);
}

// ilCheckBox has three slots, so each Tick value must lie in 1 to 3 for its index to fall in 0 to
// 2.
int tickIndex(Tick tick) {
    return int(tick) - 1;
}

} // namespace

TFrame22::TFrame22(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame22"));
    // The icons must be ready before showTicks runs below, because showTicks only looks them up.
    for (Tick tick : {Tick::NotTicked, Tick::Ticked, Tick::PartlyTicked})
        ilCheckBox[std::size_t(tickIndex(tick))] = QIcon(QPixmap::fromImage(stateImage(tick)));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(createOperatorPanel(), 1);
    layout->addWidget(createRightsPanel());

    // createTreeView gives the items no icons. This first showTicks gives every item the
    // not-ticked box, which stays if showRightsOfCurrentOperator returns early on a non-numeric
    // operatorid.
    showTicks();
    showRightsOfCurrentOperator();
    // The explicit call above covers the row the grid starts on; from here on, every later move
    // arrives through textChanged.
    connect(DBEdit1, &QLineEdit::textChanged, this, &TFrame22::DBEdit1Change);
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame22::createOperatorPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    ToolBar1 = createToolBar(panel);

    DBGrid1 = new DBGrid(panel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_context.data.DataSource_operator);
    DBGrid1->setColumns(operatorColumns());

    DBEdit1 = new DBEdit(panel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(m_context.data.DataSource_operator);
    DBEdit1->setDataField(QStringLiteral("operatorid"));
    // The edit is never seen; only its text is read, as the current row's operatorid.
    DBEdit1->setVisible(false);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1, 1);
    return panel;
}

QToolBar *TFrame22::createToolBar(QWidget *parent) {
    auto *toolBar = new QToolBar(parent);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    ToolButton3 = addToolButton(toolBar, "ToolButton3", tr("修改"),
                                QStyle::SP_FileDialogContentsView, &TFrame22::ToolButton3Click);
    ToolButton4 = addToolButton(toolBar, "ToolButton4", tr("新增"), QStyle::SP_FileIcon,
                                &TFrame22::ToolButton4Click);
    ToolButton2 = addToolButton(toolBar, "ToolButton2", tr("删除"), QStyle::SP_TrashIcon,
                                &TFrame22::ToolButton2Click);
    toolBar->addSeparator();
    ToolButton6 = addToolButton(toolBar, "ToolButton6", tr("取消"), QStyle::SP_DialogCancelButton,
                                &TFrame22::ToolButton6Click);
    ToolButton1 = addToolButton(toolBar, "ToolButton1", tr(" 提交 "), QStyle::SP_DialogSaveButton,
                                &TFrame22::ToolButton1Click);
    ToolButton8 = addToolButton(toolBar, "ToolButton8", tr("刷新"), QStyle::SP_BrowserReload,
                                &TFrame22::ToolButton8Click);
    return toolBar;
}

QToolButton *TFrame22::addToolButton(QToolBar *toolBar, const char *name, const QString &caption,
                                     QStyle::StandardPixmap icon, void (TFrame22::*handler)()) {
    auto *button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A slot taking no arguments can be connected to clicked(bool); the checked flag is dropped.
    connect(button, &QToolButton::clicked, this, handler);
    toolBar->addWidget(button);
    return button;
}

QWidget *TFrame22::createRightsPanel() {
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The rights panel keeps a fixed 299 px, while the operator panel, added with stretch 1, takes
    // all remaining width.
    panel->setFixedWidth(RightsPanelWidth);
    TreeView1 = createTreeView(panel);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createRightsHeader(panel));
    layout->addWidget(TreeView1, 1);
    return panel;
}

QWidget *TFrame22::createRightsHeader(QWidget *parent) {
    auto *header = new QFrame(parent);
    header->setObjectName(QStringLiteral("Panel3"));
    header->setFrameShape(QFrame::StyledPanel);

    Label1 = new QLabel(tr("权限分配树"), header);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    cxButton3 = createHeaderButton(header, "cxButton3", tr("确定授权"), &TFrame22::cxButton3Click);
    cxButton4 = createHeaderButton(header, "cxButton4", tr("展开"), &TFrame22::cxButton4Click);
    cxButton1 = createHeaderButton(header, "cxButton1", tr("全选"), &TFrame22::cxButton1Click);
    cxButton2 = createHeaderButton(header, "cxButton2", tr("全清"), &TFrame22::cxButton2Click);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton *button : {cxButton3, cxButton4, cxButton1, cxButton2})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    return header;
}

QPushButton *TFrame22::createHeaderButton(QWidget *parent, const char *name, const QString &caption,
                                          void (TFrame22::*handler)()) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// One node per row of the rights table: a group for each level-1 row, the level-2 rows after
// it as its children; every node not ticked.
QTreeWidget *TFrame22::createTreeView(QWidget *parent) {
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setIndentation(TreeIndent);
    tree->setIconSize(QSize(StateImageSize, StateImageSize));
    // Items are made in node order, and a child is attached through m_nodeItems[group]. Every
    // group node must therefore come before its children, or the lookup would index past the items
    // made so far.
    for (int node = 0; node < m_rights.nodeCount(); ++node) {
        const int group = m_rights.parent(node);
        auto *item = group < 0 ? new QTreeWidgetItem(tree)
                               : new QTreeWidgetItem(m_nodeItems[std::size_t(group)]);
        item->setText(0, m_rights.row(node).text);
        item->setData(0, NodeRole, node);
        m_nodeItems.push_back(item);
    }
    // Mouse presses reach the viewport, not the tree itself, so the filter sits there. Positions
    // then come in viewport coordinates, the same ones visualItemRect and checkBoxRect use.
    tree->viewport()->installEventFilter(this);
    connect(tree, &QTreeWidget::currentItemChanged, this, &TFrame22::TreeView1Change);
    return tree;
}

QImage TFrame22::stateImage(Tick tick) {
    // The image is cleared to transparent first, so only the box and the tick show over the tree's
    // background.
    QImage image(StateImageSize, StateImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, 13, 13);
    painter.setPen(QPen(QColor(28, 81, 128), 1));
    painter.setBrush(tick == Tick::PartlyTicked ? QColor(222, 222, 222) : QColor(Qt::white));
    painter.drawRect(box);
    if (tick == Tick::Ticked)
        drawTick(painter, Qt::black);
    else if (tick == Tick::PartlyTicked)
        drawTick(painter, QColor(128, 128, 128));
    return image;
}

QTreeWidgetItem *TFrame22::nodeItem(int node) const {
    // at() throws std::out_of_range for a node with no item, instead of reading past the vector.
    return m_nodeItems.at(std::size_t(node));
}

// The decoration rectangle the tree's delegate paints the state image in.
QRect TFrame22::checkBoxRect(const QTreeWidgetItem *item) const {
    // The option is filled the way the item's delegate would fill it (icon on the left, centred,
    // text after it), so the style returns the same decoration rectangle the delegate painted in.
    QStyleOptionViewItem option;
    option.initFrom(TreeView1);
    option.rect = TreeView1->visualItemRect(item);
    // An empty rectangle contains no point, so a press can never toggle a hidden item.
    if (option.rect.isEmpty())
        return QRect();
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = TreeView1->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.icon = item->icon(0);
    option.text = item->text(0);
    return TreeView1->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option,
                                              TreeView1);
}

void TFrame22::showTicks() {
    for (int node = 0; node < m_rights.nodeCount(); ++node)
        nodeItem(node)->setIcon(0, ilCheckBox[std::size_t(tickIndex(m_rights.tick(node)))]);
}

ClientDataSet &TFrame22::operators() const {
    return *m_context.data.CDSOperator;
}

ClientDataSet &TFrame22::power() const {
    return *m_context.data.CDSpower;
}

// ---- the operators -------------------------------------------------------------------------

void TFrame22::ToolButton3Click() {
    operators().edit();
}

// The database gives the row its operatorid, and its power row, when it is sent.
void TFrame22::ToolButton4Click() {
    operators().append();
}

void TFrame22::ToolButton2Click() {
    operators().remove();
}

void TFrame22::ToolButton6Click() {
    operators().cancel();
    // The refresh comes last, so the grid ends on the server's rows rather than on the discarded
    // edits.
    operators().mergeChangeLog();
    operators().refresh();
}

// Rows the server refused are merged away too: the refresh shows what the server holds.
void TFrame22::ToolButton1Click() {
    operators().applyUpdates(0);
    operators().mergeChangeLog();
    operators().refresh();
}

// The refresh asks first what to do with changes not sent yet (the data module's handler).
void TFrame22::ToolButton8Click() {
    operators().cancel();
    operators().refresh();
    operators().mergeChangeLog();
}

// ---- the rights ----------------------------------------------------------------------------

void TFrame22::cxButton1Click() {
    m_rights.setAll(Tick::Ticked);
    showTicks();
}

void TFrame22::cxButton2Click() {
    m_rights.setAll(Tick::NotTicked);
    showTicks();
}

// Group keys are stored like the others; a partly ticked group (one whose children were
// changed one by one) counts as granted.
void TFrame22::cxButton3Click() {
    ClientDataSet &rights = power();
    // Without a power row for this operator, nothing is stored and no message is shown.
    if (rights.isEmpty())
        return;
    rights.edit();
    for (int node = 0; node < m_rights.nodeCount(); ++node)
        rights.setValue(m_rights.row(node).key, Value::integer(m_rights.grantedFlag(node)));
    // A non-zero result from applyUpdates is reported as a failure.
    if (rights.applyUpdates(0) != 0)
        m_context.messages.showMessage(tr("权限修改失败"));
    else
        m_context.messages.showMessage(tr("权限修改成功"));
}

void TFrame22::cxButton4Click() {
    TreeView1->expandAll();
}

// CDSOperator tells its listeners that it moved before its detail CDSpower follows it, so the
// rights are read once the move has been handled completely.
void TFrame22::DBEdit1Change() {
    showRightsOfCurrentOperator();
}

// A row being inserted has no rights yet; a row without a number (inserted, not yet sent)
// has no power row to read.
void TFrame22::showRightsOfCurrentOperator() {
    // Clearing the ticks is not followed by a return. A row just inserted has no operatorid text,
    // so the number check below returns and the cleared tree stays on screen.
    if (operators().state() == DataSetState::Insert) {
        m_rights.setAll(Tick::NotTicked);
        showTicks();
    }
    bool isNumber = false;
    // Empty text fails toInt, so an operator without an id never reaches CDSpower.
    DBEdit1->text().toInt(&isNumber);
    if (!isNumber)
        return;
    const ClientDataSet &rights = power();
    // m_rights reads each node's tick through this lookup, by the key column of its row.
    m_rights.showRights([&rights](const QString &key) { return rights.value(key); });
    showTicks();
}

void TFrame22::TreeView1MouseDown(const QPoint &position) {
    QTreeWidgetItem *item = TreeView1->itemAt(position);
    // itemAt gives null below the last item; a press on an item's text, not its box, changes
    // nothing.
    if (!item || !checkBoxRect(item).contains(position))
        return;
    m_rights.clickCheckBox(item->data(0, NodeRole).toInt());
    showTicks();
}

void TFrame22::TreeView1Change(QTreeWidgetItem *current, QTreeWidgetItem *previous) {
    // The node left behind is folded unless the new current item is its direct child. Stepping
    // from a group into one of its children therefore keeps that group open.
    if (previous && current && current->parent() != previous)
        previous->setExpanded(false);
    if (current)
        current->setExpanded(true);
}

bool TFrame22::eventFilter(QObject *watched, QEvent *event) {
    // Only left presses on the viewport are used. The base class's false result lets the press
    // reach the tree too, so it still becomes the current item.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            TreeView1MouseDown(press->position().toPoint());
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tvk::client
