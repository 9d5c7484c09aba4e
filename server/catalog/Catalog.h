#pragma once

#include "TableDef.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace tvk::tsql {
struct ObjectName;
}

namespace tvk::server {

// The tables of both databases, as the store's catalog table describes them. A Catalog is a
// value: sessions share one immutable snapshot and replace it after DDL.
class Catalog {
public:
    const TableDef *find(DatabaseId database, QStringView name) const;
    void add(TableDef table);
    bool remove(DatabaseId database, QStringView name);
    std::vector<const TableDef *> tables() const;
    int size() const { return int(m_tables.size()); }
    // The store's schema version the snapshot was read at; a newer snapshot replaces an
    // older one, never the other way round.
    qint64 version() const { return m_version; }
    void setVersion(qint64 version) { m_version = version; }

private:
    qint64 m_version = 0;
    static QString key(DatabaseId database, QStringView name);
    QHash<QString, TableDef> m_tables;
};

using CatalogSnapshot = std::shared_ptr<const Catalog>;

// How the server names its databases: the working database by a configurable name
// (default "ruradoziz"), the history database as "TVKHistory".
struct DatabaseNames {
    QString working = QStringLiteral("ruradoziz");

    // Which database a name denotes; nullopt for an unknown name.
    std::optional<DatabaseId> find(QStringView name) const;
    QString nameOf(DatabaseId id) const;
};

// Where a possibly qualified table name points: "userinfo", "dbo.userinfo",
// "TVKHistory.dbo.backfile", "ruradoziz..userinfo". The schema, when given, must be dbo.
struct ResolvedName {
    DatabaseId database = DatabaseId::Working;
    QString table;
};
std::optional<ResolvedName> resolveTableName(const tsql::ObjectName &name,
                                             DatabaseId currentDatabase, const DatabaseNames &names,
                                             QString *error);

} // namespace tvk::server
