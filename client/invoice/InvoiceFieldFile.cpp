/*
 * Turns a list of field texts into GBK "text;label" values in the content section of the field
 * file, and reads that section back into InvoiceContent. A write loads the existing file through
 * IniDocument, sets only the named keys, and replaces the file whole. A read walks the field table
 * in order, decodes each value it finds, and fails on the first value that is not GBK or when no
 * field is present at all.
 */
#include "InvoiceFieldFile.h"

#include "ClientError.h"
#include "GbkCodec.h"
#include "IniDocument.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tvk::client {

const QString InvoiceFieldFile::FileName = QStringLiteral("Printpfile.ini");
const QString InvoiceFieldFile::Section = QStringLiteral("content");

namespace {

// The label comes from the field table, not from the caller.
QByteArray storedValue(const InvoiceFieldInfo &info, const QString &text) {
    const std::optional<QByteArray> bytes =
        GbkCodec::encode(InvoiceEntry{text, info.label}.stored());
    if (!bytes) {
        throw ClientError(QStringLiteral("%1“%2”含有GBK编码无法表示的字符，无法写入发票。")
                              .arg(info.label, text));
    }
    return *bytes;
}

} // namespace

InvoiceFieldFile::InvoiceFieldFile()
    : InvoiceFieldFile(QDir::current().filePath(FileName)) {}

InvoiceFieldFile::InvoiceFieldFile(QString filePath)
    : m_filePath(std::move(filePath)) {}

void InvoiceFieldFile::write(const FieldTexts &fields) const {
    // When the file exists its bytes are loaded, so other keys, sections and comment lines survive
    // the write. When it is missing, the write starts from an empty document.
    IniDocument document(QFile::exists(m_filePath) ? readBytes() : QByteArray());
    const QByteArray section = Section.toLatin1();
    // Every value is encoded before the file is opened, so a GBK failure throws while the file is
    // still untouched. If a field is listed twice, the later text wins.
    for (const auto &[field, text] : fields) {
        const InvoiceFieldInfo &info = InvoiceFields::of(field);
        document.setValue(section, info.key.toLatin1(), storedValue(info, text));
    }
    // Written whole into a new file that then takes the old one's place, so that a full disk
    // or a crash never leaves half an invoice behind.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(document.toBytes()) < 0 || !file.commit())
        throw ClientError(QStringLiteral("无法写入发票数据文件：%1").arg(m_filePath));
}

InvoiceContent InvoiceFieldFile::read() const {
    // The missing file is checked first so that it gets its own message rather than the read
    // error.
    if (!QFile::exists(m_filePath))
        throw ClientError(QStringLiteral("找不到发票数据文件：%1").arg(m_filePath));
    const IniDocument document(readBytes());
    const QByteArray section = Section.toLatin1();
    InvoiceContent content;
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        const std::optional<QByteArray> stored = document.value(section, info.key.toLatin1());
        if (!stored)
            continue;
        const std::optional<QString> value = GbkCodec::decode(*stored);
        // One value that does not decode fails the whole read.
        if (!value)
            throw ClientError(QStringLiteral("发票数据文件不是GBK编码：%1").arg(m_filePath));
        content.set(info.field, InvoiceEntry::fromStored(*value));
    }
    // For example, a file without the content section, or with only unknown keys, ends here.
    if (content.isEmpty())
        throw ClientError(QStringLiteral("发票数据文件中没有发票内容：%1").arg(m_filePath));
    return content;
}

QByteArray InvoiceFieldFile::readBytes() const {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw ClientError(QStringLiteral("无法读取发票数据文件：%1").arg(m_filePath));
    return file.readAll();
}

} // namespace tvk::client
