// The custom service charging as the main window opens it, end to end against a real demo
// server: the receipt, the log entry, the invoice field file and the printed invoice (a PDF:
// no printer is installed); a charge refused before anything is sent or booked; a failure
// after the booking; the cancellation tab; the screenshots.
#include "AccountFixture.h"
#include "FeeCommands.h"
#include "FeeScreenshots.h"
#include "InvoiceFieldFile.h"
#include "InvoicePrinter.h"
#include "ScreenDriving.h"
#include "SqlLiteral.h"
#include "TFrame18.h"
#include "TFrame23.h"
#include "TvkApplication.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// The field that holds each service item's number in CDSservice; chooseItem matches rows on it and
// the receipt's charge type is expected to equal it.
const QString NumberField = QStringLiteral("serid");

// Used both for the settings file and to put a plain file where the PDF folder should be; the file
// is closed when it goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Every test works in a folder of its own: the settings file (TVK_CONFIG) names the PDF
// folder beside it, and the current directory, where the field file goes, is "counter".
class TestServiceCharge : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init changes the current directory, so m_home holds the
    // directory the test started in.
    void initTestCase();
    void init();
    void cleanup();

    void charge_data();
    void charge();
    void refusedCharge_data();
    void refusedCharge();
    void failureAfterBooking_data();
    void failureAfterBooking();
    void cancellation_data();
    void cancellation();
    void cancellationTabFollowsTheSubscriber();
    void exitClosesTheScreen();
    void screenshotsSaveNothing();

private:
    // A path inside this test's own temporary folder.
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    TFrame23 *open();
    // Types the card number into the embedded subscriber panel and presses its search button, as
    // an operator would.
    void lookUp(qint64 cardNumber);
    void chooseItem(qint64 number);
    void chargeItem(qint64 number);
    // A subscriber with viewing receipts and no custom service receipt.
    qint64 plainSubscriber();
    // Only receipts still in force (logout = 0) and not for viewing time (chargetype <> 0), one id
    // per entry, in id order.
    QStringList serviceReceiptsOnServer(qint64 cardNumber);
    // The receipt ids the client's receipt set holds, trimmed of blank padding and sorted so they
    // compare with the server's list.
    QStringList listedReceipts() const;
    // The default condition matches every row, so count(table) is the table's size.
    qint64 count(const QString &table, const QString &condition = QStringLiteral("1=1")) {
        return m_fixture->count(table, condition);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AccountFixture> m_fixture;
    TFrame23 *m_screen = nullptr;
    QString m_home;
};

void TestServiceCharge::initTestCase() {
    m_home = QDir::currentPath();
    // No printer, whatever the machine has: every invoice becomes a PDF file.
    InvoicePrinter::installLookup([] { return QPrinterInfo(); });
}

// The order matters: the settings file and TVK_CONFIG exist and the current directory is counter
// before the fixture starts, so the relative PdfFolder resolves beside tvk.ini and the field file
// lands in counter.
void TestServiceCharge::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(path("counter")));
    writeFile(path("tvk.ini"), "[invoice]\nPdfFolder=invoices\n");
    qputenv("TVK_CONFIG", path("tvk.ini").toLocal8Bit());
    QVERIFY(QDir::setCurrent(path("counter")));
    m_fixture = std::make_unique<AccountFixture>();
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

// The original directory is restored before the temporary folder is removed, so the process never
// stands in a deleted directory and the next test starts from m_home.
void TestServiceCharge::cleanup() {
    m_screen = nullptr;
    m_fixture.reset();
    QDir::setCurrent(m_home);
    qunsetenv("TVK_CONFIG");
    m_dir.reset();
}

TFrame23 *TestServiceCharge::open() {
    m_screen = openScreen<TFrame23>(*m_fixture, serviceChargeCommand());
    return m_screen;
}

void TestServiceCharge::lookUp(qint64 cardNumber) {
    m_screen->Frame181->cxTE_CardNo->setText(QString::number(cardNumber));
    AccountFixture::click(m_screen->Frame181->cxButton1);
}

// Finds the grid row whose serid equals the item number and clicks its items cell; the following
// check proves the click moved the set's cursor to that item. Fails the test when no row carries
// the number.
void TestServiceCharge::chooseItem(qint64 number) {
    const ClientDataSet &items = *m_fixture->data().CDSservice;
    const int field = items.fieldIndex(NumberField);
    for (int row = 0; row < items.recordCount(); ++row) {
        if (items.valueAt(row, field) == Value::integer(number)) {
            clickCell(m_screen->DBGrid1, row, QStringLiteral("items"));
            QCOMPARE(items.value(NumberField), Value::integer(number));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("item %1 is not offered").arg(number)));
}

void TestServiceCharge::chargeItem(qint64 number) {
    chooseItem(number);
    // cxButton1 is the charge button; its result is read from the server, the prompts and the
    // hint.
    AccountFixture::click(m_screen->cxButton1);
}

// min() over no rows yields null, mapped to 0, which callers reject with cardNumber > 0.
qint64 TestServiceCharge::plainSubscriber() {
    const Value found = m_fixture->scalar(
        QStringLiteral("select min(cardno) from receiptreg where chargetype = 0 and cardno not in "
                       "(select cardno from receiptreg where chargetype <> 0)"));
    return found.isNull() ? 0 : found.asInteger();
}

QStringList TestServiceCharge::serviceReceiptsOnServer(qint64 cardNumber) {
    const QString rows = m_fixture->rows(
        QStringLiteral("select receiptid from receiptreg where cardno = %1 and chargetype <> 0 "
                       "and logout = 0 order by receiptid")
            .arg(cardNumber));
    // Splitting an empty string would give one empty id, so no rows must become an empty list.
    return rows.isEmpty() ? QStringList() : rows.split(u'\n');
}

QStringList TestServiceCharge::listedReceipts() const {
    const ClientDataSet &receipts = *m_fixture->data().CDSreceiptreg;
    const int field = receipts.fieldIndex(QStringLiteral("receiptid"));
    QStringList listed;
    for (int row = 0; row < receipts.recordCount(); ++row)
        listed << receipts.valueAt(row, field).asText().trimmed();
    listed.sort();
    return listed;
}

// The receipt's type is the item's number; the item's name is trimmed in the receipt, the log
// and the invoice; the fee is written as its shortest number and in capitals.
void TestServiceCharge::charge_data() {
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<qint64>("item");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("capitals");

    // Item 2 costs 30, written as its shortest number 30 with no decimals.
    QTest::addRow("补卡费, printed") << QString() << qint64(2) << true << "补卡费"
                                     << "30"
                                     << "叁拾零元零角零分";
    QTest::addRow("安装费, not printed") << QString() << qint64(6) << false << "安装费"
                                         << "120"
                                         << "壹佰贰拾零元零角零分";
    // The update gives item 3 a fee with a fraction and a name padded by blanks, so the expected
    // name is trimmed and the cash shows as 12.5.
    QTest::addRow("a fee with jiao, a name with blanks")
        << "update service set rate = 12.5, items = '  开通费  ' where serid = 3" << qint64(3)
        << true << "开通费"
        << "12.5"
        << "壹拾贰元伍角零分";
}

void TestServiceCharge::charge() {
    QFETCH(QString, behindTheScreen);
    QFETCH(qint64, item);
    QFETCH(bool, print);
    QFETCH(QString, name);
    QFETCH(QString, cash);
    QFETCH(QString, capitals);
    if (!behindTheScreen.isEmpty())
        m_fixture->execute(behindTheScreen);
    const qint64 cardNumber = plainSubscriber();
    QVERIFY(cardNumber > 0);
    QVERIFY(open());
    lookUp(cardNumber);
    // The print box starts checked; the row's print value then decides whether a PDF must appear.
    QVERIFY(m_screen->CheckBox1->isChecked());
    m_screen->CheckBox1->setChecked(print);

    chargeItem(item);

    // A good charge shows no prompt of any kind.
    QCOMPARE(m_fixture->messages.texts(), QStringList());
    QCOMPARE(m_screen->StaText_hint->text(), TFrame23::chargedHint());
    // The subscriber had no service receipt before, so exactly one now exists and its id drives
    // the rest of the checks.
    const QStringList receipts = serviceReceiptsOnServer(cardNumber);
    QCOMPARE(receipts.size(), 1);
    const QString receiptId = receipts.first();
    // One tab-separated row: card, charge type equal to the item number, the fee, the operator
    // admin, the trimmed name as remark, and logout 0.
    QCOMPARE(m_fixture->rows(QStringLiteral("select cardno, chargetype, money, operator, remark, "
                                            "logout from receiptreg where receiptid = '%1'")
                                 .arg(receiptId)),
             QStringLiteral("%1\t%2\t%3\tadmin\t%4\t0").arg(cardNumber).arg(item).arg(cash, name));
    // Exactly one log line for this card and operator, whose text joins the fixed prefix, the
    // item's name and the receipt id.
    QCOMPARE(count(QStringLiteral("opercode"),
                   QStringLiteral("cardno = %1 and operator = 'admin' and operdo = '%2'")
                       .arg(cardNumber)
                       .arg(QStringLiteral("服务收费:") + name + QStringLiteral(";收据编号:") +
                            receiptId)),
             1);

    const QStringList holder =
        m_fixture
            ->rows(QStringLiteral("select username, addr from userinfo where cardno = %1")
                       .arg(cardNumber))
            .split(u'\t');
    // Today as the server's clock gives it and formatted for SQL, so the invoice date is compared
    // with the server's date rather than the test machine's.
    const QString today =
        SqlLiteral::dateToStr(m_fixture->scalar(QStringLiteral("select getdate()")).asDateTime());
    // Reads the field file from the current directory, the counter folder set in init.
    const InvoiceContent invoice = InvoiceFieldFile().read();
    const QList<std::pair<InvoiceField, QString>> expected = {
        {InvoiceField::CardNo, QString::number(cardNumber)},
        {InvoiceField::ReceiptId, receiptId},
        {InvoiceField::Name, holder.value(0)},
        {InvoiceField::Item, name},
        {InvoiceField::Cash, cash},
        {InvoiceField::BigMoney, capitals},
        {InvoiceField::Operator, QStringLiteral("admin")},
        {InvoiceField::Date, today},
        {InvoiceField::Address, holder.value(1)},
    };
    // Every field must be present, with the expected text and the standard label of that field.
    for (const auto &[field, text] : expected) {
        const std::optional<InvoiceEntry> entry = invoice.entry(field);
        QVERIFY2(entry, qPrintable(InvoiceFields::of(field).key));
        QCOMPARE(entry->text, text);
        QCOMPARE(entry->label, InvoiceFields::of(field).label);
    }
    // The PDF is named after the receipt and lies in the invoices folder beside tvk.ini; it exists
    // only when printing was chosen.
    QCOMPARE(QFile::exists(path("invoices/" + receiptId + ".pdf")), print);
}

// Nothing is booked; without a subscriber nothing is even sent.
void TestServiceCharge::refusedCharge_data() {
    QTest::addColumn<QString>("before");    // run before the screen opens
    QTest::addColumn<bool>("lookUp");       // a subscriber is looked up
    QTest::addColumn<QString>("meanwhile"); // run after the look-up
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("sends");

    // With the panel cleared, the screen refuses before sending anything: its message appears, the
    // hint stays empty and the last statement is unchanged.
    QTest::addRow("no subscriber shown")
        << QString() << false << QString() << TFrame23::noSubscriberText() << QString() << false;
    // The subscriber is deleted after the look-up, so the screen does send, but the booking fails;
    // the placeholder receives the card number later.
    QTest::addRow("subscriber removed meanwhile")
        << QString() << true << "delete from userinfo where cardno = %1"
        << TFrame23::bookingFailedText() << TFrame23::chargeFailedHint() << true;
    // With every item marked invalid, the booking is refused after a statement is sent.
    QTest::addRow("no item offered")
        << "update service set valid = 0" << true << QString() << TFrame23::bookingFailedText()
        << TFrame23::chargeFailedHint() << true;
}

void TestServiceCharge::refusedCharge() {
    QFETCH(QString, before);
    QFETCH(bool, lookUp);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(QString, hint);
    QFETCH(bool, sends);
    const qint64 cardNumber = plainSubscriber();
    if (!before.isEmpty())
        m_fixture->execute(before);
    if (!lookUp)
        m_fixture->showSubscriber(-1);
    QVERIFY(open());
    if (lookUp)
        this->lookUp(cardNumber);
    if (!meanwhile.isEmpty())
        m_fixture->execute(meanwhile.arg(cardNumber));
    // Counts and the scratch query's last statement are taken after the look-up, so only the
    // click's own effects are compared.
    const qint64 receipts = count(QStringLiteral("receiptreg"));
    const qint64 logLines = count(QStringLiteral("opercode"));
    const QString lastStatement = m_fixture->data().CDSQuery->commandText();

    AccountFixture::click(m_screen->cxButton1);

    QCOMPARE(m_fixture->messages.texts(), QStringList{message});
    QCOMPARE(m_screen->StaText_hint->text(), hint);
    QCOMPARE(count(QStringLiteral("receiptreg")), receipts);
    QCOMPARE(count(QStringLiteral("opercode")), logLines);
    QVERIFY(!QFile::exists(InvoiceFieldFile::FileName));
    // A changed statement on the scratch query is the sign that the screen sent something to the
    // server.
    QCOMPARE(m_fixture->data().CDSQuery->commandText() != lastStatement, sends);
}

// The receipt stands and is logged; the message says so, with the failure's own text.
void TestServiceCharge::failureAfterBooking_data() {
    QTest::addColumn<bool>("fieldFileBlocked"); // a folder stands where the field file goes
    QTest::addColumn<bool>("pdfFolderBlocked"); // a file stands where the PDF folder goes

    QTest::addRow("the field file cannot be written") << true << false;
    QTest::addRow("the invoice cannot be printed") << false << true;
}

void TestServiceCharge::failureAfterBooking() {
    QFETCH(bool, fieldFileBlocked);
    QFETCH(bool, pdfFolderBlocked);
    // A folder bearing the field file's name makes writing that file fail.
    if (fieldFileBlocked)
        QVERIFY(QDir().mkpath(InvoiceFieldFile::FileName));
    // A plain file where the PDF folder should be makes printing fail.
    if (pdfFolderBlocked)
        writeFile(path("invoices"), "not a folder");
    const qint64 cardNumber = plainSubscriber();
    QVERIFY(open());
    lookUp(cardNumber);

    chargeItem(2);

    const QStringList receipts = serviceReceiptsOnServer(cardNumber);
    QCOMPARE(receipts.size(), 1);
    const QString receiptId = receipts.first();
    // The receipt for item 2 stands and is logged under its name, although the step after the
    // booking failed.
    QCOMPARE(count(QStringLiteral("opercode"),
                   QStringLiteral("operdo = '服务收费:补卡费;收据编号:%1'").arg(receiptId)),
             1);
    QCOMPARE(m_fixture->messages.texts(Kind::Message), QStringList());
    const QStringList errors = m_fixture->messages.texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // With an empty detail this gives the fixed start of the message; the error must begin with it
    // and be longer, carrying the failure's own text.
    const QString booked = TFrame23::bookedButFailedText(receiptId, QString());
    QVERIFY2(errors.first().startsWith(booked) && errors.first().size() > booked.size(),
             qPrintable(errors.first()));
    // The hint still reports the charge, since the booking itself succeeded.
    QCOMPARE(m_screen->StaText_hint->text(), TFrame23::chargedHint());
}

// Three charges of one subscriber are listed; cancelling the middle one marks it alone,
// logs it and leaves the subscriber's viewing time and viewing receipts alone.
void TestServiceCharge::cancellation_data() {
    QTest::addColumn<bool>("yes");
    QTest::addRow("Yes") << true;
    QTest::addRow("No") << false;
}

void TestServiceCharge::cancellation() {
    QFETCH(bool, yes);
    const qint64 cardNumber = plainSubscriber();
    QVERIFY(open());
    lookUp(cardNumber);
    // Printing is turned off so the three charges write no PDFs.
    m_screen->CheckBox1->setChecked(false);
    for (qint64 item : {1, 2, 3})
        chargeItem(item);
    const QStringList charged = serviceReceiptsOnServer(cardNumber);
    QCOMPARE(charged.size(), 3);
    // Snapshot of the subscriber's status row, compared afterwards to show that cancelling leaves
    // the viewing time untouched.
    const auto statusRow = [&] {
        return m_fixture->rows(
            QStringLiteral("select * from userstatus where cardno = %1").arg(cardNumber));
    };
    const QString status = statusRow();
    const qint64 viewingReceipts =
        count(QStringLiteral("receiptreg"),
              QStringLiteral("cardno = %1 and chargetype = 0 and logout = 0").arg(cardNumber));
    QVERIFY(viewingReceipts > 0);

    // Bringing the second tab to the front is what loads the subscriber's service receipts into
    // CDSreceiptreg.
    m_screen->PageControl1->setCurrentWidget(m_screen->TabSheet2);
    QApplication::processEvents();
    QCOMPARE(listedReceipts(), charged);

    ClientDataSet &receipts = *m_fixture->data().CDSreceiptreg;
    // The server list is sorted by id, so charged[1] is the middle receipt of the three.
    QVERIFY(receipts.locate(QStringLiteral("receiptid"), Value::text(charged[1])));
    m_fixture->messages.queueYesNo(yes);
    // cxButton3 asks the scripted question and cancels only on yes.
    AccountFixture::click(m_screen->cxButton3);

    const auto &prompts = m_fixture->messages.prompts();
    QCOMPARE(prompts.size(), std::size_t(1));
    QCOMPARE(prompts[0].text, TFrame23::cancelQuestion());
    QCOMPARE(prompts[0].caption, QStringLiteral("确定"));
    // Yes removes the middle receipt from both lists; No leaves all three.
    const QStringList remaining = yes ? QStringList{charged[0], charged[2]} : charged;
    QCOMPARE(listedReceipts(), remaining);
    QCOMPARE(serviceReceiptsOnServer(cardNumber), remaining);
    // Cancelling marks the receipt with logout = 1 instead of deleting it.
    QCOMPARE(count(QStringLiteral("receiptreg"),
                   QStringLiteral("receiptid = '%1' and logout = 1").arg(charged[1])),
             yes ? 1 : 0);
    QCOMPARE(count(QStringLiteral("opercode"),
                   QStringLiteral("cardno = %1 and operator = 'admin' and operdo = '%2'")
                       .arg(cardNumber)
                       .arg(TFrame23::cancelLogText(charged[1]))),
             yes ? 1 : 0);
    QCOMPARE(statusRow(), status);
    QCOMPARE(count(QStringLiteral("receiptreg"),
                   QStringLiteral("cardno = %1 and chargetype = 0 and logout = 0").arg(cardNumber)),
             viewingReceipts);
    // The cancellation leaves no pending change in the receipt set.
    QCOMPARE(receipts.changeCount(), 0);
}

// The list empties without a subscriber, and follows the panel while the tab is in front.
void TestServiceCharge::cancellationTabFollowsTheSubscriber() {
    // Clears the panel so the tab opens with no subscriber shown.
    m_fixture->showSubscriber(-1);
    QVERIFY(open());

    m_screen->PageControl1->setCurrentWidget(m_screen->TabSheet2);
    QApplication::processEvents();

    // Opening the tab without a subscriber shows exactly one message and leaves both receipt sets
    // empty.
    QCOMPARE(m_fixture->messages.texts(), QStringList{TFrame23::noSubscriberShownText()});
    QCOMPARE(m_fixture->data().CDSreceiptreg->recordCount(), 0);
    QCOMPARE(m_fixture->data().CDSchargereg->recordCount(), 0);

    // Any card that has a service receipt still in force, so the list after the look-up cannot be
    // empty.
    const Value charged = m_fixture->scalar(
        QStringLiteral("select min(cardno) from receiptreg where chargetype <> 0 and logout = 0"));
    QVERIFY(!charged.isNull());
    // Looking up while the tab is in front must reload the list for the new card.
    lookUp(charged.asInteger());
    QCOMPARE(listedReceipts(), serviceReceiptsOnServer(charged.asInteger()));
    QVERIFY(!listedReceipts().isEmpty());
}

void TestServiceCharge::exitClosesTheScreen() {
    QVERIFY(open());
    lookUp(plainSubscriber());
    // Puts the subscriber set into edit so the test can see that leaving the screen ends the edit.
    m_fixture->data().CDSUserinfo->edit();

    // cxButton2 leaves the screen: the subscriber set must be back in browse state and exactly one
    // close-screen event must be raised.
    AccountFixture::click(m_screen->cxButton2);

    QCOMPARE(m_fixture->data().CDSUserinfo->state(), DataSetState::Browse);
    QCOMPARE(m_fixture->closeScreenEvents(), 1);
}

void TestServiceCharge::screenshotsSaveNothing() {
    // Counts of the four tables the fee screens touch, in one row, so a single comparison detects
    // any write made while rendering.
    const auto stored = [this] {
        return m_fixture->rows(QStringLiteral(
            "select (select count(*) from receiptreg), (select count(*) from opercode), "
            "(select count(*) from service where valid = 1), (select count(*) from ChargeSort)"));
    };
    const QString storedBefore = stored();
    QTemporaryDir dir;

    QVERIFY(renderFeeScreenshots(m_fixture->context(), dir.path()));

    // Each of the four pictures, the cancellation tab among them, must exist and be at least 500
    // by 300 pixels; a missing file gives a null image that fails the size check.
    for (const char *screen : {"TFrame21", "TFrame24", "TFrame23", "TFrame23-TabSheet2"}) {
        const QImage picture(dir.filePath(QLatin1String(screen) + QStringLiteral(".png")));
        QVERIFY2(picture.width() >= 500 && picture.height() >= 300, screen);
    }
    // Rendering the screenshots writes nothing to the server, asks nothing and writes no field
    // file.
    QCOMPARE(stored(), storedBefore);
    QCOMPARE(m_fixture->messages.prompts().size(), std::size_t(0));
    QVERIFY(!QFile::exists(InvoiceFieldFile::FileName));
}

int main(int argc, char **argv) {
    // A TvkApplication is built before the tests run, which is why this file does not use
    // QTEST_MAIN.
    TvkApplication app(argc, argv);
    TestServiceCharge test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_servicecharge.moc"
