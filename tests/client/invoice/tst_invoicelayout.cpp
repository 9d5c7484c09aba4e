// The saved invoice layout: written and read back equal, what a hand-edited or foreign file
// turns into, and where the settings file says the layout and the PDF files go.

#include "AppSettings.h"
#include "ClientError.h"
#include "InvoiceLayout.h"
#include "InvoiceSettings.h"
#include "InvoiceTestData.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;
using namespace tvk::test;

// Lets InvoiceLayout values stand in QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(InvoiceLayout)

namespace {

// Changes the page size and two placements away from the standard, so a round trip shows those
// values are saved, not just restored as defaults. The address's top of 101.5 equals the page
// height, an edge value.
InvoiceLayout changedEverywhere() {
    InvoiceLayout layout = InvoiceLayout::standard();
    layout.setPageSize(QSizeF(180.5, 101.5));
    // The braced values follow the order of FieldPlacement's members; the row names the page,
    // position, family, size, weight and label as changed.
    layout.setPlacement(InvoiceField::CardNo, {33.5, 7.5, "AR PL UMing CN", 12.5, true, false});
    layout.setPlacement(InvoiceField::Address, {0, 101.5, "Noto Serif CJK SC", 4, false, true});
    return layout;
}

} // namespace

class TestInvoiceLayout : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void load_data();
    void load();
    void loadRefused_data();
    void loadRefused();
    void settings_data();
    void settings();
};

void TestInvoiceLayout::roundTrip_data() {
    QTest::addColumn<InvoiceLayout>("layout");
    QTest::addRow("standard") << InvoiceLayout::standard();
    QTest::addRow("page, position, family, size, weight and label changed") << changedEverywhere();
}

// The "designs" folder does not exist beforehand, so the round trip also shows that `save` creates
// it.
void TestInvoiceLayout::roundTrip() {
    QFETCH(InvoiceLayout, layout);
    const QTemporaryDir dir;
    const QString path = dir.filePath("designs/invoice-layout.json"); // the folder is made

    layout.save(path);

    // `layoutLines` shows the difference when the two layouts differ; the `==` check then catches
    // anything those lines leave out.
    QCOMPARE(layoutLines(InvoiceLayout::load(path)), layoutLines(layout));
    QVERIFY(InvoiceLayout::load(path) == layout);
}

void TestInvoiceLayout::load_data() {
    QTest::addColumn<std::optional<QByteArray>>("json"); // nullopt: no file
    QTest::addColumn<InvoiceLayout>("expected");

    const InvoiceLayout standard = InvoiceLayout::standard();
    // A missing file is not an error: the standard layout comes back.
    QTest::addRow("no file: nothing designed yet") << std::optional<QByteArray>() << standard;

    // The JSON sets only the width and two of the name's values; the height and every other value
    // stay standard, and the key "PfUnknown" is ignored.
    InvoiceLayout partial = standard;
    partial.setPageSize(QSizeF(200, standard.pageSize().height()));
    FieldPlacement name = standard.placement(InvoiceField::Name);
    name.top = 40;
    name.bold = true;
    partial.setPlacement(InvoiceField::Name, name);
    QTest::addRow("what the file leaves out stays standard")
        << std::optional<QByteArray>(R"({"format": "tvk-invoice-layout", "version": 1,
            "page": {"width": 200},
            "fields": {"Pfname": {"top": 40, "bold": true}, "PfUnknown": {"top": 1}}})")
        << partial;

    // Width 5000 becomes 420, height 1 becomes 50, left -10 becomes 0, top 80 becomes 50 (the
    // clamped page height) and size 300 becomes 72. The empty font keeps the standard family.
    InvoiceLayout clamped = standard;
    clamped.setPageSize(QSizeF(420, 50));
    FieldPlacement cash = standard.placement(InvoiceField::Cash);
    cash.left = 0;
    cash.top = 50;
    cash.pointSize = 72;
    clamped.setPlacement(InvoiceField::Cash, cash);
    QTest::addRow("numbers out of range moved into it")
        << std::optional<QByteArray>(R"({"format": "tvk-invoice-layout", "version": 1,
            "page": {"width": 5000, "height": 1},
            "fields": {"PfCash": {"left": -10, "top": 80, "size": 300, "font": ""}}})")
        << clamped;
}

void TestInvoiceLayout::load() {
    QFETCH(std::optional<QByteArray>, json);
    QFETCH(InvoiceLayout, expected);
    const QTemporaryDir dir;
    const QString path = dir.filePath("invoice-layout.json");
    // With no JSON, no file is written, which exercises the missing-file case.
    if (json)
        writeBytes(path, *json);

    QCOMPARE(layoutLines(InvoiceLayout::load(path)), layoutLines(expected));
}

// Broken JSON, JSON without the format marker and an unknown version all give the same message.
void TestInvoiceLayout::loadRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message"); // %1: the file's path

    const QString wrongFormat = QStringLiteral("发票布局文件格式不对：%1");
    QTest::addRow("not JSON") << QByteArray("{\"format\": ") << wrongFormat;
    QTest::addRow("another program's JSON")
        << QByteArray(R"({"page": {"width": 100}})") << wrongFormat;
    QTest::addRow("a later version")
        << QByteArray(R"({"format": "tvk-invoice-layout", "version": 2})") << wrongFormat;
}

void TestInvoiceLayout::loadRefused() {
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    const QString path = dir.filePath("invoice-layout.json");
    writeBytes(path, json);

    try {
        InvoiceLayout::load(path);
        QFAIL("the layout was loaded");
    } catch (const ClientError &error) {
        QCOMPARE(error.message(), message.arg(path));
    }
}

// The expected texts hold placeholders because the temporary folder and the user's data folder are
// known only when the test runs.
void TestInvoiceLayout::settings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("layoutFile"); // %1: the settings file's folder
    QTest::addColumn<QString>("pdfFolder");  // %1 as above, %2: the user's data folder

    // With no [invoice] section, the layout sits beside the settings file and PDFs go under the
    // user's data folder in tvk/invoices.
    QTest::addRow("nothing set") << QByteArray("[TVKServerIP]\nPort=211\n")
                                 << "%1/invoice-layout.json"
                                 << "%2/tvk/invoices";
    QTest::addRow("absolute paths")
        << QByteArray("[invoice]\nLayout=/srv/tvk/layout.json\nPdfFolder=/srv/invoices\n")
        << "/srv/tvk/layout.json"
        << "/srv/invoices";
    // Relative paths resolve against the settings file's folder, not the current directory.
    QTest::addRow("paths relative to the settings file")
        << QByteArray("[invoice]\nLayout=forms/a.json\nPdfFolder=out\n") << "%1/forms/a.json"
        << "%1/out";
}

void TestInvoiceLayout::settings() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, layoutFile);
    QFETCH(QString, pdfFolder);
    const QTemporaryDir dir;
    writeBytes(dir.filePath("tvk.ini"), ini);
    const AppSettings appSettings(dir.filePath("tvk.ini"));
    // The expected PDF folder is built from the same standard location the default uses.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);

    const InvoiceSettings settings(appSettings);

    QCOMPARE(settings.layoutFile(), QString(layoutFile).replace("%1", dir.path()));
    QCOMPARE(settings.pdfFolder(),
             QString(pdfFolder).replace("%1", dir.path()).replace("%2", dataFolder));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestInvoiceLayout)
#include "tst_invoicelayout.moc"
