/*
 * Paints every unselected cell itself, with a background chosen by column and the text inset by
 * TextOffset, and leaves the selected row to the base delegate.
 */
#include "ChargeGridDelegate.h"

#include <QPainter>
#include <QPalette>

namespace tvk::client {

const QColor ChargeGridDelegate::LightYellow = QColor(0xFF, 0xFF, 0xEC);

QColor ChargeGridDelegate::cellBackground(int column, const QPalette &palette) {
    // Even columns take the palette's tooltip colour and odd ones LightYellow: column 3 gives 3 %
    // 2 = 1, so light yellow.
    return column % 2 == 0 ? palette.color(QPalette::ToolTipBase) : LightYellow;
}

void ChargeGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    if (option.state & QStyle::State_Selected) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // save and restore keep the pen and font set here from carrying over into the painting of
    // later cells.
    painter->save();
    painter->fillRect(option.rect, cellBackground(index.column(), option.palette));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QRect textArea = option.rect.adjusted(TextOffset, TextOffset, 0, 0);
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace tvk::client
