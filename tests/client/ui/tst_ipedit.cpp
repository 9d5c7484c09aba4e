/*
 * Tests the four-field IP address editor, TIPEdit, built from TIPFieldEdit fields. The typing
 * tests show the edit in a real active window and send key clicks to whichever widget has the
 * focus. They then check each field's text, which field holds the focus, the error signals and
 * IPString(). The typing and writeIPString tests take their cases from matching _data functions.
 * The three helpers in the anonymous namespace read this state back from the edit.
 */
#include "TIPEdit.h"
#include "TIPFieldEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using tvk::client::TIPEdit;
using tvk::client::TIPFieldEdit;

namespace {

// Keys of a row: characters are typed as they are, except "<" (Left arrow), ">" (Right
// arrow) and "\b" (Backspace).
void pressKeys(const QString &keys) {
    // Each key goes to the widget focused at that moment, so once a key moves the focus to another
    // field, the later keys land in that field.
    for (const QChar key : keys) {
        QWidget *focused = QApplication::focusWidget();
        // If nothing has the focus, the keys cannot be delivered, so the check fails here.
        QVERIFY2(focused, "no widget has the focus");
        if (key == QLatin1Char('<'))
            QTest::keyClick(focused, Qt::Key_Left);
        else if (key == QLatin1Char('>'))
            QTest::keyClick(focused, Qt::Key_Right);
        else if (key == QLatin1Char('\b'))
            QTest::keyClick(focused, Qt::Key_Backspace);
        else
            QTest::keyClick(focused, key.toLatin1());
    }
}

// Collects the fields' texts in order from 0 to FieldCount - 1, so the list compares directly with
// a row's expected texts.
QStringList fieldTexts(const TIPEdit &edit) {
    QStringList texts;
    for (int i = 0; i < TIPEdit::FieldCount; ++i)
        texts.append(edit.field(i)->text());
    return texts;
}

// Returns -1 when no field of the edit has the focus, for example while another widget outside it
// holds the focus.
int focusedField(const TIPEdit &edit) {
    for (int i = 0; i < TIPEdit::FieldCount; ++i) {
        if (edit.field(i)->hasFocus())
            return i;
    }
    return -1;
}

} // namespace

class TestIPEdit : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void enteringFocusesTheFirstField();
    void typing_data();
    void typing();
    void writeIPString_data();
    void writeIPString();
};

void TestIPEdit::defaults() {
    TIPEdit edit;
    QCOMPARE(edit.size(), QSize(125, 21));
    QCOMPARE(edit.font().pointSize(), 9);
    QVERIFY(edit.font().bold());
    QCOMPARE(fieldTexts(edit), QStringList({"0", "0", "0", "0"}));
    QCOMPARE(edit.IPString(), QStringLiteral("0.0.0.0"));
    QVERIFY(!edit.hasError());

    // Making the edit read-only must carry through to every field.
    edit.setReadOnly(true);
    QVERIFY(edit.isReadOnly());
    for (int i = 0; i < TIPEdit::FieldCount; ++i)
        QVERIFY(edit.field(i)->isReadOnly());
}

void TestIPEdit::enteringFocusesTheFirstField() {
    QWidget window;
    QLineEdit before(&window);
    TIPEdit edit(&window);
    edit.move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus only arrives in an active window, so the test waits for it before checking any
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Giving the focus to the edit itself must pass it on to field 0.
    edit.setFocus();
    QCOMPARE(focusedField(edit), 0);

    // A click between the fields while none has the focus.
    before.setFocus();
    // Two pixels right of field 0's right edge, at half the edit's height, so the click lands
    // between fields rather than on one.
    const QPoint gap(edit.field(0)->geometry().right() + 2, edit.height() / 2);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, gap);
    QCOMPARE(focusedField(edit), 0);
}

void TestIPEdit::typing_data() {
    // The field is entered with SelectAll, so the first digit typed replaces its text.
    QTest::addColumn<int>("startField"); // entered with its text selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<QString>("ipString");

    // Field 1 goes from "3" to "30" to "300". Since 300 is above 255, the field shows "255",
    // error(1) fires, and the focus stays.
    QTest::addRow("300 leaves 255, raises the error and stays")
        << 1 << "300" << QStringList{"0", "255", "0", "0"} << 1 << QList<int>{1} << "0.255.0.0";
    QTest::addRow("25 then 5 gives 255 and moves on")
        << 0 << "255" << QStringList{"255", "0", "0", "0"} << 1 << QList<int>{} << "255.0.0.0";
    // "192" fills field 0 and moves on, and the next field is entered with its "0" selected, so
    // "3" replaces it.
    QTest::addRow("the next field is entered selected")
        << 0 << "1923" << QStringList{"192", "3", "0", "0"} << 1 << QList<int>{} << "192.3.0.0";
    QTest::addRow("dot moves on") << 0 << "10.5" << QStringList{"10", "5", "0", "0"} << 1
                                  << QList<int>{} << "10.5.0.0";
    QTest::addRow("dot in an empty field stays")
        << 2 << "\b." << QStringList{"0", "0", "", "0"} << 2 << QList<int>{} << "0.0.0.0";
    QTest::addRow("dot in the last field stays")
        << 3 << "7." << QStringList{"0", "0", "0", "7"} << 3 << QList<int>{} << "0.0.0.7";
    // An emptied field keeps the value it had.
    QTest::addRow("backspace at the start moves back to the end")
        << 1 << "5\b\b7" << QStringList{"07", "", "0", "0"} << 0 << QList<int>{} << "7.5.0.0";
    // "<" moves from after "4" to the start, and the second "<" moves to the end of field 1, so
    // "9" makes "09".
    QTest::addRow("left at the start moves back to the end")
        << 2 << "4<<9" << QStringList{"0", "09", "4", "0"} << 1 << QList<int>{} << "0.9.4.0";
    // ">" at the end of "4" enters field 2 at its start, so "7" goes in front of its "0".
    QTest::addRow("right at the end moves on to the start")
        << 1 << "4>7" << QStringList{"0", "4", "70", "0"} << 2 << QList<int>{} << "0.4.70.0";
    QTest::addRow("no movement before the first field")
        << 0 << "1<<2" << QStringList{"21", "0", "0", "0"} << 0 << QList<int>{} << "21.0.0.0";
    QTest::addRow("no movement past the last field")
        << 3 << "1>>2" << QStringList{"0", "0", "0", "12"} << 3 << QList<int>{} << "0.0.0.12";
    QTest::addRow("other characters are rejected")
        << 0 << "1x 2" << QStringList{"12", "0", "0", "0"} << 0 << QList<int>{} << "12.0.0.0";
}

void TestIPEdit::typing() {
    QFETCH(int, startField);
    QFETCH(QString, keys);
    QFETCH(QStringList, texts);
    QFETCH(int, focus);
    QFETCH(QList<int>, errors);
    QFETCH(QString, ipString);

    QWidget window;
    TIPEdit edit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QList<int> raised;
    QList<bool> flagDuringError;
    // The edit is the context object, so the lambda is dropped with the edit. Each error records
    // its position and whether hasError() was set at that moment.
    connect(&edit, &TIPEdit::error, &edit, [&](int position) {
        raised.append(position);
        flagDuringError.append(edit.hasError());
    });

    edit.field(startField)->enter(TIPFieldEdit::Caret::SelectAll);
    pressKeys(keys);

    QCOMPARE(fieldTexts(edit), texts);
    QCOMPARE(focusedField(edit), focus);
    QCOMPARE(raised, errors);
    // The flag is up while the error is raised; the replacement "255" is a valid change.
    QCOMPARE(flagDuringError, QList<bool>(errors.size(), true));
    // The flag is down again once typing ends, including after a rejected value.
    QVERIFY(!edit.hasError());
    QCOMPARE(edit.IPString(), ipString);
}

void TestIPEdit::writeIPString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("four parts") << "192.168.1.20"
                                << "192.168.1.20";
    QTest::addRow("three parts are ignored") << "10.0.0"
                                             << "9.9.9.9";
    QTest::addRow("a part that is no number becomes 255") << "1.2.x.4"
                                                          << "1.2.255.4";
    QTest::addRow("a part above 255 becomes 255") << "300.1.1.1"
                                                  << "255.1.1.1";
    QTest::addRow("empty parts become 255") << "..."
                                            << "255.255.255.255";
    QTest::addRow("text after the fourth part is ignored") << "1.2.3.4.5"
                                                           << "1.2.3.4";
    QTest::addRow("other separators are ignored") << "1,2,3,4"
                                                  << "9.9.9.9";
    QTest::addRow("empty text is ignored") << ""
                                           << "9.9.9.9";
}

void TestIPEdit::writeIPString() {
    QFETCH(QString, text);
    QFETCH(QString, expected);

    TIPEdit edit;
    edit.setIPString(QStringLiteral("9.9.9.9"));
    QSignalSpy changed(&edit, &TIPEdit::changed);
    QSignalSpy errors(&edit, &TIPEdit::error);

    edit.setIPString(text);

    QCOMPARE(edit.IPString(), expected);
    QCOMPARE(fieldTexts(edit).join(QLatin1Char('.')), expected);
    // The changed signal fires exactly when the text was accepted.
    QCOMPARE(changed.isEmpty(), expected == QLatin1String("9.9.9.9"));
    // Parts clamped to 255 in setIPString never raise the error signal, unlike typing.
    QCOMPARE(errors.count(), 0);
}

QTEST_MAIN(TestIPEdit)
#include "tst_ipedit.moc"
