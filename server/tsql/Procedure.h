#pragma once

#include "SqlType.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace tvk::tsql {

class SqlSession;

struct ProcedureParameter {
    QString name; // "@cardno"
    server::SqlType type;
    bool output = false;
    bool optional = false; // may be left out (it is then NULL)
};

// What a running procedure sees: its arguments (converted to the parameter types), its
// output parameters, and the session to run its statements in.
class ProcedureCall {
public:
    virtual ~ProcedureCall() = default;
    virtual const Value &argument(int index) const = 0;
    virtual void setOutput(int index, Value value) = 0;
    virtual SqlSession &session() = 0;
};

// A stored procedure written in C++. A transactional procedure runs as one transaction (a
// savepoint inside the caller's): a non-zero status or an error undoes all it did.
struct ProcedureDef {
    QString name;
    std::vector<ProcedureParameter> parameters;
    std::function<int(ProcedureCall &)> body;
    bool transactional = true;
};

class ProcedureRegistry {
public:
    void add(ProcedureDef procedure);
    const ProcedureDef *find(QStringView name) const; // case-insensitive

private:
    QHash<QString, ProcedureDef> m_procedures;
};

} // namespace tvk::tsql
