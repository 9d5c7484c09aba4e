#pragma once

#include "InvoiceContent.h"
#include "InvoiceFields.h"

#include <QList>
#include <QString>
#include <utility>

namespace tvk::client {

// The invoice field file: how the charging screens hand an invoice to Printdirect. An INI
// file named Printpfile.ini in the process's current directory, in GBK, with one section
// "content" holding the nine fields as "text;label":
//
// [content]
// PfCardno=1001;用户卡号
// PfReceipid=20050608000001;发票编号
// ...
//
// A write replaces the keys it names and keeps every other key, section and line of the
// file, so fields a caller leaves out keep what an earlier invoice put there. The file is
// never emptied or removed.
class InvoiceFieldFile {
public:
    static const QString FileName;
    static const QString Section;

    using FieldTexts = QList<std::pair<InvoiceField, QString>>;

    // The file in the current directory as it is now: two workstations, or two programs
    // started in different folders, each use their own.
    InvoiceFieldFile();
    explicit InvoiceFieldFile(QString filePath);

    const QString &filePath() const { return m_filePath; }

    // Writes each field as its text, ";" and its label, in the order given, creating the file
    // and the section when missing. Throws ClientError, leaving the file as it was, when a
    // text holds a character GBK lacks or the file cannot be read or written.
    void write(const FieldTexts &fields) const;

    // The fields the section holds. Throws ClientError when the file is missing, cannot be
    // read, is not GBK text, or holds none of the fields.
    InvoiceContent read() const;

private:
    QByteArray readBytes() const;

    QString m_filePath;
};

} // namespace tvk::client
