/*
 * Holds table definitions in a hash keyed by database and case-folded name, and resolves possibly
 * qualified object names to a database and a table. Lookup, insertion and removal all build their
 * key through key(), so names that differ only in case share one entry, and tables() returns the
 * entries sorted by database and then by name.
 */
#include "Catalog.h"

#include "Ast.h"

namespace tvk::server {

// The prefix keeps the same table name in the two databases apart: a history table "BackFile" gets
// the key "h:backfile".
QString Catalog::key(DatabaseId database, QStringView name) {
    return (database == DatabaseId::History ? QStringLiteral("h:") : QStringLiteral("w:")) +
           name.toString().toCaseFolded();
}

const TableDef *Catalog::find(DatabaseId database, QStringView name) const {
    const auto it = m_tables.constFind(key(database, name));
    return it == m_tables.constEnd() ? nullptr : &*it;
}

void Catalog::add(TableDef table) {
    const QString k = key(table.database, table.name);
    // Adding a table whose key already exists replaces the earlier definition.
    m_tables.insert(k, std::move(table));
}

bool Catalog::remove(DatabaseId database, QStringView name) {
    return m_tables.remove(key(database, name)) > 0;
}

// The pointers point into the hash and stay valid only while this Catalog is not modified.
std::vector<const TableDef *> Catalog::tables() const {
    std::vector<const TableDef *> out;
    out.reserve(m_tables.size());
    for (const TableDef &t : m_tables)
        out.push_back(&t);
    std::sort(out.begin(), out.end(), [](const TableDef *a, const TableDef *b) {
        if (a->database != b->database)
            return a->database < b->database;
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

std::optional<DatabaseId> DatabaseNames::find(QStringView name) const {
    // The working name is compared first, and both comparisons ignore case.
    if (name.compare(working, Qt::CaseInsensitive) == 0)
        return DatabaseId::Working;
    if (name.compare(historyDatabaseName(), Qt::CaseInsensitive) == 0)
        return DatabaseId::History;
    return std::nullopt;
}

QString DatabaseNames::nameOf(DatabaseId id) const {
    return id == DatabaseId::History ? historyDatabaseName() : working;
}

std::optional<ResolvedName> resolveTableName(const tsql::ObjectName &name,
                                             DatabaseId currentDatabase, const DatabaseNames &names,
                                             QString *error) {
    const auto invalid = [&]() -> std::optional<ResolvedName> {
        if (error)
            *error = QStringLiteral("Invalid object name '%1'.").arg(name.parts.join(u'.'));
        return std::nullopt;
    };
    // A name is invalid when it has no parts, more than three parts, or an empty final part.
    if (name.parts.isEmpty() || name.parts.size() > 3 || name.name().isEmpty())
        return invalid();
    ResolvedName resolved{currentDatabase, name.name()};
    const QString schema = name.schema();
    // An empty schema is allowed, as in "ruradoziz..userinfo"; any schema other than dbo is
    // refused.
    if (!schema.isEmpty() && schema.compare(u"dbo", Qt::CaseInsensitive) != 0)
        return invalid();
    // The database changes only for a three-part name with a nonempty database part, so
    // "dbo.userinfo" resolves in currentDatabase.
    if (name.parts.size() == 3 && !name.database().isEmpty()) {
        const auto db = names.find(name.database());
        if (!db) {
            if (error)
                *error = QStringLiteral("Database '%1' does not exist. Make sure that the name is "
                                        "entered correctly.")
                             .arg(name.database());
            return std::nullopt;
        }
        resolved.database = *db;
    }
    return resolved;
}

} // namespace tvk::server
