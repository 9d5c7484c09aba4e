/*
 * Exercises the card reissue screen (TFrame31), opened the way the main window opens it: through
 * reissueCommand into a WorkArea, with a CardLayer whose reader is a FolderCardReader over a
 * temporary folder. Each lookup in the embedded Frame181 panel fills the layer's holder image with
 * the card number, holder name, access code, reissue date, a count of 0 and 17 day codes: the 16
 * class end dates plus the reissue day. The cases compare that image with the store, worked out
 * independently by cardDayCode, and check when the Frame61 write button is enabled. The last case
 * puts a blank card in the folder, writes it and reads it back.
 */
#include "CardLayer.h"
#include "CardReader.h"
#include "DBEdit.h"
#include "DemoClient.h"
#include "FolderCardReader.h"
#include "MaintenanceCommands.h"
#include "TFrame18.h"
#include "TFrame31.h"
#include "TFrame6.h"
#include "WorkArea.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;

namespace {

using DayCodes = std::vector<int>;
using PinnedCodes = QMap<int, int>; // DayCodes entry -> code

// The layer's access code: it must come back as the image's CardCode, and the blank card in the
// folder is made with it.
const QString AccessCode = QStringLiteral("24680");

// The card calendar worked out here on its own: twelve months of 31 days from 2000-01-01.
// An end date before it, or none, is no paid time: code 0.
int cardDayCode(const Value &date) {
    // Null is tested first, so asDateTime is never asked of a missing value.
    if (date.isNull() || date.asDateTime().year() < 2000)
        return 0;
    const SqlDateTime day = date.asDateTime();
    // 372 is twelve months of 31 days. A day five years, eleven months and thirty days in gives
    // 5*372 + 11*31 + 30 = 1860 + 341 + 30 = 2231, the code the class 4 row below pins.
    return (day.year() - 2000) * 372 + (day.month() - 1) * 31 + (day.day() - 1);
}

} // namespace

// The card reissue screen, opened as the main window opens it, against a demo server and a
// card reader folder of its own.
class TestCardReissue : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingPreparesTheCurrentSubscriber_data();
    void openingPreparesTheCurrentSubscriber();
    void lookupPreparesTheCardImage_data();
    void lookupPreparesTheCardImage();
    void statusRowNotOfTheSubscriberDisablesWriting_data();
    void statusRowNotOfTheSubscriberDisablesWriting();
    void anotherLookupKeepsTheReissueMoment();
    void writtenCardCarriesTheImage();

private:
    void openScreen();
    void lookUp(int cardNumber);
    // The day codes of a subscriber's end dates as the store holds them (16 entries).
    DayCodes storedEndDayCodes(int cardNumber);
    TCardInfo &holder() { return m_card->holder(); }
    bool writingEnabled() const { return m_screen->Frame61->cxButton4->isEnabled(); }

    QTemporaryDir m_readerDir;
    std::unique_ptr<test::DemoClient> m_client;
    std::unique_ptr<CardLayer> m_card;
    std::unique_ptr<WorkArea> m_workArea;
    // Not owned: the WorkArea holds the screen, and openScreen sets this pointer.
    TFrame31 *m_screen = nullptr;
};

void TestCardReissue::init() {
    m_client = std::make_unique<test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
    // The layer is made and put into the context before any screen opens, so the screen and its
    // write frame find it there.
    m_card = std::make_unique<CardLayer>(
        std::make_unique<FolderCardReader>(ReaderFolder(m_readerDir.path())), AccessCode);
    m_client->context().card = m_card.get();
    m_client->context().currentOperator.set(QStringLiteral("admin"), QStringLiteral("管理员"),
                                            QStringLiteral("1"));
    m_workArea = std::make_unique<WorkArea>();
    m_workArea->resize(1000, 620);
}

void TestCardReissue::cleanup() {
    // Teardown runs outward. The screen pointer is dropped because the WorkArea owns the screen.
    // The WorkArea goes before the client whose context the screen used. The card layer goes last,
    // since the context holds only a raw pointer to it.
    m_screen = nullptr;
    m_workArea.reset();
    m_client.reset();
    m_card.reset();
}

void TestCardReissue::openScreen() {
    const ScreenCommand reissue = reissueCommand();
    // prepare runs before open, in the order the main window uses.
    reissue.prepare(m_client->context());
    reissue.open(m_client->context(), *m_workArea);
    // qobject_cast yields null when the WorkArea shows no TFrame31, and the QVERIFY then reports
    // it.
    m_screen = qobject_cast<TFrame31 *>(m_workArea->screen());
    QVERIFY(m_screen);
    m_workArea->show();
}

void TestCardReissue::lookUp(int cardNumber) {
    m_screen->Frame181->cxTE_CardNo->setText(QString::number(cardNumber));
    QTest::mouseClick(m_screen->Frame181->cxButton1, Qt::LeftButton);
    // The data-bound number in the panel shows that the lookup found the subscriber, not just that
    // the button was clicked.
    QCOMPARE(m_screen->Frame181->cxDBTextEdit1->text(), QString::number(cardNumber));
}

DayCodes TestCardReissue::storedEndDayCodes(int cardNumber) {
    DayCodes codes;
    // Classes 1 to 16 land at entries 0 to 15, the same order as the image's first 16 day codes.
    for (int classId = 1; classId <= 16; ++classId)
        codes.push_back(cardDayCode(m_client->server().scalar(
            QStringLiteral("select endday%1 from userstatus where cardno = %2")
                .arg(classId)
                .arg(cardNumber))));
    return codes;
}

void TestCardReissue::openingPreparesTheCurrentSubscriber_data() {
    QTest::addColumn<int>("current"); // 0: no subscriber is current
    QTest::addRow("no subscriber current") << 0;
    QTest::addRow("subscriber 10005 current") << 10005;
}

// The subscriber current when the screen opens gets its image at once; with none, nothing is
// prepared and writing waits for the first lookup.
void TestCardReissue::openingPreparesTheCurrentSubscriber() {
    QFETCH(int, current);
    // Closing CDSUserinfo leaves no subscriber current for the opening to pick up.
    if (current != 0)
        QVERIFY(m_client->loadSubscriber(current));
    else
        m_client->data().CDSUserinfo->close();
    // A marker no lookup would write, so the check after opening shows whether an image was
    // prepared.
    holder().CardNo = QStringLiteral("left by another screen");

    openScreen();

    QVERIFY(m_screen->reissueMoment().has_value());
    QCOMPARE(m_client->messages().texts(), QStringList());
    QCOMPARE(writingEnabled(), current != 0);
    QCOMPARE(holder().CardNo,
             current != 0 ? QString::number(current) : QStringLiteral("left by another screen"));
    if (current == 0) {
        lookUp(10006);
        QCOMPARE(holder().CardNo, QStringLiteral("10006"));
        QVERIFY(writingEnabled());
    }
}

void TestCardReissue::lookupPreparesTheCardImage_data() {
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<int>("before"); // a subscriber looked up first; 0: none
    QTest::addColumn<int>("cardNumber");
    QTest::addColumn<int>("failingClass"); // the class whose end date does not fit; 0: none
    // Entries are 0-based and classes 1-based, so entry 3 is class 4; pinned codes are checked as
    // plain numbers, independent of cardDayCode.
    QTest::addColumn<PinnedCodes>("pinned");

    QTest::addRow("class 4 ends 2005-12-31")
        << "update userstatus set endday4 = '2005-12-31' where cardno = 10001" << 0 << 10001 << 0
        << PinnedCodes{{3, 2231}};
    // 176*372 + 2*31 + 1 = 65472 + 62 + 1 = 65535, at entry 15 (class 16).
    QTest::addRow("2176-03-02, the last day a card holds")
        << "update userstatus set endday16 = '2176-03-02' where cardno = 10003" << 0 << 10003 << 0
        << PinnedCodes{{15, 65535}};
    // Entries 1 and 2 are classes 2 and 3: one end date is null and the other falls before 2000,
    // so both give code 0.
    QTest::addRow("no end date, or one before 2000, is no paid time")
        << "update userstatus set endday2 = null, endday3 = '1999-12-31' where cardno = 10004" << 0
        << 10004 << 0 << PinnedCodes{{1, 0}, {2, 0}};
    // One day past the day the row above pins would be 65536. 10001 is looked up first, so the
    // entries that the failing class leaves untouched have a known source.
    QTest::addRow("class 7 ends after 2176-03-02")
        << "update userstatus set endday7 = '2176-03-03' where cardno = 10002" << 10001 << 10002
        << 7 << PinnedCodes{};
}

void TestCardReissue::lookupPreparesTheCardImage() {
    QFETCH(QString, behindTheScreen);
    QFETCH(int, before);
    QFETCH(int, cardNumber);
    QFETCH(int, failingClass);
    QFETCH(PinnedCodes, pinned);
    // Run before opening, so the screen reads the changed end date.
    QVERIFY(m_client->runOnServer(behindTheScreen));
    openScreen();
    if (before != 0)
        lookUp(before);
    // Copied before the lookup under test overwrites the image.
    const DayCodes earlier = holder().DayCodes;

    lookUp(cardNumber);

    const SqlDateTime moment = *m_screen->reissueMoment();
    QCOMPARE(holder().CardNo, QString::number(cardNumber));
    QCOMPARE(holder().HolderName, m_client->server()
                                      .scalar(QStringLiteral("select username from userinfo "
                                                             "where cardno = %1")
                                                  .arg(cardNumber))
                                      .asText());
    QCOMPARE(holder().CardCode, AccessCode);
    QCOMPARE(holder().CardDate, moment.format(u"yyyyMMdd"));
    QCOMPARE(holder().Count, 0);
    // Sixteen class codes, plus entry 16, the day code of the reissue moment itself.
    QCOMPARE(holder().DayCodes.size(), std::size_t(17));
    QCOMPARE(holder().DayCodes[16], cardDayCode(Value::dateTime(moment)));

    // Up to a class whose end date does not fit, the subscriber's codes; from it on, what the
    // image held before.
    DayCodes expected = storedEndDayCodes(cardNumber);
    if (failingClass != 0)
        std::copy(earlier.begin() + failingClass - 1, earlier.begin() + 16,
                  expected.begin() + failingClass - 1);
    QCOMPARE(DayCodes(holder().DayCodes.begin(), holder().DayCodes.begin() + 16), expected);
    for (auto [entry, code] : pinned.asKeyValueRange())
        QCOMPARE(holder().DayCodes[std::size_t(entry)], code);
    QCOMPARE(m_client->messages().texts(),
             failingClass != 0 ? QStringList{TFrame31::dateOutOfRangeText()} : QStringList());
    QCOMPARE(writingEnabled(), failingClass == 0);
}

void TestCardReissue::statusRowNotOfTheSubscriberDisablesWriting_data() {
    QTest::addColumn<bool>("anotherSubscribersRow"); // else: no status row at all
    QTest::addRow("no status row") << false;
    QTest::addRow("the status row of another subscriber") << true;
}

void TestCardReissue::statusRowNotOfTheSubscriberDisablesWriting() {
    QFETCH(bool, anotherSubscribersRow);
    openScreen();
    lookUp(10001);
    QVERIFY(writingEnabled());
    const DayCodes earlier = holder().DayCodes;

    if (anotherSubscribersRow) {
        // The status data set holds 10002's row while the panel shows 10001, as a status row
        // that lags behind its subscriber would.
        ClientDataSet &status = *m_client->data().CDSUserstatus;
        // With no master, the data set keeps the 10002 row set next instead of following the
        // subscriber the panel shows; the change handler is then called directly, as a changed
        // panel would call it.
        status.setMaster(nullptr, QString(), QString(), QString());
        status.setData(m_client->server().query(
            QStringLiteral("select * from userstatus where cardno = 10002")));
        m_screen->Frame181cxDBTextEdit1PropertiesChange();
    } else {
        QVERIFY(
            m_client->runOnServer(QStringLiteral("delete from userstatus where cardno = 10003")));
        lookUp(10003);
    }

    const QString shown = m_screen->Frame181->cxDBTextEdit1->text();
    QCOMPARE(m_client->messages().texts(), QStringList{TFrame31::wrongDataText()});
    QVERIFY(!writingEnabled());
    // The card number follows the panel, while the day codes stay those prepared for 10001 before.
    QCOMPARE(holder().CardNo, shown);
    QCOMPARE(holder().DayCodes, earlier);
}

// The reissue moment is taken once, at opening: every image the screen prepares carries it.
void TestCardReissue::anotherLookupKeepsTheReissueMoment() {
    openScreen();
    const SqlDateTime moment = *m_screen->reissueMoment();
    const SqlDateTime serverNow =
        m_client->server().scalar(QStringLiteral("select getdate()")).asDateTime();
    // The moment is the server's time at opening, to within a minute.
    QVERIFY(qAbs(moment.msSinceEpoch() - serverNow.msSinceEpoch()) < 60'000);
    lookUp(10001);
    const QString cardDate = holder().CardDate;
    // Lets the clock move, so a moment taken again at the second lookup would differ from the
    // first.
    QTest::qWait(20);

    lookUp(10002);

    QCOMPARE(*m_screen->reissueMoment(), moment);
    QCOMPARE(holder().CardNo, QStringLiteral("10002"));
    // The card date comes from the kept moment, so it matches the first lookup's date.
    QCOMPARE(holder().CardDate, cardDate);
    QCOMPARE(DayCodes(holder().DayCodes.begin(), holder().DayCodes.begin() + 16),
             storedEndDayCodes(10002));
    QVERIFY(writingEnabled());
}

// "写卡" of the embedded card frame writes the image prepared here onto a blank card, and the
// write is logged.
void TestCardReissue::writtenCardCarriesTheImage() {
    // A second view of the folder the layer reads; it connects port 1 and puts a blank card with
    // the access code there.
    const ReaderFolder reader(m_readerDir.path());
    QVERIFY(reader.connectPort(1));
    QVERIFY(reader.card(1).write(CardImage::blank(AccessCode)));
    QVERIFY(m_client->runOnServer(
        QStringLiteral("update userstatus set endday4 = '2005-12-31' where cardno = 10001")));
    openScreen();
    lookUp(10001);

    QTest::mouseClick(m_screen->Frame61->cxButton4, Qt::LeftButton);

    QListWidget *list = m_screen->Frame61->cxListBox1;
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("写卡成功！"));
    // Read back from the folder, every written field must equal the prepared image, and entry 3
    // must hold 2231, class 4's code.
    const CardImageFile::Reading card = reader.card(1).read();
    QCOMPARE(card.content, CardImageFile::Content::SubscriberCard);
    QCOMPARE(card.image.cardNo, QStringLiteral("10001"));
    QCOMPARE(card.image.holderName, holder().HolderName);
    QCOMPARE(card.image.cardDate, holder().CardDate);
    QCOMPARE(card.image.dayCodes, holder().DayCodes);
    QCOMPARE(card.image.dayCodes[3], 2231);
    // The write must leave exactly one WriteCard row for 10001 in opercode.
    QCOMPARE(m_client->server()
                 .scalar(QStringLiteral("select count(*) from opercode where cardno = 10001 and "
                                        "operdo = 'WriteCard'"))
                 .asInteger(),
             1);
}

QTEST_MAIN(TestCardReissue)
#include "tst_cardreissue.moc"
