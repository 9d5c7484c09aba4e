#pragma once

#include <QScrollArea>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace tvk::client {

// The navigation bar at the left of the main window (dxNavBar1): groups under headers, each
// with its items, a small picture before each item's caption. A click on a header folds or unfolds
// the group; only the first group is open at start.
class NavigationBar : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int Width = 161;
    static constexpr int IconSize = 24;

    explicit NavigationBar(QWidget *parent = nullptr);

    // Adds a group at the end, open when it is the first; returns its index.
    int addGroup(const QString &caption);
    QToolButton *addItem(int group, const QString &caption, const QIcon &icon, const QString &name);

    int groupCount() const { return int(m_groups.size()); }
    QString groupCaption(int group) const;
    QList<QToolButton *> items(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);

private:
    struct Group {
        QToolButton *header;
        QWidget *body;
    };

    QToolButton *createHeader(const QString &caption, int group);

    QWidget *m_content;
    QVBoxLayout *m_layout;
    std::vector<Group> m_groups;
};

} // namespace tvk::client
