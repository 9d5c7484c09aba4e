/*
 * Builds catalog table definitions from parsed CREATE TABLE statements and renders them back as
 * CREATE TABLE text. fromCreateStatement validates columns, types, identity and the primary key,
 * and fills a TableDef. createStatement writes that definition in a fixed layout, and the lookup
 * helpers find columns by case-insensitive name. Tables of the history database differ only in the
 * TVKHistory prefix added to their store and display names.
 */
#include "TableDef.h"

#include "AstPrinter.h"

#include <QSet>

namespace tvk::server {

QString historyDatabaseName() {
    return QStringLiteral("TVKHistory");
}

// Linear scan that returns the first case-insensitive match. fromCreateStatement rejects
// case-folded duplicates, so in a table it built at most one column matches.
int TableDef::columnIndex(QStringView name) const {
    for (int i = 0; i < int(columns.size()); ++i) {
        if (QStringView(columns[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The pointer addresses an element of columns, so it stays valid only while the vector is not
// resized.
const ColumnDef *TableDef::column(QStringView name) const {
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &columns[i];
}

bool TableDef::isKeyColumn(int index) const {
    return std::find(primaryKey.begin(), primaryKey.end(), index) != primaryKey.end();
}

int TableDef::identityColumn() const {
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].identity)
            return i;
    }
    return -1;
}

// Example: history table R_1 is stored as TVKHistory.R_1 and shown by qualifiedName as
// TVKHistory.dbo.R_1. Working table userinfo is userinfo in both.
QString TableDef::storeName() const {
    return database == DatabaseId::History ? historyDatabaseName() + u'.' + name : name;
}

QString TableDef::qualifiedName() const {
    return database == DatabaseId::History ? historyDatabaseName() + QStringLiteral(".dbo.") + name
                                           : name;
}

// Columns come first in declared order, then the primary key as a table constraint, even when it
// was declared inline. Identifiers are quoted, and each type is printed by toTsql.
QString TableDef::createStatement() const {
    using tsql::quoteIdentifier;
    QStringList parts;
    for (const ColumnDef &c : columns) {
        QString line = quoteIdentifier(c.name) + u' ' + c.type.toTsql();
        // The identity seed and increment are always written as 1, 1.
        if (c.identity)
            line += QStringLiteral(" IDENTITY(1, 1)");
        if (!c.collation.isEmpty())
            line += QStringLiteral(" COLLATE ") + c.collation;
        // Nullability is always written out, so reading the text back does not depend on the
        // default that fromCreateStatement applies to unmarked columns.
        line += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        if (c.hasDefault()) {
            if (!c.defaultConstraintName.isEmpty())
                line += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(c.defaultConstraintName);
            line += QStringLiteral(" DEFAULT (") + c.defaultSql + u')';
        }
        parts << line;
    }
    if (!primaryKey.empty()) {
        QStringList keyColumns;
        for (int i : primaryKey)
            keyColumns << quoteIdentifier(columns[i].name);
        QString key;
        if (!primaryKeyName.isEmpty())
            key = QStringLiteral("CONSTRAINT ") + quoteIdentifier(primaryKeyName) + u' ';
        key += QStringLiteral("PRIMARY KEY CLUSTERED (") + keyColumns.join(QStringLiteral(", ")) +
               u')';
        parts << key;
    }
    QString table = database == DatabaseId::History
                        ? historyDatabaseName() + QStringLiteral(".dbo.") + quoteIdentifier(name)
                        : quoteIdentifier(name);
    return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n  ") +
           parts.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

// Works on a local definition and moves it into out only when every check passes, so out is
// untouched on failure. error may be null.
bool TableDef::fromCreateStatement(const tsql::CreateTableStatement &statement, DatabaseId database,
                                   TableDef &out, QString *error) {
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    TableDef def;
    def.database = database;
    def.name = statement.table.name();
    if (def.name.isEmpty())
        return fail(QStringLiteral("A table needs a name."));
    // Names are compared case-folded, so Id and ID count as duplicates.
    QSet<QString> seen;
    for (const tsql::ColumnDefinition &c : statement.columns) {
        ColumnDef column;
        column.name = c.name;
        const QString folded = c.name.toCaseFolded();
        if (seen.contains(folded))
            return fail(QStringLiteral("Column names in each table must be unique. Column name "
                                       "'%1' in table '%2' is specified more than once.")
                            .arg(c.name, def.name));
        seen.insert(folded);
        QString typeError;
        const auto type = SqlType::fromDataType(c.type, &typeError);
        if (!type)
            return fail(typeError);
        column.type = *type;
        column.collation = c.collation;
        column.identity = c.identity;
        // Identity needs an integral type, and numeric(p, 0) counts as integral.
        if (c.identity && !column.type.isIntegral())
            return fail(QStringLiteral("Identity column '%1' must be of data type int, bigint, "
                                       "smallint, tinyint, or decimal or numeric with a scale of "
                                       "0.")
                            .arg(c.name));
        // A key column and an identity column are never null; otherwise T-SQL's default
        // for a column without NULL / NOT NULL is "allows nulls".
        column.nullable = c.nullable.value_or(!(c.primaryKey || c.identity));
        // The default expression is stored as printed from its syntax tree, not as the text the
        // client sent.
        if (c.defaultValue) {
            column.defaultSql = tsql::print(*c.defaultValue);
            column.defaultConstraintName = c.defaultConstraintName;
        }
        if (c.primaryKey) {
            // A second inline PRIMARY KEY column fails, so a composite key can only be declared as
            // a table constraint.
            if (!def.primaryKey.empty())
                return fail(QStringLiteral("Cannot add multiple PRIMARY KEY constraints to table "
                                           "'%1'.")
                                .arg(def.name));
            // The index is the position this column takes once it is pushed below.
            def.primaryKey.push_back(int(def.columns.size()));
            def.primaryKeyName = c.keyConstraintName;
        }
        def.columns.push_back(std::move(column));
    }
    // The check runs after the loop, so an empty column list is caught before any table constraint
    // is read.
    if (def.columns.empty())
        return fail(QStringLiteral("A table needs at least one column."));
    for (const tsql::TableConstraint &k : statement.constraints) {
        if (k.kind != tsql::TableConstraintKind::PrimaryKey)
            continue; // UNIQUE constraints are accepted; the store adds a unique index
        // A table-level key after an inline one fails, and so does a second table-level key.
        if (!def.primaryKey.empty())
            return fail(QStringLiteral("Cannot add multiple PRIMARY KEY constraints to table "
                                       "'%1'.")
                            .arg(def.name));
        for (const QString &name : k.columns) {
            const int index = def.columnIndex(name);
            if (index < 0)
                return fail(QStringLiteral("Column name '%1' does not exist in the target table "
                                           "or view.")
                                .arg(name));
            // An explicit NULL on a key column fails, while an unmarked one is forced to NOT NULL
            // below. Example: id int with PRIMARY KEY (id) ends up non-nullable.
            if (statement.columns[index].nullable.value_or(false))
                return fail(QStringLiteral("Cannot define PRIMARY KEY constraint on nullable "
                                           "column '%1' in table '%2'.")
                                .arg(name, def.name));
            def.columns[index].nullable = false;
            def.primaryKey.push_back(index);
        }
        // The constraint name replaces any name an inline key would have set; that case already
        // failed above.
        def.primaryKeyName = k.name;
    }
    out = std::move(def);
    return true;
}

} // namespace tvk::server
