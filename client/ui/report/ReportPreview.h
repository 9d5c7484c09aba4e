#pragma once

#include <QDialog>
#include <QPrinter>

class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace tvk::client {

class MessageService;
class Report;

// The print preview of a report, a modal window (object name "ReportPreview", titled with the
// report's title): the pages as they will print, page by page, zoomable. "打印" asks for a
// printer through the messages service, prints there and closes the preview; "关闭" closes
// it. A printer that takes no pages is reported through the messages service's error
// display. Show it with MessageService::execModal. Its tool bar actions carry object names
// (printAction, closeAction, previousPageAction, nextPageAction, zoomInAction, zoomOutAction).
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const Report &report, MessageService &messages, QWidget *parent = nullptr);

    int pageCount() const;
    int currentPage() const; // 1-based
    QPrintPreviewWidget *previewWidget() const { return m_view; }

public slots:
    void printReport();

private:
    QToolBar *createToolBar();
    void showPageNumber();
    void renderOn(QPrinter *printer);
    QString printerName() const; // or the file a printer writes to

    const Report &m_report;
    MessageService &m_messages;
    QPrinter m_printer;
    QPrintPreviewWidget *m_view;
    QLabel *m_pageLabel;
    bool m_printed = false; // the last rendering reached its device
};

} // namespace tvk::client
