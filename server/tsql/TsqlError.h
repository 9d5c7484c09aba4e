#pragma once

#include <QString>
#include <exception>

namespace tvk::tsql {

// An error that ends a statement or the whole batch, with a T-SQL-like number and text.
// Thrown inside the engine and caught in one place: the batch interpreter, which records it,
// sets @@error and decides whether the batch goes on.
class TsqlError : public std::exception {
public:
    enum class Scope {
        Statement, // the statement is undone; the batch goes on (unless XACT_ABORT is on)
        Batch,     // the rest of the batch is not run
    };

    TsqlError(int number, QString message, Scope scope = Scope::Statement)
        : m_number(number)
        , m_message(std::move(message))
        , m_scope(scope)
        , m_utf8(m_message.toUtf8()) {}

    int number() const { return m_number; }
    const QString &message() const { return m_message; }
    Scope scope() const { return m_scope; }
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // The numbers the server uses, named after what they mean.
    enum Number {
        SyntaxError = 102,
        UnclosedQuotation = 105,
        VariableAlreadyDeclared = 134,
        MustDeclareVariable = 137,
        ConversionFailedDateTime = 241,
        ConversionFailed = 245,
        InvalidFunction = 195,
        InvalidColumn = 207,
        InvalidObject = 208,
        AmbiguousColumn = 209,
        ColumnCountMismatch = 213,
        CannotInsertNull = 515,
        IdentityInsert = 544,
        DatabaseDoesNotExist = 911,
        ObjectExists = 2714,
        ProcedureNotFound = 2812,
        DuplicateKey = 2627,
        CannotDropTable = 3701,
        CommitWithoutBegin = 3902,
        RollbackWithoutBegin = 3903,
        ArithmeticOverflow = 8115,
        DivideByZero = 8134,
        StringTruncated = 8152,
        LockTimeout = 1222,
        BackupFailed = 3013,
        DeviceNotFound = 15012,
        DeviceExists = 15026,
        NotSupported = 40000,
        ServerError = 50000,
        TextNotRepresentable = 50001,
        TransactionLeftOpen = 50002,
        RowConflict = 50010,
        RowMissing = 50011,
    };

private:
    int m_number;
    QString m_message;
    Scope m_scope;
    int m_line = 0;
    QByteArray m_utf8;
};

} // namespace tvk::tsql
