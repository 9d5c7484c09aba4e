#include "ChargingCounter.h"

#include "ChargeBatchId.h"
#include "ChargingCommands.h"
#include "ClassTreeView.h"
#include "CloseScreenEvent.h"
#include "ServerConnection.h"
#include "SqlLiteral.h"
#include "TFrame19.h"
#include "TFrame_ProgramTree.h"
#include "WorkArea.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tvk::test {

using namespace tvk::client;

namespace {

// The size of the main window's work area on a common screen.
const QSize WorkAreaSize(1000, 620);

} // namespace

ChargingCounter::ChargingCounter(quint16 serverPort, const QString &computerName,
                                 const QString &operatorName)
    : m_settings(std::make_unique<AppSettings>(m_settingsDir.filePath(QStringLiteral("tvk.ini")))) {
    m_mainWindow.installEventFilter(this);
    m_mainWindow.resize(WorkAreaSize);
    auto *layout = new QVBoxLayout(&m_mainWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    m_workArea = new WorkArea(&m_mainWindow);
    layout->addWidget(m_workArea, 1);
    auto *computer = new QLabel(computerName, &m_mainWindow);
    // Uses ChargeBatchId::ComputerNamePanel as the object name, so a lookup by that name finds
    // this label.
    computer->setObjectName(QLatin1StringView(ChargeBatchId::ComputerNamePanel));
    layout->addWidget(computer);

    TDataModule12::Options options;
    // Points the data module's connection at the given port on the loopback address.
    options.beforeConnect = [serverPort](ServerConnection &connection) {
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(serverPort);
    };
    options.localAddress = [] { return QStringLiteral("127.0.0.1"); };
    m_data = std::make_unique<TDataModule12>(messages, options);
    m_operator.set(operatorName, QStringLiteral("操作员"), QStringLiteral("1"));
    m_context.reset(new ScreenContext{*m_data, messages, *m_settings, m_operator, m_login,
                                      &m_mainWindow, nullptr});
    m_mainWindow.show();
}

// The screen goes first: its destructor still uses the data module.
ChargingCounter::~ChargingCounter() {
    m_workArea->closeScreen();
}

QStringList ChargingCounter::shownMessages() const {
    return messages.texts(ScriptedMessageService::Kind::Message);
}

bool ChargingCounter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &m_mainWindow && event->type() == CloseScreenEvent::Type)
        ++m_closeScreenEvents;
    return QObject::eventFilter(watched, event);
}

void ChargingCounter::showSubscriber(qint64 cardNumber) {
    ClientDataSet &subscribers = *m_data->CDSUserinfo;
    subscribers.close();
    // The card number goes in as an integer literal; top 1 leaves at most one row current.
    subscribers.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                               SqlLiteral::integer(cardNumber));
    subscribers.open();
}

TFrame19 *ChargingCounter::openScreen() {
    const ScreenCommand command = viewingChargeCommand();
    if (command.prepare)
        command.prepare(*m_context);
    command.open(*m_context, *m_workArea);
    // Lets events posted while the screen opens be delivered before the hosted screen is looked
    // up.
    QApplication::processEvents();
    return screen();
}

TFrame19 *ChargingCounter::screen() const {
    // Null when nothing is hosted or when the hosted screen is not a TFrame19.
    return qobject_cast<TFrame19 *>(m_workArea->screen());
}

void ChargingCounter::click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
}

// Selects the text and types over it: Latin characters as keys, others as the input method
// commits them.
void ChargingCounter::typeInto(QWidget *edit, const QString &text) {
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // Below 0x80 the character fits in the char that keyClick takes.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        QInputMethodEvent composed;
        composed.setCommitString(c);
        QApplication::sendEvent(edit, &composed);
    }
}

void ChargingCounter::pressEnter(QWidget *widget) {
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, Qt::Key_Return);
    QApplication::processEvents();
}

void ChargingCounter::toggleClasses(TFrame_ProgramTree &tree, const QList<int> &classIds) {
    ClassTreeView *view = tree.TreeView1;
    for (const int classId : classIds) {
        QTreeWidgetItem *target = nullptr;
        // Every node is searched; when two nodes match, the last one is clicked.
        for (QTreeWidgetItem *node : view->classNodes())
            if (ClassTreeView::classNumber(node->text(0)) == classId)
                target = node;
        // A failed check returns from this helper, so the remaining classes are left unclicked.
        QVERIFY2(target, qPrintable(QStringLiteral("no node of class %1").arg(classId)));
        // Scrolling first brings the check mark into view; an empty rectangle means it is still
        // not visible and the click would miss.
        view->scrollToItem(target);
        const QRect mark = view->checkMarkRect(target);
        QVERIFY(!mark.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark.center());
    }
}

void ChargingCounter::tickExactly(TFrame_ProgramTree &tree, const QList<int> &classIds) {
    click(tree.cxButton1); // 全清
    // A duplicate class id would be toggled twice and end up unticked.
    toggleClasses(tree, classIds);
}

QList<int> ChargingCounter::tickedClasses(const TFrame_ProgramTree &tree) {
    QList<int> ticked;
    for (const TFrame_ProgramTree::TickedClass &node : tree.tickedClasses())
        ticked << node.classId;
    return ticked;
}

} // namespace tvk::test
