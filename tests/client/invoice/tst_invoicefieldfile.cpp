// The invoice field file as the charging screens write it and Printdirect reads it: the GBK
// bytes of each write compared with golden files kept beside this test (made with iconv from
// the texts they show), the keys a write leaves out kept, every other line of a shared file
// kept byte for byte, and the errors an operator sees.

#include "ClientError.h"
#include "InvoiceFieldFile.h"
#include "InvoiceTestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;
using namespace tvk::test;

using FieldTexts = InvoiceFieldFile::FieldTexts;

Q_DECLARE_METATYPE(FieldTexts)
Q_DECLARE_METATYPE(InvoiceContent)

namespace {

QByteArray golden(const QString &name) {
    QFile file(QStringLiteral(TVK_INVOICE_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    return file.readAll();
}

// The content as lines "key=text|label", so that a failed comparison shows both sides.
QStringList contentLines(const InvoiceContent &content) {
    QStringList lines;
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        if (const std::optional<InvoiceEntry> entry = content.entry(info.field))
            lines << info.key + '=' + entry->text + '|' + entry->label;
    }
    return lines;
}

} // namespace

class TestInvoiceFieldFile : public QObject {
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void writeRefused_data();
    void writeRefused();
    void read_data();
    void read();
    void readRefused_data();
    void readRefused();
    void currentDirectory();
};

void TestInvoiceFieldFile::write_data() {
    QTest::addColumn<QString>("before"); // golden file the folder holds first; empty: none
    QTest::addColumn<FieldTexts>("fields");
    QTest::addColumn<QString>("after");

    QTest::addRow("nine keys into a new file") << QString() << ViewingCharge << "nine-fields.ini";
    QTest::addRow("a second print keeps the keys it leaves out")
        << "nine-fields.ini"
        << FieldTexts{{InvoiceField::CardNo, "20018"},
                      {InvoiceField::ReceiptId, "20240316000001"},
                      {InvoiceField::Cash, "30"},
                      {InvoiceField::Date, "2024-03-16"}}
        << "second-print.ini";
    QTest::addRow("other sections, comments and keys kept")
        << "shared-before.ini" << ViewingCharge << "shared-after.ini";
    QTest::addRow("a last line without its line end")
        << "unterminated-before.ini" << FieldTexts{{InvoiceField::ReceiptId, "20240316000001"}}
        << "unterminated-after.ini";
}

void TestInvoiceFieldFile::write() {
    QFETCH(QString, before);
    QFETCH(FieldTexts, fields);
    QFETCH(QString, after);
    const QTemporaryDir dir;
    const QString path = dir.filePath(InvoiceFieldFile::FileName);
    if (!before.isEmpty())
        writeBytes(path, golden(before));

    InvoiceFieldFile(path).write(fields);

    QCOMPARE(contentsOf(path), golden(after));
}

void TestInvoiceFieldFile::writeRefused_data() {
    QTest::addColumn<QString>("folder"); // below the temporary folder
    QTest::addColumn<FieldTexts>("fields");
    QTest::addColumn<QString>("message"); // %1: the file's path

    QTest::addRow("a character GBK lacks")
        << QString() << FieldTexts{{InvoiceField::CardNo, "20019"}, {InvoiceField::Name, "Kim 김"}}
        << "用户姓名“Kim 김”含有GBK编码无法表示的字符，无法写入发票。";
    QTest::addRow("an emoji") << QString() << FieldTexts{{InvoiceField::Address, "东路😀"}}
                              << "地址“东路😀”含有GBK编码无法表示的字符，无法写入发票。";
    QTest::addRow("a folder that does not exist")
        << "missing" << FieldTexts{{InvoiceField::CardNo, "20019"}} << "无法写入发票数据文件：%1";
}

// Nothing of a refused write reaches the file, not even the fields before the refused one.
void TestInvoiceFieldFile::writeRefused() {
    QFETCH(QString, folder);
    QFETCH(FieldTexts, fields);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    const QString path = QDir(dir.filePath(folder)).filePath(InvoiceFieldFile::FileName);
    if (folder.isEmpty())
        writeBytes(path, golden("nine-fields.ini"));

    try {
        InvoiceFieldFile(path).write(fields);
        QFAIL("the write was not refused");
    } catch (const ClientError &error) {
        QCOMPARE(error.message(), QString(message).replace("%1", path));
    }
    QCOMPARE(contentsOf(path), folder.isEmpty() ? golden("nine-fields.ini") : QByteArray());
}

void TestInvoiceFieldFile::read_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<InvoiceContent>("expected");

    InvoiceContent all;
    for (const auto &[field, text] : ViewingCharge)
        all.set(field, {text, InvoiceFields::of(field).label});
    QTest::addRow("the nine fields") << golden("nine-fields.ini") << all;

    InvoiceContent some;
    some.set(InvoiceField::Address, {"A座;3楼", "地址"});
    some.set(InvoiceField::Cash, {"12", ""});
    some.set(InvoiceField::CardNo, {"7", "卡"});
    QTest::addRow("semicolons in the text, no label, keys in any case, trimmed, quoted")
        << QByteArray("[Other]\r\nPfCash=99;x\r\n[CONTENT]\r\npfaddr = A\xd7\xf9;3\xc2\xa5;"
                      "\xb5\xd8\xd6\xb7  \r\nPFCASH=12\r\nPfCardno=\"7;\xbf\xa8\"\r\n")
        << some;
}

void TestInvoiceFieldFile::read() {
    QFETCH(QByteArray, bytes);
    QFETCH(InvoiceContent, expected);
    const QTemporaryDir dir;
    const QString path = dir.filePath(InvoiceFieldFile::FileName);
    writeBytes(path, bytes);

    QCOMPARE(contentLines(InvoiceFieldFile(path).read()), contentLines(expected));
}

void TestInvoiceFieldFile::readRefused_data() {
    QTest::addColumn<std::optional<QByteArray>>("bytes"); // nullopt: no file
    QTest::addColumn<QString>("message");                 // %1: the file's path

    QTest::addRow("no file") << std::optional<QByteArray>() << "找不到发票数据文件：%1";
    QTest::addRow("no section content") << std::optional<QByteArray>("[setup]\r\nPfCardno=1;x\r\n")
                                        << "发票数据文件中没有发票内容：%1";
    QTest::addRow("a value cut inside a character")
        << std::optional<QByteArray>("[content]\r\nPfCardno=1;\xd3\r\n")
        << "发票数据文件不是GBK编码：%1";
}

void TestInvoiceFieldFile::readRefused() {
    QFETCH(std::optional<QByteArray>, bytes);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    const QString path = dir.filePath(InvoiceFieldFile::FileName);
    if (bytes)
        writeBytes(path, *bytes);

    try {
        InvoiceFieldFile(path).read();
        QFAIL("the file was read");
    } catch (const ClientError &error) {
        QCOMPARE(error.message(), message.arg(path));
    }
}

// Each workstation, each program started in its own folder, has its own file: the one in
// the current directory at the time of the write.
void TestInvoiceFieldFile::currentDirectory() {
    const QTemporaryDir first;
    const QTemporaryDir second;
    const QString home = QDir::currentPath();

    QVERIFY(QDir::setCurrent(first.path()));
    InvoiceFieldFile().write(ViewingCharge);
    QVERIFY(QDir::setCurrent(second.path()));
    InvoiceFieldFile().write({{InvoiceField::CardNo, "20018"}});
    QVERIFY(QDir::setCurrent(home));

    QCOMPARE(contentsOf(QDir(first.path()).filePath("Printpfile.ini")), golden("nine-fields.ini"));
    QCOMPARE(contentLines(InvoiceFieldFile(QDir(second.path()).filePath("Printpfile.ini")).read()),
             QStringList{"PfCardno=20018|用户卡号"});
}

QTEST_GUILESS_MAIN(TestInvoiceFieldFile)
#include "tst_invoicefieldfile.moc"
