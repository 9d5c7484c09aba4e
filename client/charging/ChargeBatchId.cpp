/*
 * Builds the staging key from the card number and the computer name, reading the name from the
 * main window's status panel when there is one.
 */
#include "ChargeBatchId.h"

#include "ScreenContext.h"
#include "Workstation.h"

#include <QLabel>
#include <QWidget>

namespace tvk::client {

QString ChargeBatchId::of(qint64 cardNumber, const QString &computerName) {
    // For card 12345 and " PC-01 " the key is "12345PC-01"; longer keys lose their characters
    // beyond the 40th.
    return (QString::number(cardNumber) + computerName.trimmed()).left(MaxLength);
}

QString ChargeBatchId::computerName(const ScreenContext &context) {
    if (context.mainWindow) {
        if (const auto *panel =
                context.mainWindow->findChild<QLabel *>(QLatin1StringView(ComputerNamePanel)))
            return panel->text();
    }
    const QString host = Workstation::hostName();
    // "Unkown" is spelled as it is stored in keys.
    return host.isEmpty() ? QStringLiteral("Unkown") : host;
}

} // namespace tvk::client
