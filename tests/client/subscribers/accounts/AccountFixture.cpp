#include "AccountFixture.h"

#include "CardImage.h"
#include "ClassTreeView.h"
#include "CloseScreenEvent.h"
#include "FolderCardReader.h"
#include "ReaderFolder.h"
#include "ServerConnection.h"
#include "SqlLiteral.h"
#include "TFrame4.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The size of the main window's work area on a common screen.
const QSize WorkAreaSize(1000, 620);

} // namespace

AccountFixture::AccountFixture() {
    // Installed before anything else is built, so every later prompt is recorded here.
    MessageService::install(&messages);
    // Lets eventFilter count close-screen events sent to the window.
    m_mainWindow.installEventFilter(this);
    m_mainWindow.resize(WorkAreaSize);
    auto *layout = new QVBoxLayout(&m_mainWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    m_workArea = new WorkArea(&m_mainWindow);
    layout->addWidget(m_workArea);
}

// The screens go first: their destructors still use the data module.
AccountFixture::~AccountFixture() {
    m_workArea->closeScreen();
}

bool AccountFixture::start() {
    // Settings live in a file in the fixture's own temporary folder.
    m_settings = std::make_unique<AppSettings>(m_settingsDir.filePath(QStringLiteral("tvk.ini")));
    m_server = std::make_unique<test::TestServer>();
    if (!m_server->start()) {
        m_error = m_server->errorString();
        return false;
    }
    TDataModule12::Options options;
    // The port is captured by value, so the callback does not depend on m_server when it runs.
    options.beforeConnect = [port = m_server->port()](ServerConnection &connection) {
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
    };
    options.localAddress = [] { return QStringLiteral("127.0.0.1"); };
    m_data = std::make_unique<TDataModule12>(messages, options);

    const ReaderFolder reader(m_readerDir.path());
    // Port 1 is connected, and its card holds a blank image written with the same access code the
    // card layer is given.
    reader.connectPort(1);
    reader.card(1).write(CardImage::blank(QString::fromLatin1(AccessCode)));
    m_card = std::make_unique<CardLayer>(std::make_unique<FolderCardReader>(reader),
                                         QString::fromLatin1(AccessCode));

    ClientDataSet &operators = *m_data->CDSOperator;
    const QString name = QString::fromLatin1(OperatorName);
    // The operator must exist in the demo store; otherwise start stops here and reports why.
    if (!operators.locate(QStringLiteral("operatorname"), Value::text(name))) {
        m_error = QStringLiteral("the demo store has no operator %1").arg(name);
        return false;
    }
    m_operator.set(name, operators.displayText(QStringLiteral("operatorlevel")),
                   operators.displayText(QStringLiteral("operatorid")));
    // Built last, since it refers to the data module, settings, operator and card layer, which
    // must all exist first.
    m_context.reset(new ScreenContext{*m_data, messages, *m_settings, m_operator, m_login,
                                      &m_mainWindow, m_card.get()});
    m_mainWindow.show();
    QApplication::setActiveWindow(&m_mainWindow);
    // start fails here rather than letting tests drive widgets in a window that never became
    // active.
    if (!QTest::qWaitForWindowActive(&m_mainWindow)) {
        m_error = QStringLiteral("the main window stand-in never became active");
        return false;
    }
    return true;
}

bool AccountFixture::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &m_mainWindow && event->type() == CloseScreenEvent::Type)
        ++m_closeScreenEvents;
    return QObject::eventFilter(watched, event);
}

QString AccountFixture::rows(const QString &sql) {
    return test::renderRows(m_server->query(sql));
}

Value AccountFixture::scalar(const QString &sql) {
    return m_server->scalar(sql);
}

void AccountFixture::execute(const QString &sql) {
    m_server->batch(sql);
}

// E.g. count("opercode", "cardno = 10001") runs select count(*) from opercode where cardno =
// 10001.
qint64 AccountFixture::count(const QString &table, const QString &condition) {
    return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, condition))
        .asInteger();
}

void AccountFixture::showSubscriber(qint64 cardNumber) {
    ClientDataSet &subscribers = *m_data->CDSUserinfo;
    // The data set is closed before its command changes, then reopened, so it holds only this
    // card's row.
    subscribers.close();
    subscribers.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                               SqlLiteral::integer(cardNumber));
    subscribers.open();
}

void AccountFixture::click(QWidget *button) {
    QTest::mouseClick(button, Qt::LeftButton);
    // Runs what the click queued before the caller checks the result.
    QApplication::processEvents();
}

// Selects the text and types over it, so the edit reports every change as typed: Latin
// characters as keys, Chinese ones as the input method commits them.
void AccountFixture::typeInto(QWidget *edit, const QString &text) {
    edit->setFocus(Qt::TabFocusReason);
    // Ctrl+A followed by Delete empties the edit, so the typed text replaces what was there.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // Characters below 0x80 go in as key clicks; every other character is committed by its own
        // input method event.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        QInputMethodEvent composed;
        composed.setCommitString(c);
        QApplication::sendEvent(edit, &composed);
    }
}

// Drops the list down and clicks the item, so the combo box reports that one choice.
void AccountFixture::choose(QComboBox *combo, const QString &item) {
    const int wanted = combo->findText(item);
    // A failed check here returns from this helper only, not from the test that called it.
    QVERIFY2(wanted >= 0, qPrintable(item));
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    // The popup must be shown before its item rectangle can be measured for the click.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QRect itemRect = list->visualRect(list->model()->index(wanted, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QApplication::processEvents();
    QCOMPARE(combo->currentText(), item);
}

void AccountFixture::toggleClass(TFrame4 &tree, int classId) {
    ClassTreeView *view = tree.TreeView1;
    for (QTreeWidgetItem *node : view->classNodes()) {
        if (ClassTreeView::classNumber(node->text(0)) != classId)
            continue;
        // An empty rectangle would mean the node shows no check mark to click.
        const QRect mark = view->checkMarkRect(node);
        QVERIFY(!mark.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark.center());
        return;
    }
    // Reached only when no class node carries this number.
    QFAIL(qPrintable(QStringLiteral("no node of class %1").arg(classId)));
}

} // namespace tvk::client
