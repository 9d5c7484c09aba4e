/*
 * A scroll area whose one content widget stacks a header button, a body of item buttons and a
 * 10-pixel gap for each group, all above a final stretch that keeps the groups packed at the top.
 * m_groups keeps each group's header and body by index. A header's click toggles its body's
 * visibility and rewrites the header text with an arrow, so the plain caption is kept in a dynamic
 * property. The look comes from one style sheet on the content widget, which selects by object
 * name and by the boolean properties set on headers, bodies and items.
 */
#include "NavigationBar.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// An explorer bar: a blue background, dark blue headers, items on a lighter panel.
const char *const Style = R"(
#dxNavBar1Content { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,
                                stop:0 #7ba2e7, stop:1 #6375d6); }
QToolButton[navigationHeader="true"] {
    color: #215dc6; font-weight: bold; text-align: left; padding: 4px 8px;
    border: 1px solid #ffffff; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffffff, stop:1 #c6d3f7); }
QToolButton[navigationHeader="true"]:hover { color: #428eff; }
QWidget[navigationBody="true"] { background: #d6dff7; border: 1px solid #ffffff;
                                 border-top: none; }
QToolButton[navigationItem="true"] { color: #215dc6; border: none; padding: 1px 2px; }
QToolButton[navigationItem="true"]:hover { color: #428eff; text-decoration: underline; }
QToolButton[navigationItem="true"]:disabled { color: #8a9cc8; }
)";

// For example, "用户服务" expanded gives "用户服务  ▾", and folded gives "用户服务  ▸".
QString headerText(const QString &caption, bool expanded) {
    return caption + (expanded ? QStringLiteral("  ▾") : QStringLiteral("  ▸"));
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content)) {
    setObjectName(QStringLiteral("dxNavBar1"));
    setMinimumWidth(0);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget follows the viewport's width, and with the horizontal bar off the items
    // never scroll sideways; only vertical scrolling remains.
    setWidgetResizable(true);
    m_content->setObjectName(QStringLiteral("dxNavBar1Content"));
    // Set on the content widget, the sheet applies to it and to every header, body and item
    // created inside it.
    m_content->setStyleSheet(QString::fromLatin1(Style));
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSpacing(0);
    // The stretch must stay the layout's last item, because addGroup inserts every group in front
    // of it.
    m_layout->addStretch();
    setWidget(m_content);
}

int NavigationBar::addGroup(const QString &caption) {
    const int group = groupCount();
    QToolButton *header = createHeader(caption, group);
    auto *body = new QWidget(m_content);
    // Object names count from 1: group 0 becomes dxNavBar1Group1 with body dxNavBar1Group1Body.
    body->setObjectName(QStringLiteral("dxNavBar1Group%1Body").arg(group + 1));
    body->setProperty("navigationBody", true);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(4, 6, 4, 6);
    bodyLayout->setSpacing(0);
    // The stretch's index: for the first group count is 1, so the header goes to 0, the body to 1,
    // the gap to 2, and the stretch moves to 3. The next group then starts at 3.
    const int stretch = m_layout->count() - 1;
    m_layout->insertWidget(stretch, header);
    m_layout->insertWidget(stretch + 1, body);
    m_layout->insertSpacing(stretch + 2, 10);
    // The group has to be in m_groups before setGroupExpanded runs, because that method reads it
    // with at().
    m_groups.push_back({header, body});
    setGroupExpanded(group, group == 0);
    return group;
}

// The caption is kept in a property because the header's text also carries the arrow. The click
// lambda captures the group's index by value, which stays valid because groups are never removed.
QToolButton *NavigationBar::createHeader(const QString &caption, int group) {
    auto *header = new QToolButton(m_content);
    header->setObjectName(QStringLiteral("dxNavBar1Group%1").arg(group + 1));
    header->setProperty("navigationHeader", true);
    header->setProperty("caption", caption);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setCursor(Qt::PointingHandCursor);
    connect(header, &QToolButton::clicked, this,
            [this, group] { setGroupExpanded(group, !isGroupExpanded(group)); });
    return header;
}

QToolButton *NavigationBar::addItem(int group, const QString &caption, const QIcon &icon,
                                    const QString &name) {
    // at() throws std::out_of_range for an unknown group.
    QWidget *body = m_groups.at(std::size_t(group)).body;
    auto *item = new QToolButton(body);
    item->setObjectName(name);
    item->setProperty("navigationItem", true);
    item->setText(caption);
    item->setIcon(icon);
    item->setIconSize(QSize(IconSize, IconSize));
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setAutoRaise(true);
    item->setCursor(Qt::PointingHandCursor);
    // The body's layout is the QVBoxLayout made in addGroup. Left alignment keeps each item at its
    // own width instead of the full width.
    qobject_cast<QVBoxLayout *>(body->layout())->addWidget(item, 0, Qt::AlignLeft);
    return item;
}

QString NavigationBar::groupCaption(int group) const {
    return m_groups.at(std::size_t(group)).header->property("caption").toString();
}

// Only direct children of the body count, so widgets nested inside an item are not listed.
QList<QToolButton *> NavigationBar::items(int group) const {
    return m_groups.at(std::size_t(group))
        .body->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// isHidden reports the group's own state even while the bar itself is not yet shown, where
// isVisible would be false for every group.
bool NavigationBar::isGroupExpanded(int group) const {
    return !m_groups.at(std::size_t(group)).body->isHidden();
}

void NavigationBar::setGroupExpanded(int group, bool expanded) {
    const Group &target = m_groups.at(std::size_t(group));
    target.body->setVisible(expanded);
    target.header->setText(headerText(groupCaption(group), expanded));
}

} // namespace tvk::client
