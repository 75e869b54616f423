#pragma once
// The columns of the tables and views of one database, as the translator needs
// them where the meaning of a statement depends on the schema: which columns
// hold numbers, texts or dates, and which can never be NULL. Each connection
// reads it from its engine's own catalog and reads it again after DDL.

#include <QHash>
#include <QString>
#include <vector>

struct sqlite3;

namespace otc::db {

// What a column holds, from its declared type.
enum class ColumnKind { Number, Text, Date, Other };

struct CatalogColumn {
    QString name;  // lower case
    ColumnKind kind = ColumnKind::Other;
    // The engine refuses NULL in it (declared NOT NULL, or a key column the
    // engine itself keeps from NULL).
    bool notNull = false;
};

struct CatalogTable {
    QString name;  // lower case
    bool view = false;
    std::vector<CatalogColumn> columns;

    const CatalogColumn* column(QStringView name) const;  // case-insensitive, nullptr when absent
};

class SchemaCatalog {
  public:
    void add(CatalogTable table);
    // A table or view by name (case-insensitive, an optional schema before a
    // dot is ignored); nullptr when the database has none of that name.
    const CatalogTable* table(QStringView name) const;
    bool empty() const { return tables_.isEmpty(); }
    qsizetype size() const { return tables_.size(); }

    // The kind of a column from its declared type and name: DATE, TIMESTAMP
    // and DATETIME types are dates, and so are the texts of d_ columns, where
    // the schema keeps its date-times as 'YYYY-MM-DD HH:MM:SS'; the rest by the
    // engine's affinity rules (INT, CHAR/CLOB/TEXT, REAL/FLOA/DOUB, NUMERIC ...).
    static ColumnKind kindOf(const QString& declaredType, const QString& columnName);

  private:
    QHash<QString, CatalogTable> tables_;
};

// The embedded engine's catalog: every table and view of the main schema
// (sqlite_schema, pragma table_list and table_xinfo). A PRIMARY KEY column
// counts as NOT NULL only where the engine enforces it (INTEGER PRIMARY KEY,
// WITHOUT ROWID tables): an ordinary table's key column takes NULL there.
SchemaCatalog readSqliteCatalog(sqlite3* db);

}  // namespace otc::db
