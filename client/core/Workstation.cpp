/*
 * Reports the local machine through Qt's network classes: localAddress scans the interfaces in the
 * order Qt lists them, and hostName asks QHostInfo.
 */
#include "Workstation.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace tvk::client {

QString Workstation::localAddress() {
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        // Down and loopback interfaces are skipped, and only IPv4 entries are taken, so an IPv6
        // address is never returned.
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString Workstation::hostName() {
    return QHostInfo::localHostName();
}

} // namespace tvk::client
