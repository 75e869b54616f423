#pragma once
// Connection over the SQLite C API with the Oracle layer: statements are
// translated once (cached by text), prepared statements are kept for reuse.

#include <QHash>
#include <mutex>

#include "host/db/Connection.h"
#include "host/db/OracleTranslator.h"
#include "host/db/SchemaCatalog.h"
#include "host/db/SqlDialect.h"
#include "host/db/TranslationCache.h"

struct sqlite3;
struct sqlite3_stmt;

namespace otc::db {

template <class C>
class ReaderPool;

class SqliteConnection : public Connection {
  public:
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection() override;

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    int execute(const QString& oracleSql, const QVariantMap& params = {}) override;
    void forEachRow(const QString& oracleSql, const QVariantMap& params,
                    const std::function<bool(const std::vector<QVariant>&)>& onRow,
                    QStringList* columns = nullptr) override;
    void fetchInto(const QString& oracleSql, const QVariantMap& params, RowSink& sink) override;
    // A single query outside a transaction of this connection is read on a
    // reader connection of its own to the same file: in WAL mode it keeps its
    // snapshot while this connection (or any other) writes, and no statement of
    // this one stays pending. Anything else is read at once (fetchInto).
    std::unique_ptr<RowCursor> openCursor(const QString& oracleSql, const QVariantMap& params,
                                          RowSink& sink) override;
    QString translate(const QString& oracleSql) override;

    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    QString path() const override { return path_; }
    // The engine's default BINARY collation; the schema names no other.
    bool ordersTextsByBytes() override { return true; }

    // Whether the file could only be opened for reading.
    bool readOnly() const { return readOnly_; }

    // The raw handle, for benchmarks and tools that step statements themselves.
    // It has no mutex of its own: use it only where no other thread uses this connection.
    sqlite3* handle() const { return db_; }

    // The translation of a statement text, from the cache when known.
    std::shared_ptr<const Translation> translation(const QString& oracleSql,
                                                   const QStringList& numberBinds = {});
    // The translation for these bound values (see Translation::textBinds).
    std::shared_ptr<const Translation> translationFor(const QString& oracleSql, const QVariantMap& params);

    // The columns of the database's tables and views as the translator sees them.
    std::shared_ptr<const SchemaCatalog> catalog() const override;

  private:
    friend class SqliteCursor;
    class Statement;  // a prepared statement checked out of the cache
    Statement prepare(const QString& engineSql);
    void release(const QString& engineSql, sqlite3_stmt* stmt);
    void bind(sqlite3_stmt* stmt, const QVariantMap& params);
    int runBatch(const Translation& t, const QVariantMap& params);
    int runOne(const QString& engineSql, const QVariantMap& params);
    void exec(const char* sql);
    void configure(bool writable);
    QString withReadOnlyNote(const QString& message) const;
    void openReadOnly(const QString& firstError);
    void openLevel(const char* outerSql);  // begin with outerSql, or a savepoint when nested
    [[noreturn]] void fail(const QString& context = QString());
    int schemaVersion();
    // Reads the catalog again when the schema changed since it was read (DDL
    // here, or on another connection to the file), and then forgets the
    // translations made for the old one.
    void refreshCatalog(bool force = false);

    sqlite3* db_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    std::vector<bool> levels_;  // open begin() levels; true where the level is the outer transaction
    // Held around every use of db_: the handle is opened without the engine's
    // own mutex, so this is what keeps one thread at a time on it.
    mutable std::recursive_mutex mutex_;
    int catalogVersion_ = -1;                                // the schema version the catalog was read at
    TranslationCache translations_{sqliteDialect()};         // holds the catalog too
    QMultiHash<QString, sqlite3_stmt*> statements_;          // idle prepared statements by engine text
    std::shared_ptr<ReaderPool<SqliteConnection>> readers_;  // idle reader connections (openCursor)
};

}  // namespace otc::db
