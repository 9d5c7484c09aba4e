#pragma once

#include "CardReader.h"
#include "CardReaderError.h"

#include <functional>

namespace tvk::client {

// A card reader that answers what the test sets, for the answers no card image produces
// (every write result, errors inside the calls), and that lets a test look at the client
// while a call runs.
class ScriptedCardReader : public CardReader {
public:
    enum class Failing { Nothing, Check, Read, Write };

    int portState = PortOpened;
    int cardState = CardReady;
    int writeAnswer = Written;
    Failing failing = Failing::Nothing;
    // Runs inside every call, before it answers.
    std::function<void(const char *call)> duringCall;
    int writes = 0;

    bool checkic(int, int &port, int &card) override {
        called("checkic", Failing::Check);
        port = portState;
        card = cardState;
        return portState == PortOpened && cardState == CardReady;
    }

    bool Readcard(QString &holderName, QString &cardNo, QString &classes, QString &areaNo,
                  QString &points, QString &endDates, quint8 &errorCounter) override {
        called("Readcard", Failing::Read);
        holderName = QStringLiteral("王五");
        cardNo = QStringLiteral("10003");
        classes = QStringLiteral("1");
        areaNo = QStringLiteral("2");
        points = QStringLiteral("0");
        endDates = QStringLiteral("2005-12-31,2005-06-08,");
        errorCounter = 0;
        return true;
    }

    int writeic(const QString &, const QString &, const QString &, const QString &,
                std::span<const int>, int &, int &, int, int, double) override {
        called("writeic", Failing::Write);
        ++writes;
        return writeAnswer;
    }

    int GetAddrNo() override { return 2; }

private:
    void called(const char *call, Failing failsHere) {
        if (duringCall)
            duringCall(call);
        if (failing == failsHere)
            throw CardReaderError(QStringLiteral("the reader stopped answering"));
    }
};

} // namespace tvk::client
