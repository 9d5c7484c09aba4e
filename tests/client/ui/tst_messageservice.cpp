/*
 * Tests the message service through ScriptedMessageService, a scripted double that init() installs
 * as the global MessageService instance before each test. A test queues answers, makes prompts
 * through MessageService::instance(), then checks the recorded prompts' texts, kinds and captions
 * in the order they were made. cleanup() fails any test that leaves a prompt without a queued
 * answer. The file also checks toQtFileFilter's conversion of "description|pattern" pairs. Its
 * last test checks that exceptions escaping Qt event handlers are shown as errors while the event
 * loop keeps running. It has its own main so that a TvkApplication exists.
 */
#include "ClientError.h"
#include "FileDialogFilter.h"
#include "ScriptedMessageService.h"
#include "TvkApplication.h"

#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace tvk;
using namespace tvk::client;

namespace {

using Kind = ScriptedMessageService::Kind;

QList<Kind> kindsOf(const ScriptedMessageService &service) {
    QList<Kind> kinds;
    for (const auto &prompt : service.prompts())
        kinds.append(prompt.kind);
    return kinds;
}

// A dialog with a line of its own, closed by its OK button as a screen's dialog is.
class NameDialog : public QDialog {
public:
    // The window title becomes the recorded prompt's text and the object name its caption, as
    // modalWindows checks.
    NameDialog() {
        setWindowTitle(QStringLiteral("改名"));
        setObjectName(QStringLiteral("Form27"));
        ok = new QPushButton(QStringLiteral("OK"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QPushButton *ok;
};

} // namespace

class TestMessageService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsAndAnswersInOrder();
    void unansweredPromptsGetTheCancelAnswer();
    void modalWindows_data();
    void modalWindows();
    void fileFilter_data();
    void fileFilter();
    void errorsEscapingEventHandlersAreShown_data();
    void errorsEscapingEventHandlersAreShown();

private:
    // One service serves every test, so init() clears it each time.
    ScriptedMessageService m_messages;
};

// Before init() installs the scripted service, the application's own is there.
void TestMessageService::initTestCase() {
    QVERIFY(qobject_cast<TvkApplication *>(QCoreApplication::instance()));
    // Until install() runs, the instance is the widget-based service.
    QVERIFY(dynamic_cast<WidgetMessageService *>(&MessageService::instance()));
}

void TestMessageService::init() {
    // Clearing first drops the previous test's prompts and any leftover answers.
    m_messages.clear();
    MessageService::install(&m_messages);
}

// Every prompt of a test had its answer queued.
void TestMessageService::cleanup() {
    // Lists the prompts that had no answer, one per line, as the failure message.
    QVERIFY2(m_messages.unanswered().isEmpty(), qPrintable(m_messages.unanswered().join(u'\n')));
}

void TestMessageService::recordsAndAnswersInOrder() {
    MessageService &messages = MessageService::instance();
    // Answers are consumed in the order the matching prompts are made below.
    m_messages.queueYesNo(true);
    m_messages.queueYesNo(false);
    m_messages.queueInput(QStringLiteral("192.168.0.9"));
    m_messages.queueInput(std::nullopt);
    m_messages.queueFileName(QStringLiteral("/tmp/chart.bmp"));
    m_messages.queueFileName(std::nullopt);
    // The callback fills in the printer passed to choosePrinter, and the true makes that call
    // succeed.
    m_messages.queuePrinter(true, [](QPrinter &printer) {
        printer.setOutputFileName(QStringLiteral("/tmp/invoice.pdf"));
    });
    // The callback may edit the error in place, and the test expects values[0] to change from 1 to
    // 7.
    m_messages.queueReconcile(ReconcileAction::Correct, [](ClientDataSet &, ReconcileError &error) {
        error.values[0] = Value::integer(7);
    });

    // A plain message takes no answer from the queue.
    messages.showMessage(QStringLiteral("记录提交失败。"));
    QCOMPARE(messages.askYesNo(QStringLiteral("是否立即提交?")), true);
    QCOMPARE(messages.askYesNo(QStringLiteral("是否确定删除该项目！"), QStringLiteral("删除")),
             false);
    QCOMPARE(
        messages.inputBox(QStringLiteral("请输入应用服务器所在主机IP地址:"), QString(), QString()),
        std::optional<QString>(QStringLiteral("192.168.0.9")));
    QCOMPARE(messages.inputBox(QStringLiteral("second"), QString(), QString()), std::nullopt);
    QCOMPARE(messages.saveFileName(QStringLiteral("保存"), QStringLiteral("BitMap files|*.bmp")),
             std::optional<QString>(QStringLiteral("/tmp/chart.bmp")));
    QCOMPARE(messages.openFileName(QStringLiteral("打开"), QString()), std::nullopt);
    QPrinter printer;
    QVERIFY(messages.choosePrinter(printer));
    QCOMPARE(printer.outputFileName(), QStringLiteral("/tmp/invoice.pdf"));
    ClientDataSet dataSet(QStringLiteral("CDSUserinfo"));
    ReconcileError error;
    error.message = QStringLiteral("refused");
    error.values = {Value::integer(1)};
    QCOMPARE(messages.reconcile(dataSet, error), ReconcileAction::Correct);
    QCOMPARE(error.values[0], Value::integer(7));
    messages.showError(QStringLiteral("Invalid column name 'x'."));

    // A printer prompt is recorded as "print" and a reconcile prompt as the dataset's name. Every
    // other prompt keeps its own text.
    QCOMPARE(m_messages.texts(),
             QStringList({"记录提交失败。", "是否立即提交?", "是否确定删除该项目！",
                          "请输入应用服务器所在主机IP地址:", "second", "保存", "打开", "print",
                          "CDSUserinfo", "Invalid column name 'x'."}));
    QCOMPARE(
        kindsOf(m_messages),
        QList<Kind>({Kind::Message, Kind::Question, Kind::Question, Kind::Input, Kind::Input,
                     Kind::SaveFile, Kind::OpenFile, Kind::Printer, Kind::Reconcile, Kind::Error}));
    // Without a caption, askYesNo records the default caption "确定".
    QCOMPARE(m_messages.prompts()[1].caption, QStringLiteral("确定"));
    QCOMPARE(m_messages.prompts()[2].caption, QStringLiteral("删除"));
    QCOMPARE(m_messages.texts(Kind::Question),
             QStringList({"是否立即提交?", "是否确定删除该项目！"}));
}

void TestMessageService::unansweredPromptsGetTheCancelAnswer() {
    MessageService &messages = MessageService::instance();
    ClientDataSet dataSet(QStringLiteral("CDSservice"));
    ReconcileError error;
    QPrinter printer;
    // Each of the five unanswered prompts below logs a "no answer queued" warning, and each is
    // expected so that the warnings do not fail the test.
    for (int prompt = 0; prompt < 5; ++prompt)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no answer queued"));

    QCOMPARE(messages.askYesNo(QStringLiteral("q")), false);
    QCOMPARE(messages.inputBox(QStringLiteral("i"), QString(), QString()), std::nullopt);
    QCOMPARE(messages.saveFileName(QStringLiteral("s"), QString()), std::nullopt);
    QCOMPARE(messages.choosePrinter(printer), false);
    // The cancel answers are false, nullopt and Abort.
    QCOMPARE(messages.reconcile(dataSet, error), ReconcileAction::Abort);
    QCOMPARE(m_messages.unanswered(), QStringList({"q", "i", "s", "print", "CDSservice"}));
    // These prompts were unanswered on purpose, so clearing them lets cleanup() pass.
    m_messages.clear();
}

void TestMessageService::modalWindows_data() {
    QTest::addColumn<int>("queued");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<int>("expected");

    // Pressing OK accepts the dialog and overrides the queued Rejected. When the dialog is left
    // open, the queued result is returned.
    QTest::addRow("the driver presses OK")
        << int(QDialog::Rejected) << true << int(QDialog::Accepted);
    QTest::addRow("left open: the queued result")
        << int(QDialog::Accepted) << false << int(QDialog::Accepted);
    QTest::addRow("left open and rejected")
        << int(QDialog::Rejected) << false << int(QDialog::Rejected);
}

void TestMessageService::modalWindows() {
    QFETCH(int, queued);
    QFETCH(bool, pressOk);
    QFETCH(int, expected);

    bool wasShown = false;
    // The callback runs while the dialog is shown, which lets it press the dialog's own OK button.
    m_messages.queueModal(queued, [&](QDialog &dialog) {
        wasShown = dialog.isVisible();
        if (pressOk)
            static_cast<NameDialog &>(dialog).ok->click();
    });
    NameDialog dialog;
    QCOMPARE(MessageService::instance().execModal(dialog), expected);
    QVERIFY(wasShown);
    // In every row, the dialog is hidden again once execModal returns.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), expected);
    QCOMPARE(m_messages.texts(Kind::Modal), QStringList{"改名"});
    QCOMPARE(m_messages.prompts().front().caption, QStringLiteral("Form27"));
}

void TestMessageService::fileFilter_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("qt");

    // A description that already ends in its "(pattern)" is kept as it is. Otherwise the patterns
    // are appended in parentheses.
    QTest::addRow("description with its pattern") << "BitMap files (*.bmp)|*.bmp"
                                                  << "BitMap files (*.bmp)";
    QTest::addRow("description without the pattern") << "Excel files|*.xls"
                                                     << "Excel files (*.xls)";
    // Patterns separated by ";" become separated by spaces, and separate types are joined with
    // ";;".
    QTest::addRow("several patterns") << "Pictures|*.bmp;*.jpg"
                                      << "Pictures (*.bmp *.jpg)";
    QTest::addRow("several types") << "BitMap files (*.bmp)|*.bmp|All files|*.*"
                                   << "BitMap files (*.bmp);;All files (*.*)";
    QTest::addRow("other text in parentheses") << "Backups (old)|*.bak"
                                               << "Backups (old) (*.bak)";
    // A trailing description without a pattern is dropped.
    QTest::addRow("description left without a pattern") << "Text|*.txt|Dangling"
                                                        << "Text (*.txt)";
    QTest::addRow("empty") << ""
                           << "";
}

void TestMessageService::fileFilter() {
    QFETCH(QString, pairs);
    QFETCH(QString, qt);
    QCOMPARE(toQtFileFilter(pairs), qt);
}

void TestMessageService::errorsEscapingEventHandlersAreShown_data() {
    QTest::addColumn<bool>("fromButton"); // else from a timer's slot
    QTest::addColumn<bool>("clientError");
    QTest::addColumn<QString>("shown");

    QTest::addRow("server error from a button's handler")
        << true << true << "Invalid object name 'userinf'.";
    QTest::addRow("other error from a button's handler") << true << false << "bad state";
    QTest::addRow("server error from a timer's slot")
        << false << true << "Invalid object name 'userinf'.";
}

void TestMessageService::errorsEscapingEventHandlersAreShown() {
    QFETCH(bool, fromButton);
    QFETCH(bool, clientError);
    QFETCH(QString, shown);

    // Throws a ClientError carrying a message and the code 208, or a std::logic_error, depending
    // on the row.
    const auto fail = [clientError] {
        if (clientError)
            throw ClientError(QStringLiteral("Invalid object name 'userinf'."), 208);
        throw std::logic_error("bad state");
    };
    QPushButton button(QStringLiteral("cxButton1"));
    connect(&button, &QPushButton::clicked, &button, fail);
    int handledAfterwards = 0;
    if (fromButton) {
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
    } else {
        // Without the button, the same throw comes from a zero-delay timer's slot instead.
        QTimer::singleShot(0, &button, fail);
    }
    // Queued after the throwing handler, this slot can only run if the event loop survives the
    // exception.
    QTimer::singleShot(0, &button, [&] { ++handledAfterwards; });

    // QTRY_COMPARE keeps the event loop running until the slot has run or the time runs out.
    QTRY_COMPARE(handledAfterwards, 1); // the event loop goes on
    // The exception's message must be the only prompt recorded, and it must be recorded as an
    // error.
    QCOMPARE(m_messages.texts(), QStringList{shown});
    QCOMPARE(m_messages.prompts().front().kind, Kind::Error);
}

int main(int argc, char **argv) {
    // A TvkApplication rather than the one QTEST_MAIN would make, since initTestCase requires it.
    TvkApplication app(argc, argv);
    TestMessageService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messageservice.moc"
