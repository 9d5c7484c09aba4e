#pragma once

#include <QFrame>

class QComboBox;
class QListWidget;
class QPushButton;

namespace tvk::client {

class CardReader;
struct ScreenContext;

// The card operations frame: port choice cxComboBox1 ("串口1".."串口5"), "测试" (cxButton1),
// "读卡" (cxButton2), "写卡" (cxButton4, writes the card data holder) and the message list
// cxListBox1. Embedded in TForm8 and in the card reissue screen (as Frame61). Reports the
// reader's answers only in the list; a failed log of a good write is its one message box.
class TFrame6 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame6(ScreenContext &context, QWidget *parent = nullptr);

    QComboBox *cxComboBox1;
    QPushButton *cxButton1;
    QPushButton *cxButton2;
    QPushButton *cxButton4;
    QListWidget *cxListBox1;

public slots:
    void cxButton1Click(); // 测试
    void cxButton2Click(); // 读卡
    void cxButton4Click(); // 写卡

private:
    int port() const; // the position of the chosen port: 0 for "串口1"
    CardReader &reader();
    int writeHolder(); // writes the card data holder; the reader's answer
    // The operation log entry "WriteCard"; a log that fails is the one message box.
    void logCardWrite();

    ScreenContext &m_context;
};

} // namespace tvk::client
