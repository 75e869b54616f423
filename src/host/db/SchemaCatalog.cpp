/*
 * Builds and searches an in-memory picture of a database's tables and views. readSqliteCatalog
 * first lists them, then queries the columns of each, has kindOf sort every declared type into a
 * kind, and hands the finished table to add. Names are folded to lower case on the way in and
 * again on lookup, so the two must stay in step. Lookups answer pointers into the catalog's own
 * storage, which a later add may invalidate.
 */
#include "host/db/SchemaCatalog.h"

#include <sqlite3.h>

namespace otc::db {

const CatalogColumn* CatalogTable::column(QStringView name) const {
    for (const CatalogColumn& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void SchemaCatalog::add(CatalogTable table) {
    table.name = table.name.toLower();
    // Copied before the table is moved from; a table added again under the same name replaces the
    // earlier one.
    const QString key = table.name;
    tables_.insert(key, std::move(table));
}

const CatalogTable* SchemaCatalog::table(QStringView name) const {
    // Only the part after the last dot counts: MAIN.Orders is looked up as orders.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name = name.mid(dot + 1);
    const auto it = tables_.constFind(name.toString().toLower());
    return it == tables_.constEnd() ? nullptr : &it.value();
}

// The order of the tests decides: a column d_open declared VARCHAR(19) becomes Date, but declared
// INTEGER it is Number, because INT is tested before the name is looked at.
ColumnKind SchemaCatalog::kindOf(const QString& declaredType, const QString& columnName) {
    const QString type = declaredType.toUpper();
    if (type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIMESTAMP")))
        return ColumnKind::Date;
    // The engine's affinity rules, in their order.
    if (type.contains(QLatin1String("INT"))) return ColumnKind::Number;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT"))) {
        return columnName.startsWith(QLatin1String("d_"), Qt::CaseInsensitive) ? ColumnKind::Date
                                                                               : ColumnKind::Text;
    }
    // BYTEA matches none of the tests above and would otherwise fall through to Number.
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")) || type == QLatin1String("BYTEA"))
        return ColumnKind::Other;
    return ColumnKind::Number;  // REAL, FLOAT, DOUBLE, NUMERIC, NUMBER, DECIMAL, ...
}

namespace {

// Owns one prepared statement and finalizes it at the end of its scope. Parameters count from 1,
// result columns from 0.
class Query {
  public:
    Query(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    void bind(int i, const QByteArray& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller may pass a temporary.
        sqlite3_bind_text(stmt_, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    bool next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    QString text(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                 sqlite3_column_bytes(stmt_, i));
    }
    int integer(int i) const { return sqlite3_column_int(stmt_, i); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SchemaCatalog readSqliteCatalog(sqlite3* db) {
    SchemaCatalog catalog;
    struct Listed {
        QString name;
        bool view;
        bool withoutRowid;
    };
    std::vector<Listed> listed;
    {
        // An underscore is a wildcard in LIKE, hence the escape: sqlite_sequence is left out, but
        // a table named sqlitex stays.
        Query tables(db,
                     "SELECT name, type, wr FROM pragma_table_list WHERE schema = 'main' "
                     "AND type IN ('table', 'view') AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
        while (tables.next())
            listed.push_back(
                {tables.text(0), tables.text(1) == QLatin1String("view"), tables.integer(2) != 0});
    }
    for (const Listed& t : listed) {
        // A view over a table that is gone cannot be read: it is left out, and
        // statements naming it fail in the engine as before.
        Query columns(db, "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1, 'main')");
        if (!columns.ok()) continue;
        columns.bind(1, t.name.toUtf8());
        CatalogTable table{t.name, t.view, {}};
        struct Key {
            size_t column;
            bool integerType;
        };
        // Gathered first because the rule below depends on how many key columns there are. In a
        // rowid table, PRIMARY KEY (a, b) marks neither column even if both are INTEGER, and a
        // single key declared INT is not marked either.
        std::vector<Key> keys;
        while (columns.next()) {
            if (columns.integer(4) == 1) continue;  // a virtual table's hidden column
            const QString name = columns.text(0).toLower();
            const QString type = columns.text(1);
            table.columns.push_back({name, SchemaCatalog::kindOf(type, name), columns.integer(2) != 0});
            if (columns.integer(3) > 0)
                keys.push_back(
                    {table.columns.size() - 1, type.compare(u"INTEGER", Qt::CaseInsensitive) == 0});
        }
        // Key columns the engine keeps from NULL: all of a WITHOUT ROWID table's,
        // and the one INTEGER column that stands for the rowid.
        for (const Key& k : keys)
            if (t.withoutRowid || (keys.size() == 1 && k.integerType)) table.columns[k.column].notNull = true;
        catalog.add(std::move(table));
    }
    return catalog;
}

}  // namespace otc::db
