/*
 * Owns the card data holder, the reader and the access code for one run. The settings constructors
 * build a folder reader and read the access code from the card settings of the application's
 * settings file. The third constructor takes any reader and code.
 */
#include "CardLayer.h"

#include "AppSettings.h"
#include "CardSettings.h"
#include "FolderCardReader.h"

namespace tvk::client {

CardLayer::CardLayer()
    : CardLayer(AppSettings()) {}

CardLayer::CardLayer(const AppSettings &settings) {
    const CardSettings cardSettings(settings.filePath());
    m_reader = std::make_unique<FolderCardReader>(ReaderFolder(cardSettings.readerFolder()));
    m_accessCode = cardSettings.accessCode();
}

CardLayer::CardLayer(std::unique_ptr<CardReader> reader, QString accessCode)
    : m_reader(std::move(reader))
    , m_accessCode(std::move(accessCode)) {}

CardLayer::~CardLayer() = default;

int CardLayer::GetAddrNo() {
    return m_reader->GetAddrNo();
}

} // namespace tvk::client
