#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tvk::client {

class AppSettings;
class TIPEdit;

// The server address dialog, shown when the client cannot reach the application server:
// the operator types the server's address; "确定(&C)" stores it in the settings and closes
// with Accepted (the start-up then tries again), "退出(&E)" closes with Rejected. It starts
// at "0.0.0.0" and does not show the stored address.
class TForm14 : public QDialog {
    Q_OBJECT
public:
    explicit TForm14(AppSettings &settings, QWidget *parent = nullptr);

    QLabel *Label_banner;
    QLabel *Label1;
    TIPEdit *IPEdit1;
    QPushButton *Button1;
    QPushButton *Button2;

    // Writes the editor's address to the settings (nothing when they cannot be written),
    // then closes with Accepted.
    void Button1Click();
    void Button2Click();

private:
    QLayout *createAddressRow();
    QLayout *createButtonRow();

    AppSettings &m_settings;
};

} // namespace tvk::client
