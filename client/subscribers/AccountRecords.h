#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace tvk::client {

class TDataModule12;

// What an account change leaves on the server besides its userinfo row: the set-top box
// history row of the event ("开户", "过户"), the operation log entry, and the closing of an
// account. All go through the scratch data set CDSQuery; every value is spliced in through
// SqlLiteral, so a name typed by an operator never changes the statement.
class AccountRecords {
    Q_DECLARE_TR_FUNCTIONS(AccountRecords)
public:
    explicit AccountRecords(TDataModule12 &data)
        : m_data(data) {}

    // Copies the subscriber's userinfo row as it now stands into BoxHistory under the event
    // kind. Throws ClientError "添加顶盒历史轨迹出错。" when the server refuses it.
    void recordHistory(const QString &kind, qint64 cardNumber);

    // Writes one log entry through tvk_Insopercode and returns the procedure's result (0:
    // written). A server error is thrown as it came.
    int writeLog(qint64 cardNumber, const QString &operatorName, const QString &text);

    // Closes the account through tvk_BoxHistory, which records the closing in the history
    // and renames the holder "已退户"; returns the procedure's result (0: closed).
    int closeAccount(qint64 cardNumber);

    // "操作日志录入出错！存储过程运行失败。", the message of a log entry not written.
    static QString logFailedMessage();

private:
    // "declare @RC int", "Execute @RC=<procedure> <arguments>", "select @RC" as one batch;
    // the status it selects, -1 when it selects none.
    int runProcedure(const QString &procedure, const QStringList &arguments);

    TDataModule12 &m_data;
};

} // namespace tvk::client
