#pragma once

#include <QHeaderView>
#include <QString>
#include <vector>

namespace tvk::client {

// A grid's column header in two rows: bands above, each spanning a run of neighbouring
// columns under one title ("变更" over "操作" and "日期"), and the column titles below. A
// column outside every band shows its title over the whole height.
class BandedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    struct Band {
        QString title;
        int firstColumn = 0;
        int columnCount = 0;
    };

    explicit BandedHeaderView(QWidget *parent = nullptr);

    void setBands(std::vector<Band> bands);
    const std::vector<Band> &bands() const { return m_bands; }
    // The title of the band over a column; empty when none is.
    QString bandTitle(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const Band *bandOf(int column) const;
    // The band's place in the viewport: the top row over its visible columns.
    QRect bandRect(const Band &band) const;
    int rowHeight() const;
    void paintCell(QPainter *painter, const QRect &rect, const QString &text, int section) const;

    std::vector<Band> m_bands;
};

} // namespace tvk::client
