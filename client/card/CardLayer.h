#pragma once

#include "TCardInfo.h"

#include <QString>
#include <memory>

namespace tvk::client {

class AppSettings;
class CardReader;

// The client's card layer for the whole run: the card data holder and the card reader/writer
// library (our own, over card image files in a reader folder per port; see docs/card.md).
class CardLayer {
public:
    // The reader folder and access code of the client's settings file (AppSettings).
    CardLayer();
    explicit CardLayer(const AppSettings &settings);
    // Another reader (tests, a reader folder chosen by the caller).
    CardLayer(std::unique_ptr<CardReader> reader, QString accessCode);
    ~CardLayer();

    TCardInfo &holder() { return m_holder; }
    CardReader &reader() { return *m_reader; }
    // The fixed access code the preparing screens put into the holder's CardCode.
    QString accessCode() const { return m_accessCode; }
    // The area number the reader is set up for (GetAddrNo), shown in the main window's
    // caption.
    int GetAddrNo();

private:
    TCardInfo m_holder;
    std::unique_ptr<CardReader> m_reader;
    QString m_accessCode;
};

} // namespace tvk::client
