#include "TvkApplication.h"

#include "ClientError.h"

namespace tvk::client {

TvkApplication::TvkApplication(int &argc, char **argv)
    : QApplication(argc, argv) {
    if (!MessageService::isInstalled())
        MessageService::install(&m_widgetMessages);
}

// m_widgetMessages uninstalls itself when it is the installed service.
TvkApplication::~TvkApplication() = default;

bool TvkApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
    }
    // The error display was the end of the event: nothing else is to handle it.
    return true;
}

void TvkApplication::showException(const std::exception &error) {
    if (const auto *clientError = dynamic_cast<const ClientError *>(&error))
        MessageService::instance().showError(clientError->message());
    else
        MessageService::instance().showError(QString::fromUtf8(error.what()));
}

} // namespace tvk::client
