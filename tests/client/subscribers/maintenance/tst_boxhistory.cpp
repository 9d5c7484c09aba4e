/*
 * Drives the box history screen (TFrame10) against a demo client built fresh for each case. It
 * checks the grid's band and column titles, the search that fills the grid from the CDSBoxHis data
 * set, and the key filtering of the card number entry. Some cases first run SQL on the server
 * behind the screen, then type a card number and compare the rows shown, the data set's cardno
 * parameter and the messages the client collected. Rows are read back through the grid's
 * DataSetTableModel and located by field name, so the checks do not depend on column order.
 */
#include "BandedHeaderView.h"
#include "DBGrid.h"
#include "DataSetTableModel.h"
#include "DemoClient.h"
#include "TFrame10.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tvk;
using namespace tvk::client;

namespace {

// A second holder of demo card 10002, as the transfer screen records it: the history row
// copies the subscriber's row, opening day included, under the kind "过户".
const QString TransferOf10002 = QStringLiteral(
    "insert into BoxHistory(sort, operday, cardno, username, usertype, sfz, tele, linkman, "
    "addr, Pclass, openday, operater) select '过户', getdate(), cardno, '王新', usertype, sfz, "
    "tele, '王新', addr, Pclass, openday, operater from userinfo where cardno = 10002");

// A row of an earlier opening day, stored after the others.
const QString EarlierOpeningOf10003 =
    QStringLiteral("insert into BoxHistory(sort, operday, cardno, username, openday) "
                   "values ('开户', '2004-01-02', 10003, '旧户主', '2004-01-01')");

} // namespace

class TestBoxHistory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridShowsBandsOverTheColumns();
    void searchShowsTheHistoryOfACard_data();
    void searchShowsTheHistoryOfACard();
    void entryTakesOnlyDigits_data();
    void entryTakesOnlyDigits();

private:
    // "sort/username/cardno" of every grid row, in the order shown.
    QStringList shownRows() const;
    // The holder name of the opening row of a card, as the store holds it.
    QString openingHolder(int cardNumber);

    std::unique_ptr<test::DemoClient> m_client;
    std::unique_ptr<TFrame10> m_screen;
};

void TestBoxHistory::init() {
    m_client = std::make_unique<test::DemoClient>();
    // QVERIFY2 fails the case before any screen exists when the demo client does not start, and
    // reports the client's own error text.
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
    m_screen = std::make_unique<TFrame10>(m_client->context());
    m_screen->resize(1000, 620);
    m_screen->show();
}

void TestBoxHistory::cleanup() {
    // The screen goes first: it was built from the client's context, so the client must outlive
    // it.
    m_screen.reset();
    m_client.reset();
}

QStringList TestBoxHistory::shownRows() const {
    // Columns are found by field name, so a reordered grid yields the same strings; each row
    // becomes its three cell texts joined by slashes.
    const DataSetTableModel &model = *m_screen->cxGrid1->dataModel();
    const int sort = model.columnOfField(QStringLiteral("sort"));
    const int name = model.columnOfField(QStringLiteral("username"));
    const int card = model.columnOfField(QStringLiteral("cardno"));
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto cell = [&](int column) { return model.index(row, column).data().toString(); };
        rows << cell(sort) + u'/' + cell(name) + u'/' + cell(card);
    }
    return rows;
}

QString TestBoxHistory::openingHolder(int cardNumber) {
    // Asked of the server rather than the screen, so the expected holder comes from the demo data
    // and not from what the grid shows.
    return m_client->server()
        .scalar(QStringLiteral("select username from BoxHistory where sort = '开户' and "
                               "cardno = %1")
                    .arg(cardNumber))
        .asText();
}

void TestBoxHistory::gridShowsBandsOverTheColumns() {
    // Each column's band title is paired with its own header title, so a column under the wrong
    // band fails as surely as a wrong title.
    const DataSetTableModel &model = *m_screen->cxGrid1->dataModel();
    QStringList columns;
    for (int column = 0; column < model.columnCount(); ++column)
        columns << m_screen->cxGrid1Bands->bandTitle(column) + u'/' +
                       model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(columns, (QStringList{"变更/操作", "变更/日期", "用户信息/卡号", "用户信息/姓名",
                                   "用户信息/用户类型", "用户信息/身份证号", "用户信息/电话",
                                   "用户信息/地址", "用户信息/联系人", "用户信息/开户日期"}));
    QCOMPARE(m_screen->Label1->text(), QStringLiteral("输入卡号或机顶盒号进行查询："));
    QCOMPARE(m_screen->cxButton1->text(), QStringLiteral("查询"));
    QVERIFY(m_screen->cxGrid1->isReadOnly());
    QVERIFY(!m_screen->cxGrid1Bands->sectionsClickable());
    // Two rows of titles: the bands over the columns.
    QCOMPARE(m_screen->cxGrid1Bands->sizeHint().height(),
             2 * m_screen->cxGrid1Bands->QHeaderView::sizeHint().height());
}

void TestBoxHistory::searchShowsTheHistoryOfACard_data() {
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected"); // "sort/username/cardno"; {holder} is the first

    // A card with no history shows no rows and raises no message, yet the data set still gets
    // 99999 as its parameter.
    QTest::addRow("card without history") << QString() << "99999" << QStringList();
    QTest::addRow("transferred account, both holders under one card number")
        << TransferOf10002 << "10002" << QStringList{"开户/{holder}/10002", "过户/王新/10002"};
    // The earlier opening row is stored after the demo data yet must come first, so the grid
    // orders by opening day and not by storage order.
    QTest::addRow("rows in order of the opening day")
        << EarlierOpeningOf10003 << "10003"
        << QStringList{"开户/旧户主/10003", "开户/{holder}/10003"};
    // The blanks reach the entry because the text is set, not typed; the search must still ask for
    // 10004.
    QTest::addRow("blanks around the number")
        << QString() << " 10004 " << QStringList{"开户/{holder}/10004"};
}

void TestBoxHistory::searchShowsTheHistoryOfACard() {
    QFETCH(QString, behindTheScreen);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    if (!behindTheScreen.isEmpty())
        QVERIFY(m_client->runOnServer(behindTheScreen));
    // Trimmed and converted the way the parameter check below expects the screen to do it: " 10004
    // " becomes 10004.
    const int cardNumber = typed.trimmed().toInt();
    // The opening holder is only asked for when rows are expected; for 99999 there is no opening
    // row to ask about.
    if (!expected.isEmpty())
        expected.replaceInStrings(QStringLiteral("{holder}"), openingHolder(cardNumber));

    // setText goes past the entry's key filter, which entryTakesOnlyDigits covers on its own.
    m_screen->cxTextEdit1->setText(typed);
    QTest::mouseClick(m_screen->cxButton1, Qt::LeftButton);

    QCOMPARE(shownRows(), expected);
    // The parameter is compared as an integer, so it must hold the number without the blanks that
    // were typed around it.
    QCOMPARE(m_client->data().CDSBoxHis->param(QStringLiteral("cardno")),
             Value::integer(cardNumber));
    QCOMPARE(m_client->messages().texts(), QStringList());
}

void TestBoxHistory::entryTakesOnlyDigits_data() {
    QTest::addColumn<QString>("pasted"); // set as a paste through the context menu would
    QTest::addColumn<QString>("keys");   // then typed key by key; "\r" is Enter
    QTest::addColumn<QString>("entry");  // what the entry then holds
    // -1 is kept apart from 0: it means the data set was never opened, not that it was opened with
    // no rows.
    QTest::addColumn<int>("shownRows");  // -1: nothing was searched
    QTest::addColumn<QStringList>("messages");

    // Each key goes in alone: the letters, the dash and the blank are dropped and the five digits
    // kept as 10001; without Enter nothing is searched.
    QTest::addRow("letters dropped as typed") << ""
                                              << "1a0b0-0 1"
                                              << "10001" << -1 << QStringList();
    // Enter starts the search, which finds the one row of 10001, and the Enter itself never lands
    // in the entry.
    QTest::addRow("Enter searches and is dropped") << ""
                                                   << "10001\r"
                                                   << "10001" << 1 << QStringList();
    QTest::addRow("empty entry searches nothing") << ""
                                                  << "\r"
                                                  << "" << -1 << QStringList();
    // A paste skips the key filter, so the letters stay; Enter then refuses the text with a
    // message naming it, and the data set stays closed.
    QTest::addRow("pasted letters are named, nothing sent")
        << "10a01"
        << "\r"
        << "10a01" << -1 << QStringList{"10a01: 卡号只能由数字组成。"};
    // Every key is a digit, so all eleven stay, but Enter brings the out-of-range message instead
    // of a search; the number is above 2147483647, the largest int.
    QTest::addRow("number beyond a card number, nothing sent")
        << ""
        << "99999999999\r"
        << "99999999999" << -1 << QStringList{"99999999999: 卡号超出范围。"};
}

void TestBoxHistory::entryTakesOnlyDigits() {
    QFETCH(QString, pasted);
    QFETCH(QString, keys);
    QFETCH(QString, entry);
    QFETCH(int, shownRows);
    QFETCH(QStringList, messages);

    m_screen->cxTextEdit1->setText(pasted);
    // One key at a time, so the entry's filter judges every character on its own and "\r" becomes
    // a real Return key press.
    for (const QChar key : keys) {
        if (key == u'\r')
            QTest::keyClick(m_screen->cxTextEdit1, Qt::Key_Return);
        else
            QTest::keyClicks(m_screen->cxTextEdit1, QString(key));
    }

    QCOMPARE(m_screen->cxTextEdit1->text(), entry);
    const ClientDataSet &history = *m_client->data().CDSBoxHis;
    // An inactive data set maps to -1, so a search that found nothing (0) is told apart from no
    // search at all.
    QCOMPARE(history.isActive() ? history.recordCount() : -1, shownRows);
    QCOMPARE(m_client->messages().texts(), messages);
}

QTEST_MAIN(TestBoxHistory)
#include "tst_boxhistory.moc"
