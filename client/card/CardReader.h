#pragma once

#include <QString>
#include <QtGlobal>
#include <span>

namespace tvk::client {

// The card reader/writer library as the card operations call it: the calls, their
// arguments and the meanings of their answers. Calls block until the reader answers and may
// throw (CardReaderError) when the reader fails inside a call.
class CardReader {
public:
    // Port state set by checkic. One convention for every action: 1 the port opened, any
    // other value a port that did not.
    static constexpr int PortOpened = 1;
    static constexpr int PortFailed = 0;
    // Card state set by checkic.
    static constexpr int CardReady = 1;
    static constexpr int WrongCardType = 0;
    static constexpr int NoCard = -1;
    static constexpr int CardUnknown = -2; // the port did not open, so nothing is known

    // The answers of writeic.
    static constexpr int Written = 1;
    static constexpr int UnknownError = 0;
    static constexpr int WrongAccessCode = -1;
    static constexpr int CardNumberTooLong = -2;
    static constexpr int WriteFailed = -3;
    static constexpr int AccessCodeChangeFailed = -4;

    // The constants handed to every write: the points a written card starts with, its error
    // counter after a good write, and the version of the card image format.
    static constexpr int WrittenPoints = 0;
    static constexpr int WrittenErrorCounter = 0;
    static constexpr double WrittenFormatVersion = 1.000;

    virtual ~CardReader() = default;

    // Opens serial port `port` (0 for "串口1") and looks at the card in the reader. True when
    // port, reader and card are ready; the port and card states say what is missing.
    virtual bool checkic(int port, int &portState, int &cardState) = 0;

    // Reads the card in the reader the last checkic opened. classes: the decimal classes mask;
    // endDates: the sixteen class end dates and the card date, each followed by ",". False
    // when no card was read.
    virtual bool Readcard(QString &holderName, QString &cardNo, QString &classes, QString &areaNo,
                          QString &points, QString &endDates, quint8 &errorCounter) = 0;

    // Writes a card image to the card in the reader the last checkic opened. dayCodes: the
    // sixteen class end dates and the card date; writtenClasses and writtenDayCodes are set
    // to what went onto the card. Answers Written or one of the failures above.
    virtual int writeic(const QString &holderName, const QString &cardNo, const QString &cardCode,
                        const QString &cardDate, std::span<const int> dayCodes, int &writtenClasses,
                        int &writtenDayCodes, int points, int errorCounter,
                        double formatVersion) = 0;

    // The area number the reader is set up for.
    virtual int GetAddrNo() = 0;
};

} // namespace tvk::client
