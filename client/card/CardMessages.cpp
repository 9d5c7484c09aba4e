/*
 * Maps reader states and write answers to fixed message texts. checkFailed tests the port state
 * and the card state separately, so it gives zero, one or two lines. For example, a port that
 * failed with CardUnknown gives only the port line, and PortOpened with CardReady gives none.
 * writeResult gives empty text for no answer and for codes outside its table.
 */
#include "CardMessages.h"

#include "CardReader.h"

namespace tvk::client {

QString CardMessages::ready() {
    return QStringLiteral("串口及设备连接成功！");
}

QStringList CardMessages::checkFailed(int portState, int cardState) {
    QStringList lines;
    if (portState != CardReader::PortOpened)
        lines << QStringLiteral("串口连接失败！");
    if (cardState == CardReader::NoCard)
        lines << QStringLiteral("串口连接成功，但未插卡！");
    if (cardState == CardReader::WrongCardType)
        lines << QStringLiteral("串口连接成功，但卡类型错误！");
    return lines;
}

QString CardMessages::writeResult(std::optional<int> result) {
    if (!result)
        return {};
    switch (*result) {
    case CardReader::Written:
        return QStringLiteral("写卡成功！");
    case CardReader::UnknownError:
        return QStringLiteral("写卡失败,出现未知错误！");
    case CardReader::WrongAccessCode:
        return QStringLiteral("写卡失败,密码有误！");
    case CardReader::CardNumberTooLong:
        return QStringLiteral("写卡失败,ID长度>8！");
    case CardReader::WriteFailed:
        return QStringLiteral("写卡失败,写卡过程出错！");
    case CardReader::AccessCodeChangeFailed:
        return QStringLiteral("写卡失败,修改密码出错！");
    default:
        return {};
    }
}

} // namespace tvk::client
