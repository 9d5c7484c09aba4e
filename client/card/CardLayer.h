#pragma once

#include "TCardInfo.h"

#include <QString>
#include <memory>

namespace tvk::client {

class CardReader;

// The client's card layer for the whole run: the card data holder and the card reader/writer
// library (our own, over card image files in a reader folder per port; see docs/card.md).
class CardLayer {
public:
    CardLayer();
    ~CardLayer();
    TCardInfo &holder() { return m_holder; }
    CardReader &reader() { return *m_reader; }
    // The area number the reader is set up for (GetAddrNo), shown in the main window's
    // caption.
    int GetAddrNo();

private:
    TCardInfo m_holder;
    std::unique_ptr<CardReader> m_reader;
};

} // namespace tvk::client
