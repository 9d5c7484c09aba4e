#pragma once

#include "Money.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <optional>

class QLabel;
class QLayout;

namespace tvk::client {

class ClientDataSet;

// The tree view of the two class trees (TFrame4 and TFrame_ProgramTree): one node per program
// class ("3:电影频道") with a check mark, and under it the fee, end date, kept days and program
// nodes. It keeps the running fee total of the ticked classes in the label under the tree.
//
// Check marks are state images drawn in front of the class text (1 not ticked, 2 ticked);
// the status form also draws a status image beside the check mark (1 in force, 2 expired,
// 3 stopped). Only a press on the check mark itself toggles a class; the frame that owns the
// tree decides that in its TreeView1MouseDown, from mousePressed.
//
// The monthly fee of class n is column c<n> of whatever row the fee table (CDSChargeSort)
// stands on; the tree never moves that row. The class number of a node is always read back
// from its text, the characters before the first ":".
class ClassTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // Preferences: TFrame4 (no status images; fee nodes underlined from the text's left edge
    // wherever their text contains "月收视费:"). Status: TFrame_ProgramTree (status images;
    // "月收视费:" and "截至日期:" nodes underlined from 50 pixels right of the text's edge).
    enum class Form { Preferences, Status };

    static constexpr int NoImage = -1;
    // State images (the check marks).
    static constexpr int NotTicked = 1;
    static constexpr int Ticked = 2;
    // Status images.
    static constexpr int InForce = 1;
    static constexpr int Expired = 2;
    static constexpr int Stopped = 3;

    static constexpr int ImageSize = 16;

    explicit ClassTreeView(Form form, QWidget *parent = nullptr);

    Form form() const { return m_form; }

    // Where the fees come from and where their total is shown.
    void setFeeRow(ClientDataSet *chargeSort);
    void setTotalLabel(QLabel *label);
    // The line under a tree: the caption "月收视费总计：" (Label3) and the total (Label2, given
    // back in total), which this tree keeps up to date. Both widgets belong to owner.
    QLayout *createTotalLine(QWidget *owner, QLabel *&total);

    // ---- building ----
    // A class node, not ticked, without a status image.
    QTreeWidgetItem *addClassNode(const QString &text);
    // A node without images under parent.
    QTreeWidgetItem *addChildNode(QTreeWidgetItem *parent, const QString &text);
    void setStatusImage(QTreeWidgetItem *classNode, int statusIndex);

    // ---- reading ----
    QList<QTreeWidgetItem *> classNodes() const;
    // The class number a node text stands for: the characters before the first ":", or the
    // whole text when it has no ":" or begins with one; nullopt when that is no number.
    static std::optional<int> classNumber(const QString &nodeText);
    // NoImage for a node without a check mark (or without a status image).
    static int stateIndex(const QTreeWidgetItem *node);
    static int statusIndex(const QTreeWidgetItem *node);
    static bool isTicked(const QTreeWidgetItem *node) { return stateIndex(node) == Ticked; }
    // Column c<classId> of the fee row; 0 when there is no such row, column or value.
    Money classFee(int classId) const;
    // The fee of the class a class node stands for.
    Money feeOf(const QTreeWidgetItem *classNode) const;
    // The sum of every money column of the fee row (c1..c16, whether the class exists or not).
    Money feeRowSum() const;
    // The preference mask Pclass of the current subscriber row (being edited or not); a NULL
    // value, a closed data set or no row give 0.
    static int storedPreferences(const ClientDataSet &userinfo);
    // Class n's bit in a preference mask: 2 to the power n-1; 0 for no class number or one
    // the mask cannot hold.
    static int classBit(std::optional<int> classId);
    static bool isPreferred(int mask, std::optional<int> classId) {
        return (mask & classBit(classId)) != 0;
    }
    // The program names of the class the class table stands on (its detail CDSjiemuquery
    // follows it), opening the detail when it is closed.
    static QStringList programNames(ClientDataSet &programs);
    // The total as the label shows it.
    Money total() const;

    // ---- ticking ----
    void setTicked(QTreeWidgetItem *classNode, bool ticked);
    // Ticks exactly the class nodes wanted accepts; the total becomes the sum of their fees.
    void tickExactly(const std::function<bool(const QTreeWidgetItem *)> &wanted);
    // A class node not ticked becomes ticked and its fee is added to the total; any other
    // becomes unticked and its fee is subtracted.
    void toggle(QTreeWidgetItem *classNode);
    void setTotal(Money total);

    // ---- geometry, in viewport coordinates ----
    // The class node whose check mark lies under the point; null anywhere else.
    QTreeWidgetItem *checkMarkAt(const QPoint &position) const;
    // Empty for a node without a check mark (or a status image) and for a hidden node.
    QRect checkMarkRect(const QTreeWidgetItem *node) const;
    QRect statusImageRect(const QTreeWidgetItem *node) const;
    // The rectangle around a node's text, its row's full height.
    QRect textRect(const QTreeWidgetItem *node) const;

    // The 2-pixel line drawn under a fee or end date node.
    struct Underline {
        QColor colour;
        QRect band;
    };
    std::optional<Underline> underline(const QTreeWidgetItem *node) const;
    // The colour a program name is written in.
    static QColor programNameColour(bool selected);

    // The pictures of the image lists: ImageList1 (check marks) and ilCheckBox (status).
    static QImage stateImage(int stateIndex);
    static QImage statusImage(int statusIndex);

signals:
    // Every mouse press on the tree, before the tree's own handling (selection).
    void mousePressed(const QPoint &position, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    void showImages(QTreeWidgetItem *node);
    QIcon nodeIcon(int stateIndex, int statusIndex) const;
    QRect decorationRect(const QTreeWidgetItem *node) const;
    QRect styleTextRect(const QTreeWidgetItem *node) const;
    static bool isProgramNode(const QTreeWidgetItem *node);
    void addToTotal(Money amount);

    Form m_form;
    QPointer<ClientDataSet> m_feeRow;
    QPointer<QLabel> m_totalLabel;
};

} // namespace tvk::client
