#pragma once

#include "AppSettings.h"
#include "CurrentOperator.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "TDataModule12.h"
#include "TestServer.h"

#include <QTemporaryDir>
#include <memory>

namespace tvk::test {

// A client of a demo server of its own, as the subscriber screens find it: the data module
// connected (its shared data sets open), scripted messages installed, and the screen context
// that every screen takes.
class DemoClient {
public:
    DemoClient();
    ~DemoClient();

    // Starts the server and connects the data module; false with a reason in errorString().
    bool start();
    QString errorString() const { return m_error; }

    TestServer &server() { return *m_server; }
    client::TDataModule12 &data() { return *m_data; }
    client::ScriptedMessageService &messages() { return m_messages; }
    client::ScreenContext &context() { return *m_context; }

    // A batch another session runs behind the client's back; false when the server refused
    // it.
    bool runOnServer(const QString &sql);
    // CDSUserinfo holds the subscriber, as after a lookup; false when there is none.
    bool loadSubscriber(qint64 cardNumber);
    // CDSChargeSort stands on the fee row of the current subscriber's type.
    bool selectFeeRowOfSubscriber();

private:
    QTemporaryDir m_dir;
    client::ScriptedMessageService m_messages;
    std::unique_ptr<client::AppSettings> m_settings;
    client::CurrentOperator m_currentOperator;
    client::LoginState m_login;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<client::TDataModule12> m_data;
    std::unique_ptr<client::ScreenContext> m_context;
    QString m_error;
};

} // namespace tvk::test
