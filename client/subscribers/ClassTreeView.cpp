/*
 * Draws and keeps the program class tree. Each class node stores its check-mark index and status
 * index in two item data roles, and showImages composes them into one icon: the check mark, then
 * the status sign in the status form. setTicked, tickExactly and toggle change ticks and keep the
 * fee total in the label, whose text is read back as the running sum. The geometry helpers ask the
 * style where the icon and text are painted, so checkMarkAt can tell a press on the check mark
 * from one elsewhere on the row. drawRow recolours program names and adds the underlines after the
 * default painting.
 */
#include "ClassTreeView.h"

#include "ClientDataSet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace tvk::client {

namespace {

constexpr int TreeIndent = 19;
// This is the gap between the check mark and the status image. It makes the status form's icon 16
// + 2 + 16 = 34 pixels wide.
constexpr int ImageGap = 2;
// The status form starts its lines this far right of the text's left edge, about the width
// of the caption: they underline the figure after "月收视费:" or "截至日期:".
constexpr int StatusUnderlineOffset = 50;
// These item data roles hold the check-mark and status indices. A node with nothing stored under a
// role reads back as NoImage.
constexpr int StateRole = Qt::UserRole;
constexpr int StatusRole = Qt::UserRole + 1;

const QString FeeCaption = QStringLiteral("月收视费:");
const QString EndDateCaption = QStringLiteral("截至日期:");

const QColor BoxBorder(28, 81, 128);
const QColor Fuchsia(255, 0, 255);

// Reads a fee of any numeric type as Money. An integer becomes that many whole units. A float that
// Money::fromDouble cannot hold becomes the default Money. NULL and any other type also become the
// default Money, so a missing fee never breaks a sum.
Money moneyOf(const Value &value) {
    switch (value.type()) {
    case Value::Type::Money:
        return value.asMoney();
    case Value::Type::Integer:
        return Money::fromWhole(value.asInteger());
    case Value::Type::Float:
        return Money::fromDouble(value.asFloat()).value_or(Money());
    default:
        return Money();
    }
}

// Every picture is opaque, so that what the tree shows of it never depends on the row's
// background (selected or not).
QImage blankImage() {
    QImage image(ClassTreeView::ImageSize, ClassTreeView::ImageSize,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void drawTick(QPainter &painter) {
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{4.5, 8.0}, {7.0, 10.5}, {11.5, 5.0}};
    painter.drawPolyline(tick, 3);
}

void drawStatusSign(QPainter &painter, int statusIndex) {
    // The disc spans 2.5 to 13.5 of the 16-pixel image; half-pixel edges put the 1-pixel
    // antialiased strokes on pixel centres. An index that matches no case draws nothing and leaves
    // the white image.
    const QRectF disc(2.5, 2.5, 11, 11);
    switch (statusIndex) {
    case ClassTreeView::InForce: // a green disc: the class is watched
        painter.setPen(QPen(QColor(0, 110, 0), 1));
        painter.setBrush(QColor(40, 170, 60));
        painter.drawEllipse(disc);
        break;
    case ClassTreeView::Expired: // a grey disc with a clock hand: the paid time ran out
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.setBrush(QColor(200, 200, 200));
        painter.drawEllipse(disc);
        painter.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        painter.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
        break;
    case ClassTreeView::Stopped: // a red square: the class is stopped, its days kept
        painter.setPen(QPen(QColor(140, 0, 0), 1));
        painter.setBrush(QColor(210, 30, 30));
        painter.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    default:
        break;
    }
}

} // namespace

ClassTreeView::ClassTreeView(Form form, QWidget *parent)
    : QTreeWidget(parent)
    , m_form(form) {
    setObjectName(QStringLiteral("TreeView1"));
    setColumnCount(1);
    header()->hide();
    setIndentation(TreeIndent);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The status form's icon holds the check mark and the status image side by side, 34 by 16
    // pixels. The preferences form's icon holds only the 16-pixel check mark.
    const int iconWidth = form == Form::Status ? 2 * ImageSize + ImageGap : ImageSize;
    setIconSize(QSize(iconWidth, ImageSize));
}

void ClassTreeView::setFeeRow(ClientDataSet *chargeSort) {
    m_feeRow = chargeSort;
}

void ClassTreeView::setTotalLabel(QLabel *label) {
    m_totalLabel = label;
}

// Also registers the new total label with this tree, so later ticking writes into it. The total
// label starts with the text 0.
QLayout *ClassTreeView::createTotalLine(QWidget *owner, QLabel *&total) {
    auto *caption = new QLabel(tr("月收视费总计："), owner);
    caption->setObjectName(QStringLiteral("Label3"));
    total = new QLabel(QStringLiteral("0"), owner);
    total->setObjectName(QStringLiteral("Label2"));
    setTotalLabel(total);

    auto *line = new QHBoxLayout;
    line->addWidget(caption);
    line->addWidget(total, 1);
    return line;
}

// ---- building ------------------------------------------------------------------------------

QTreeWidgetItem *ClassTreeView::addClassNode(const QString &text) {
    auto *node = new QTreeWidgetItem(this, QStringList{text});
    // Setting both roles makes stateIndex read NotTicked instead of NoImage. Only nodes made here
    // carry a check mark, so nodes from addChildNode can never be toggled.
    node->setData(0, StateRole, NotTicked);
    node->setData(0, StatusRole, NoImage);
    showImages(node);
    return node;
}

QTreeWidgetItem *ClassTreeView::addChildNode(QTreeWidgetItem *parent, const QString &text) {
    return new QTreeWidgetItem(parent, QStringList{text});
}

void ClassTreeView::setStatusImage(QTreeWidgetItem *classNode, int statusIndex) {
    classNode->setData(0, StatusRole, statusIndex);
    showImages(classNode);
}

void ClassTreeView::showImages(QTreeWidgetItem *node) {
    node->setIcon(0, nodeIcon(stateIndex(node), statusIndex(node)));
}

// The selected picture is the normal one, so that selecting a node never changes its images
// (the style would otherwise tint a selected icon).
QIcon ClassTreeView::nodeIcon(int stateIndex, int statusIndex) const {
    // The icon is painted fresh on white at the full icon size for every change, so an earlier
    // image never shows through. The preferences form ignores the status index.
    QImage composed(iconSize(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::white);
    QPainter painter(&composed);
    if (stateIndex != NoImage)
        painter.drawImage(0, 0, stateImage(stateIndex));
    if (m_form == Form::Status && statusIndex != NoImage)
        painter.drawImage(ImageSize + ImageGap, 0, statusImage(statusIndex));
    painter.end();
    const QPixmap picture = QPixmap::fromImage(composed);
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

// ---- reading -------------------------------------------------------------------------------

QList<QTreeWidgetItem *> ClassTreeView::classNodes() const {
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < topLevelItemCount(); ++i)
        nodes << topLevelItem(i);
    return nodes;
}

std::optional<int> ClassTreeView::classNumber(const QString &nodeText) {
    // For example, "3:电影频道" gives 3 and "12" gives 12. ":abc" has its colon at 0, so the whole
    // text is tried and the result is nullopt.
    const qsizetype colon = nodeText.indexOf(u':');
    const QString number = colon > 0 ? nodeText.left(colon) : nodeText;
    bool isNumber = false;
    const int value = number.trimmed().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return value;
}

int ClassTreeView::stateIndex(const QTreeWidgetItem *node) {
    const QVariant index = node->data(0, StateRole);
    return index.isValid() ? index.toInt() : NoImage;
}

int ClassTreeView::statusIndex(const QTreeWidgetItem *node) {
    const QVariant index = node->data(0, StatusRole);
    return index.isValid() ? index.toInt() : NoImage;
}

Money ClassTreeView::classFee(int classId) const {
    if (!m_feeRow || !m_feeRow->isActive())
        return Money();
    // The column name is built from the class number, so class 3 reads column c3 of whatever row
    // the fee table is on.
    return moneyOf(m_feeRow->value(m_feeRow->fieldIndex(QStringLiteral("c%1").arg(classId))));
}

Money ClassTreeView::feeOf(const QTreeWidgetItem *classNode) const {
    const std::optional<int> classId = classNumber(classNode->text(0));
    return classId ? classFee(*classId) : Money();
}

Money ClassTreeView::feeRowSum() const {
    Money sum;
    if (!m_feeRow || !m_feeRow->isActive())
        return sum;
    const std::vector<FieldDef> &fields = m_feeRow->fields();
    for (int field = 0; field < int(fields.size()); ++field)
        if (fields[std::size_t(field)].kind == FieldDef::Kind::Money)
            sum += moneyOf(m_feeRow->value(field));
    return sum;
}

int ClassTreeView::storedPreferences(const ClientDataSet &userinfo) {
    const Value mask = userinfo.value(userinfo.fieldIndex(QStringLiteral("Pclass")));
    return mask.type() == Value::Type::Integer ? int(mask.asInteger()) : 0;
}

int ClassTreeView::classBit(std::optional<int> classId) {
    // An int has 31 bits below its sign bit. Class 1 is bit 0, value 1, and class 31 is bit 30,
    // value 1073741824. Class 0, class 32 and negative numbers give 0, so isPreferred is false for
    // them and the shift never overflows.
    constexpr int MaskBits = 31;
    if (!classId || *classId < 1 || *classId > MaskBits)
        return 0;
    return 1 << (*classId - 1);
}

QStringList ClassTreeView::programNames(ClientDataSet &programs) {
    // Walks the detail from its first row to eof, which moves its cursor; the row it stood on
    // before is not restored here.
    if (!programs.isActive())
        programs.open();
    QStringList names;
    for (programs.first(); !programs.eof(); programs.next())
        names << programs.displayText(QStringLiteral("pname"));
    return names;
}

Money ClassTreeView::total() const {
    if (!m_totalLabel)
        return Money();
    // The label is the only store of the running total, since addToTotal reads it back through
    // here. A text that Money::parse cannot read counts as the default Money.
    return Money::parse(m_totalLabel->text()).value_or(Money());
}

// ---- ticking -------------------------------------------------------------------------------

void ClassTreeView::setTicked(QTreeWidgetItem *classNode, bool ticked) {
    classNode->setData(0, StateRole, ticked ? Ticked : NotTicked);
    showImages(classNode);
}

void ClassTreeView::tickExactly(const std::function<bool(const QTreeWidgetItem *)> &wanted) {
    // The total is rebuilt from nothing rather than adjusted, so it does not depend on what the
    // label showed before.
    Money sum;
    for (QTreeWidgetItem *node : classNodes()) {
        const bool ticked = wanted(node);
        setTicked(node, ticked);
        if (ticked)
            sum += feeOf(node);
    }
    setTotal(sum);
}

void ClassTreeView::toggle(QTreeWidgetItem *classNode) {
    const int state = stateIndex(classNode);
    // Nodes without a check mark, which means any node not made by addClassNode, are left alone
    // and the total stays unchanged.
    if (state == NoImage)
        return;
    const bool ticking = state == NotTicked;
    setTicked(classNode, ticking);
    // For example, with a total of 30 and a class fee of 12, ticking gives 42 and unticking again
    // gives 30.
    addToTotal(ticking ? feeOf(classNode) : -feeOf(classNode));
}

void ClassTreeView::setTotal(Money total) {
    if (m_totalLabel)
        m_totalLabel->setText(total.toString());
}

void ClassTreeView::addToTotal(Money amount) {
    setTotal(total() + amount);
}

// ---- geometry ------------------------------------------------------------------------------

QTreeWidgetItem *ClassTreeView::checkMarkAt(const QPoint &position) const {
    QTreeWidgetItem *node = itemAt(position);
    // Being on the node's row is not enough: the point must lie on the 16-pixel check mark at the
    // left of the icon.
    if (!node || !checkMarkRect(node).contains(position))
        return nullptr;
    return node;
}

// Where the delegate paints a node's icon, laid out by the style as for painting.
QRect ClassTreeView::decorationRect(const QTreeWidgetItem *node) const {
    QStyleOptionViewItem option;
    // Uses the same option setup as the delegate, with the display and decoration features set, so
    // the style returns the rectangle it paints the icon into. A row that visualItemRect gives as
    // empty, such as one under a collapsed class, yields an empty rectangle.
    initViewItemOption(&option);
    option.rect = visualItemRect(node);
    if (option.rect.isEmpty())
        return QRect();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.icon = node->icon(0);
    option.text = node->text(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

QRect ClassTreeView::checkMarkRect(const QTreeWidgetItem *node) const {
    if (stateIndex(node) == NoImage)
        return QRect();
    const QRect decoration = decorationRect(node);
    if (decoration.isEmpty())
        return QRect();
    // The check mark occupies the icon's first 16 pixels. In the status form the status image
    // follows it after the 2-pixel gap, 18 pixels further right.
    return QRect(decoration.topLeft(), QSize(ImageSize, ImageSize));
}

QRect ClassTreeView::statusImageRect(const QTreeWidgetItem *node) const {
    if (m_form != Form::Status || statusIndex(node) == NoImage)
        return QRect();
    const QRect decoration = decorationRect(node);
    if (decoration.isEmpty())
        return QRect();
    return QRect(decoration.topLeft() + QPoint(ImageSize + ImageGap, 0),
                 QSize(ImageSize, ImageSize));
}

QRect ClassTreeView::styleTextRect(const QTreeWidgetItem *node) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(node);
    if (option.rect.isEmpty())
        return QRect();
    option.features = QStyleOptionViewItem::HasDisplay;
    // Decoration is declared only when the node has an icon, so the text of a node without one is
    // laid out without space reserved for an icon.
    if (!node->icon(0).isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = node->icon(0);
    }
    option.text = node->text(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
}

QRect ClassTreeView::textRect(const QTreeWidgetItem *node) const {
    const QRect area = styleTextRect(node);
    if (area.isEmpty())
        return QRect();
    // The style's text area runs to the end of the row, so it is cut to the text's advance plus a
    // margin on each side. For example, 60 pixels of text with a margin of 3 gives a width of 66,
    // never wider than the area.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int width = fontMetrics().horizontalAdvance(node->text(0)) + 2 * margin;
    QRect text = area;
    text.setWidth(std::min(width, area.width()));
    return text;
}

std::optional<ClassTreeView::Underline>
ClassTreeView::underline(const QTreeWidgetItem *node) const {
    const QString text = node->text(0);
    QColor colour;
    int offset = 0;
    if (m_form == Form::Preferences) {
        if (!text.contains(FeeCaption))
            return std::nullopt;
        colour = Qt::red;
    } else {
        if (text.startsWith(FeeCaption))
            colour = Qt::red;
        else if (text.startsWith(EndDateCaption))
            colour = Qt::blue;
        else
            return std::nullopt;
        offset = StatusUnderlineOffset;
    }
    const QRect area = textRect(node);
    const int left = area.left() + offset;
    // A text too short to reach past the 50-pixel offset gets no line, because the line would
    // start at or beyond the right edge.
    if (area.isEmpty() || left >= area.right())
        return std::nullopt;
    // Two pixels high, its lower row one pixel above the rectangle's lower edge.
    return Underline{colour,
                     QRect(QPoint(left, area.bottom() - 1), QPoint(area.right(), area.bottom()))};
}

QColor ClassTreeView::programNameColour(bool selected) {
    return selected ? QColor(Qt::white) : Fuchsia;
}

bool ClassTreeView::isProgramNode(const QTreeWidgetItem *node) {
    // True for any node at least two levels below a top-level class node; the nodes directly under
    // a class node keep the normal text colour.
    return node->parent() && node->parent()->parent();
}

// ---- pictures ------------------------------------------------------------------------------

QImage ClassTreeView::stateImage(int stateIndex) {
    QImage image = blankImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(BoxBorder, 1));
    painter.setBrush(Qt::white);
    // Antialiasing with half-pixel edges gives a sharp 1-pixel box from 1.5 to 14.5 inside the
    // opaque 16-pixel image.
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    if (stateIndex == Ticked)
        drawTick(painter);
    return image;
}

QImage ClassTreeView::statusImage(int statusIndex) {
    QImage image = blankImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawStatusSign(painter, statusIndex);
    return image;
}

// ---- events and drawing --------------------------------------------------------------------

void ClassTreeView::mousePressEvent(QMouseEvent *event) {
    // The base handler still runs after the signal, so a press on a check mark also selects that
    // node.
    emit mousePressed(event->position().toPoint(), event->button());
    QTreeWidget::mousePressEvent(event);
}

// The second press of a quick double click is a press like the first: on a check mark it
// toggles again instead of expanding the class.
void ClassTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint position = event->position().toPoint();
    emit mousePressed(position, event->button());
    if (checkMarkAt(position)) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ClassTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    const QTreeWidgetItem *node = itemFromIndex(index);
    if (!node) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    // The option is copied so that recolouring a program row leaves the palette of the other rows
    // as it was.
    QStyleOptionViewItem row = option;
    if (isProgramNode(node)) {
        row.palette.setColor(QPalette::Text, programNameColour(false));
        row.palette.setColor(QPalette::HighlightedText, programNameColour(true));
    }
    QTreeWidget::drawRow(painter, row, index);
    // The underline is painted after the row, so the row's background, including the selection,
    // cannot cover it.
    if (const std::optional<Underline> line = underline(node))
        painter->fillRect(line->band, line->colour);
}

} // namespace tvk::client
