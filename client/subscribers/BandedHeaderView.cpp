#include "BandedHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace tvk::client {

BandedHeaderView::BandedHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignCenter);
    // A band's title is centred over all of its columns: a change of one column's width moves
    // it, also where the header would repaint only from that column on.
    const auto repaintAll = [this] { viewport()->update(); };
    connect(this, &QHeaderView::sectionResized, this, repaintAll);
    connect(this, &QHeaderView::sectionMoved, this, repaintAll);
}

void BandedHeaderView::setBands(std::vector<Band> bands) {
    m_bands = std::move(bands);
    updateGeometry();
    viewport()->update();
}

const BandedHeaderView::Band *BandedHeaderView::bandOf(int column) const {
    for (const Band &band : m_bands)
        if (column >= band.firstColumn && column < band.firstColumn + band.columnCount)
            return &band;
    return nullptr;
}

QString BandedHeaderView::bandTitle(int column) const {
    const Band *band = bandOf(column);
    return band ? band->title : QString();
}

int BandedHeaderView::rowHeight() const {
    return QHeaderView::sizeHint().height();
}

QSize BandedHeaderView::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (!m_bands.empty())
        size.setHeight(2 * size.height());
    return size;
}

// The sections draw the column titles; the bands are drawn over the top row afterwards, each
// once across its columns, so that a band title is not cut at every column border.
void BandedHeaderView::paintEvent(QPaintEvent *event) {
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    for (const Band &band : m_bands) {
        const QRect rect = bandRect(band);
        if (rect.isValid())
            paintCell(&painter, rect, band.title, -1);
    }
}

void BandedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    QRect titleRect = rect;
    if (bandOf(logicalIndex))
        titleRect.setTop(rect.top() + rowHeight());
    paintCell(painter, titleRect, title, logicalIndex);
}

QRect BandedHeaderView::bandRect(const Band &band) const {
    int left = -1;
    int right = -1;
    for (int column = band.firstColumn; column < band.firstColumn + band.columnCount; ++column) {
        if (column >= count() || isSectionHidden(column))
            continue;
        const int position = sectionViewportPosition(column);
        if (left < 0 || position < left)
            left = position;
        right = std::max(right, position + sectionSize(column));
    }
    if (left < 0)
        return QRect();
    return QRect(left, 0, right - left, rowHeight());
}

void BandedHeaderView::paintCell(QPainter *painter, const QRect &rect, const QString &text,
                                 int section) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = section;
    option.text = text;
    option.textAlignment = defaultAlignment();
    option.position = QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

} // namespace tvk::client
