/*
 * Loads the first translation file found beside the program into an owned translator and installs
 * it for the whole application, once, undoing that when destroyed.
 */
#include "EnglishTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tvk::client {

EnglishTranslation::EnglishTranslation()
    : m_translator(std::make_unique<QTranslator>()) {}

EnglishTranslation::~EnglishTranslation() {
    // Only a translator this object installed is removed.
    if (m_installed)
        QCoreApplication::removeTranslator(m_translator.get());
}

QStringList EnglishTranslation::candidateFiles(const QString &programPath) {
    const QFileInfo program(programPath);
    const QString stem = program.absolutePath() + QLatin1Char('/') + program.completeBaseName();
    return {stem + QStringLiteral("_en_US.qm"), stem + QStringLiteral("_en.qm")};
}

bool EnglishTranslation::installBeside(const QString &programPath) {
    // A second call keeps the installed file.
    if (m_installed)
        return true;
    for (const QString &file : candidateFiles(programPath)) {
        // The first file that exists and loads decides; later candidates are not tried even if
        // installing fails.
        if (QFileInfo::exists(file) && m_translator->load(file)) {
            m_installed = QCoreApplication::installTranslator(m_translator.get());
            return m_installed;
        }
    }
    return false;
}

QString EnglishTranslation::filePath() const {
    return m_installed ? m_translator->filePath() : QString();
}

} // namespace tvk::client
