#pragma once

#include <QtGlobal>

namespace tvk::client {

class TDataModule12;

// For the pictures of scripts/screenshots: the subscriber becomes the current one
// (CDSUserinfo) and the fee table stands on its type's row, as the screens that embed the
// class trees arrange before they fill them. False when the subscriber or its fee row is
// missing.
bool showPictureSubscriber(TDataModule12 &data, qint64 cardNumber);

} // namespace tvk::client
