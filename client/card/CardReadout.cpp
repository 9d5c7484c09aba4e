/*
 * Turns the raw strings of a Readcard answer into the lines shown for a read card. The class list
 * and end dates are parsed from the strings at display time.
 */
#include "CardReadout.h"

namespace tvk::client {

namespace {

constexpr int ClassLines = 16;
constexpr int MaskBits = 32;

} // namespace

QStringList CardReadout::lines() const {
    QStringList shown{
        QStringLiteral("用户姓名: ") + holderName,
        QStringLiteral("用户卡号: ") + cardNo,
        QStringLiteral("在收视类: ") + classList(classes),
        QStringLiteral("地区编号: ") + areaNo,
        QStringLiteral("充值点数: ") + points,
    };
    shown << endDateLines(endDates);
    shown << QStringLiteral("错误计数器: ") + QString::number(errorCounter);
    return shown;
}

QString CardReadout::classList(const QString &classes) {
    // Text that is not an unsigned number gives 0, so no classes are listed. All 32 bits are
    // checked, so bits above class 16 are listed too.
    const quint32 mask = classes.trimmed().toUInt();
    QStringList numbers;
    for (int bit = 0; bit < MaskBits; ++bit) {
        if (mask & (quint32(1) << bit))
            numbers << QString::number(bit + 1);
    }
    return numbers.join(QLatin1Char(','));
}

QStringList CardReadout::endDateLines(const QString &endDates) {
    // Text after the last comma is dropped: "a,b,c" gives items a and b, and a string with no
    // comma gives no lines.
    const qsizetype lastComma = endDates.lastIndexOf(QLatin1Char(','));
    if (lastComma < 0)
        return {};
    const QStringList items = endDates.left(lastComma).split(QLatin1Char(','));
    QStringList shown;
    for (qsizetype index = 0; index < items.size(); ++index) {
        // Items from index 16 on get the last-payment label; with seventeen items, the
        // seventeenth, the card date, is the only one labeled this way.
        shown << (index < ClassLines
                      ? QStringLiteral("%1类截至日期: %2").arg(index + 1).arg(items[index])
                      : QStringLiteral("最后交费日期: ") + items[index]);
    }
    return shown;
}

} // namespace tvk::client
