#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tvk::client {

// What Readcard hands back, and the lines "读卡" lists for it.
struct CardReadout {
    QString holderName;
    QString cardNo;
    QString classes; // decimal mask: bit n-1 stands for class n
    QString areaNo;
    QString points;
    QString endDates; // items each followed by ","
    quint8 errorCounter = 0;

    // Name, card number, classes, area, points, one line per end date, error counter.
    QStringList lines() const;

    // The classes whose bits are set, in rising order: "5" gives "1,3", "0" gives "".
    static QString classList(const QString &classes);
    // The first sixteen items as "n类截至日期: " lines, any further one as "最后交费日期: ";
    // text after the last "," is not an item.
    static QStringList endDateLines(const QString &endDates);
};

} // namespace tvk::client
