#include "AccountRecords.h"

#include "ClientError.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

namespace tvk::client {

namespace {

// Statements of one batch are separated by a carriage return, as the server's batches are.
const QChar BatchSeparator = u'\r';

} // namespace

void AccountRecords::recordHistory(const QString &kind, qint64 cardNumber) {
    const QString sql =
        QStringLiteral("Insert into BoxHistory(sort,cardno,username,usertype,sfz,tele,linkman,"
                       "addr,Pclass,openday,operater,note) select ") +
        SqlLiteral::text(kind) + QStringLiteral(", * from userinfo where cardno=") +
        SqlLiteral::integer(cardNumber);
    try {
        m_data.execute(sql);
    } catch (const ClientError &) {
        // The operator learns what failed in his terms; the server's own words would tell
        // him nothing he can act on, and the userinfo row is saved either way.
        throw ClientError(tr("添加顶盒历史轨迹出错。"));
    }
}

int AccountRecords::writeLog(qint64 cardNumber, const QString &operatorName, const QString &text) {
    return runProcedure(
        QStringLiteral("tvk_Insopercode"),
        {SqlLiteral::integer(cardNumber), SqlLiteral::text(operatorName), SqlLiteral::text(text)});
}

int AccountRecords::closeAccount(qint64 cardNumber) {
    return runProcedure(QStringLiteral("tvk_BoxHistory"), {SqlLiteral::integer(cardNumber)});
}

int AccountRecords::runProcedure(const QString &procedure, const QStringList &arguments) {
    const QString sql = QStringLiteral("declare @RC int") + BatchSeparator +
                        QStringLiteral("Execute @RC=") + procedure + u' ' + arguments.join(u',') +
                        BatchSeparator + QStringLiteral("select @RC");
    const ClientDataSet &result = m_data.query(sql);
    const Value status = result.isEmpty() ? Value() : result.value(0);
    return status.type() == Value::Type::Integer ? int(status.asInteger()) : -1;
}

QString AccountRecords::logFailedMessage() {
    return tr("操作日志录入出错！存储过程运行失败。");
}

} // namespace tvk::client
