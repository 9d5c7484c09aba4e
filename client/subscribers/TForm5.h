#pragma once

#include <QDialog>

class QPushButton;

namespace tvk::client {

struct ScreenContext;
class ClientDataSet;
class TFrame18;

// The account closing dialog "退户" (module key AccountClosing), shown modally: the lookup
// panel Frame181 finds the subscriber, "确定(&L)" closes the account through the server's
// procedure tvk_BoxHistory (which records the closing in the set-top box history and renames
// the holder "已退户"), "退出(&Q)" leaves. An account that reads "已退户" is closed already
// and is never sent to the procedure again.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(ScreenContext &context, QWidget *parent = nullptr);

    TFrame18 *Frame181;
    QPushButton *Button1; // 确定(&L)
    QPushButton *Button2; // 退出(&Q)

public slots:
    // The shown card number changed: closing needs a subscriber not closed yet.
    void Frame181cxDBTextEdit1PropertiesChange();
    void Button1Click(); // close the account
    void Button2Click(); // leave the dialog

private:
    bool isClosedAccount() const;
    ClientDataSet &subscribers() const;

    ScreenContext &m_context;
};

} // namespace tvk::client
