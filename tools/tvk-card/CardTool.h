#pragma once

#include "CardImageFile.h"
#include "ReaderFolder.h"

#include <QTextStream>

namespace tvk::client {

// What tvk-card does with a reader folder: put a card into a port's slot, take it out, show
// it, list the ports, set the reader's area number. Each command writes what it did to out,
// what went wrong to err, and answers the program's exit code (0 done, 1 refused).
class CardTool {
public:
    CardTool(ReaderFolder folder, QTextStream &out, QTextStream &err);

    int insertBlank(int port, const QString &accessCode);
    int insertWrongType(int port);
    int eject(int port);
    int show(int port);
    int list();
    int setArea(int areaNumber);

private:
    int insert(int port, const CardImage &card, const QString &what);
    void showCard(const CardImage &card);
    // One line: what the slot holds.
    static QString summary(const CardImageFile::Reading &reading);
    int refuse(const QString &message);

    ReaderFolder m_folder;
    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace tvk::client
