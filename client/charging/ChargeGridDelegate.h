#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QPalette;

namespace tvk::client {

// The cell drawing of the charging screen's string grids (the charge lines, the stop lines and
// the reopen lines): the cells of every row but the selected one get a background by column,
// the tooltip colour for columns 0, 2 and 4 and a light yellow for columns 1 and 3, and their
// text 2 pixels right of and below the cell's top-left corner. The selected row keeps the
// grid's own painting, so the operator still sees which line is chosen.
class ChargeGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The light yellow of the odd columns.
    static const QColor LightYellow;
    // Where the text starts, from the cell's top-left corner.
    static constexpr int TextOffset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The background of a cell of the column that is not in the selected row.
    static QColor cellBackground(int column, const QPalette &palette);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace tvk::client
