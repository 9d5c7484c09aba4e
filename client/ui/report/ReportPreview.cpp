/*
 * A print preview dialog around a QPrintPreviewWidget bound to the dialog's own high-resolution
 * printer. Whenever the widget wants pages it emits paintRequested, and renderOn lets the report
 * render on the printer it is given and records whether that worked. printReport clears that flag,
 * lets the operator pick a printer, prints through the widget and reads the flag to choose between
 * closing and an error. The tool bar drives printing, paging and zoom, and previewChanged
 * refreshes the page label.
 */
#include "ReportPreview.h"

#include "MessageService.h"
#include "Report.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// Gives each action an object name so that it can be found by name, as the header lists them.
QAction *toolBarAction(QToolBar &toolBar, const char *objectName, const QString &text) {
    QAction *action = toolBar.addAction(text);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

} // namespace

ReportPreview::ReportPreview(const Report &report, MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_messages(messages)
    , m_printer(QPrinter::HighResolution)
    , m_view(new QPrintPreviewWidget(&m_printer, this))
    , m_pageLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.design().title.text);
    // The printer takes the report's page layout, so the previewed pages show the report's paper
    // size and margins.
    m_printer.setPageLayout(report.design().page);
    m_printer.setDocName(report.design().title.text);

    m_view->setObjectName(QStringLiteral("previewWidget"));
    m_view->fitToWidth();
    // Both the preview and print() render through this connection, so they share one painting
    // path.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::renderOn);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar());
    layout->addWidget(m_view, 1);
    resize(800, 900);
}

int ReportPreview::pageCount() const {
    return m_view->pageCount();
}

int ReportPreview::currentPage() const {
    return m_view->currentPage();
}

// The preview's printer, set up by the operator in the print dialog, paints the same pages.
// A printer that takes no pages is reported, and the preview stays open for another try.
void ReportPreview::printReport() {
    // A cancelled printer choice returns here: nothing prints and the preview stays open.
    if (!m_messages.choosePrinter(m_printer))
        return;
    // Cleared before printing so that the flag read below reflects only this rendering and not an
    // earlier preview pass.
    m_printed = false;
    m_view->print();
    if (!m_printed) {
        m_messages.showError(QStringLiteral("打印失败：%1").arg(printerName()));
        return;
    }
    // Closes the preview only after the pages reached the printer.
    accept();
}

QToolBar *ReportPreview::createToolBar() {
    auto *toolBar = new QToolBar(this);
    connect(toolBarAction(*toolBar, "printAction", QStringLiteral("打印")), &QAction::triggered,
            this, &ReportPreview::printReport);
    toolBar->addSeparator();
    connect(toolBarAction(*toolBar, "previousPageAction", QStringLiteral("上一页")),
            &QAction::triggered, this, [this] { m_view->setCurrentPage(currentPage() - 1); });
    toolBar->addWidget(m_pageLabel);
    connect(toolBarAction(*toolBar, "nextPageAction", QStringLiteral("下一页")),
            &QAction::triggered, this, [this] { m_view->setCurrentPage(currentPage() + 1); });
    toolBar->addSeparator();
    connect(toolBarAction(*toolBar, "zoomInAction", QStringLiteral("放大")), &QAction::triggered,
            m_view, [this] { m_view->zoomIn(); });
    connect(toolBarAction(*toolBar, "zoomOutAction", QStringLiteral("缩小")), &QAction::triggered,
            m_view, [this] { m_view->zoomOut(); });
    toolBar->addSeparator();
    connect(toolBarAction(*toolBar, "closeAction", QStringLiteral("关闭")), &QAction::triggered,
            this, &QDialog::reject);
    return toolBar;
}

void ReportPreview::showPageNumber() {
    // Shows the current page and the page count, both read from the preview widget.
    m_pageLabel->setText(QStringLiteral(" 第 %1 / %2 页 ").arg(currentPage()).arg(pageCount()));
}

void ReportPreview::renderOn(QPrinter *printer) {
    m_printed = m_report.render(*printer);
}

QString ReportPreview::printerName() const {
    // When the printer writes to a file, that file name names it in the error message.
    return m_printer.outputFileName().isEmpty() ? m_printer.printerName()
                                                : m_printer.outputFileName();
}

} // namespace tvk::client
