#pragma once

#include "WidgetMessageService.h"

#include <QApplication>
#include <exception>

namespace tvk::client {

// The client's application object and its one error display: an error that escapes an event
// handler (a ClientError from the server, a data set used in the wrong state, any other
// std::exception) ends what the operator asked for and is shown with its own text through
// the messages service; the event loop goes on. It installs a WidgetMessageService unless
// another service was installed first (tests install a scripted one).
class TvkApplication : public QApplication {
    Q_OBJECT
public:
    TvkApplication(int &argc, char **argv);
    ~TvkApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The error display itself, for the few places that catch an error to go on with
    // something else after showing it.
    static void showException(const std::exception &error);

private:
    WidgetMessageService m_widgetMessages;
};

} // namespace tvk::client
