#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

namespace tvk::client {

// The US English texts of the client, when a site puts them beside the program: a Qt
// translation file named after the program, "<program>_en_US.qm" or failing that
// "<program>_en.qm" (tvk-client_en.qm). Installed, it changes every window and message
// text looked up after it; without it the client speaks Chinese. Uninstalled when this
// object goes.
class EnglishTranslation {
public:
    EnglishTranslation();
    ~EnglishTranslation();
    EnglishTranslation(const EnglishTranslation &) = delete;
    EnglishTranslation &operator=(const EnglishTranslation &) = delete;

    // Looks beside the program at programPath; true when a file was found and installed.
    bool installBeside(const QString &programPath);
    bool isInstalled() const { return m_installed; }
    // The file installed; empty when none.
    QString filePath() const;

    // The names looked for beside the program, in order.
    static QStringList candidateFiles(const QString &programPath);

private:
    std::unique_ptr<QTranslator> m_translator;
    bool m_installed = false;
};

} // namespace tvk::client
