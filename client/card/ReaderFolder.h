#pragma once

#include "CardImageFile.h"

#include <QList>
#include <QString>

namespace tvk::client {

// The folder that stands for the workstation's card reader/writer: one folder per serial
// port (port1 for "串口1", port2, ...; a missing folder is a port that does not open), each
// holding the card in the reader as card.json, and the reader's own settings file
// reader.ini with the area number it is set up for.
class ReaderFolder {
public:
    explicit ReaderFolder(QString path);
    QString path() const { return m_path; }

    // Serial ports count from 1, as the port list names them.
    QString portFolder(int port) const;
    bool hasPort(int port) const;
    // Makes the port's folder (a reader on that port); false when it cannot be made.
    bool connectPort(int port) const;
    // The ports whose folders exist, in rising order.
    QList<int> ports() const;
    CardImageFile card(int port) const;

    // [reader] AreaNo of reader.ini; 0 when it holds none.
    int areaNumber() const;
    bool setAreaNumber(int areaNumber) const;

private:
    QString settingsFile() const;

    QString m_path;
};

} // namespace tvk::client
