#pragma once

#include "Catalog.h"
#include "Messages.h"
#include "SqlSession.h"

#include <QString>
#include <optional>
#include <vector>

namespace tvk::server {

// A named provider: the rows it serves by its own query (with its parameters), whether it
// runs client SQL instead, and the table whose rows it applies changes to.
struct ProviderDef {
    QString name;
    QString table;        // the working table it applies to; empty when it applies nothing
    QString defaultQuery; // T-SQL with @parameters; empty when it has no query of its own
    std::vector<std::pair<QString, SqlType>> parameters; // names without "@"
    bool acceptsSql = false;
};

// The fourteen providers clients open, and the three requests that go through them.
class Providers {
public:
    static const std::vector<ProviderDef> &all();
    static const ProviderDef *find(QStringView name); // case-insensitive

    // Errors are thrown as TsqlError (an unknown provider, a refused statement).
    static protocol::DataPacket open(tsql::SqlSession &session,
                                     const protocol::OpenRequest &request);
    static std::int64_t execute(tsql::SqlSession &session, const protocol::ExecuteRequest &request);
    // Applies the changes in one transaction; rows that fail are reported, and when more
    // fail than maxErrors tolerates, nothing is kept.
    static protocol::ApplyReply apply(tsql::SqlSession &session,
                                      const protocol::ApplyRequest &request);

    static protocol::DataPacket toPacket(const tsql::ResultSet &result);
    static protocol::FieldInfo toField(const tsql::ResultColumn &column);
};

} // namespace tvk::server
