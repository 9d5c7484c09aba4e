#include "MessageService.h"

#include <QtGlobal>

namespace tvk::client {

namespace {
MessageService *installedService = nullptr;
}

MessageService::~MessageService() {
    if (installedService == this)
        installedService = nullptr;
}

MessageService &MessageService::instance() {
    // Asking the operator something before a service is installed is a programming error:
    // a prompt that went nowhere would be a silently swallowed message.
    if (!installedService)
        qFatal("tvk: a message was shown before a messages service was installed");
    return *installedService;
}

void MessageService::install(MessageService *service) {
    installedService = service;
}

bool MessageService::isInstalled() {
    return installedService != nullptr;
}

} // namespace tvk::client
