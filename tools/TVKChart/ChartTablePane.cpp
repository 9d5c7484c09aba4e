/*
 * Lays out a chart beside a fixed-width two-column table and fills both from one list of points.
 * setPoints hands the points to the chart's first series and then to fillTable, which writes one
 * row per point followed by a bold total row, so the chart and the table always show the same
 * figures.
 */
#include "ChartTablePane.h"

#include "ChartWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

namespace tvk::tools {

namespace {

// Fixed so that the chart, added with stretch 1, takes all the remaining width of the pane.
constexpr int TableWidth = 230;
const QString TotalLabel = QStringLiteral("合计");

// Items are selectable but not editable; only the total row passes emphasised and is drawn bold.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment, bool emphasised) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (emphasised) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

ChartTablePane::ChartTablePane(const QString &labelHeader, const QString &valueHeader,
                               QWidget *parent)
    : QWidget(parent)
    , m_chart(new client::ChartWidget(this))
    , m_table(new QTableWidget(0, 2, this)) {
    m_table->setHorizontalHeaderLabels({labelHeader, valueHeader});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFixedWidth(TableWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the chart every pixel the fixed-width table does not use.
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_table);
}

void ChartTablePane::setPoints(const std::vector<client::ChartPoint> &points) {
    m_chart->model().setPoints(0, points);
    fillTable(points);
}

void ChartTablePane::fillTable(const std::vector<client::ChartPoint> &points) {
    // One more row than points for the total; with no points the table holds only the total row,
    // showing 0.
    m_table->setRowCount(int(points.size()) + 1);
    double total = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        setRow(int(i), points[i].label, points[i].value, false);
        total += points[i].value;
    }
    setRow(int(points.size()), TotalLabel, total, true);
}

void ChartTablePane::setRow(int row, const QString &label, double value, bool emphasised) {
    m_table->setItem(row, 0, cell(label, Qt::AlignLeft, emphasised));
    // The C locale with 0 decimals prints 1234.0 as "1234", without group separators, so callers
    // can read the text back with toLongLong.
    m_table->setItem(row, 1,
                     cell(QLocale::c().toString(value, 'f', 0), Qt::AlignRight, emphasised));
}

} // namespace tvk::tools
