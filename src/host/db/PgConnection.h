#pragma once
// Connection to a PostgreSQL server over libpq with the Oracle layer: each
// statement text is translated once (cached by text) with the server dialect;
// a text that comes again is prepared on the server and reused.

#include <QHash>
#include <mutex>

#include "host/db/Connection.h"
#include "host/db/OracleTranslator.h"
#include "host/db/SchemaCatalog.h"
#include "host/db/SqlDialect.h"
#include "host/db/TranslationCache.h"

struct pg_conn;
struct pg_result;

namespace otc::db {

template <class C>
class ReaderPool;

class PgConnection : public Connection {
  public:
    // The address as openPostgres takes it. Raises DbError with a message that
    // names the server (never a password) when it cannot connect.
    explicit PgConnection(const QString& address);
    ~PgConnection() override;

    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    int execute(const QString& oracleSql, const QVariantMap& params = {}) override;
    void forEachRow(const QString& oracleSql, const QVariantMap& params,
                    const std::function<bool(const std::vector<QVariant>&)>& onRow,
                    QStringList* columns = nullptr) override;
    void fetchInto(const QString& oracleSql, const QVariantMap& params, RowSink& sink) override;
    // A single query outside a transaction of this connection is read through
    // a server-side cursor on a reader connection of its own (a read-only
    // transaction with its own snapshot); anything else is read at once.
    std::unique_ptr<RowCursor> openCursor(const QString& oracleSql, const QVariantMap& params,
                                          RowSink& sink) override;
    QString translate(const QString& oracleSql) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    // postgresql://user@host:port/dbname as connected (no password).
    QString path() const override { return display_; }
    // True for a database whose collation is C or POSIX (asked once).
    bool ordersTextsByBytes() override;

    // Runs the engine's own SQL (schema set-up, tools); raises DbError.
    void executeNative(const QString& engineSql);

    // The raw handle, for benchmarks and tools that send statements themselves.
    pg_conn* handle() const { return conn_; }

    // The translation of a statement text, from the cache when known.
    std::shared_ptr<const Translation> translation(const QString& oracleSql,
                                                   const QStringList& numberBinds = {});
    // The translation for these bound values (see Translation::textBinds).
    std::shared_ptr<const Translation> translationFor(const QString& oracleSql, const QVariantMap& params);

    // The columns of the tables and views on the search path as the translator sees them.
    std::shared_ptr<const SchemaCatalog> catalog() const override { return translations_.catalog(); }

  private:
    friend class PgCursor;
    struct Compiled;  // one engine statement with its parameters numbered
    using Result = std::unique_ptr<pg_result, void (*)(pg_result*)>;

    const Compiled& compiled(const QString& engineSql);
    Result run(const QString& engineSql, const QVariantMap& params);
    Result runOnce(Compiled& c, const QVariantMap& params);
    int runBatch(const Translation& t, const QVariantMap& params);
    int runOne(const QString& engineSql, const QVariantMap& params);
    void exec(const QString& engineSql);
    void forgetPrepared();
    // Reads the catalog from the server and forgets the translations made for the old one.
    void refreshCatalog();
    void refreshOutdatedCatalog();

    pg_conn* conn_ = nullptr;
    QString address_;  // as given, for the reader connections
    QString display_;
    std::vector<bool> levels_;  // open begin() levels; true where the level is the outer transaction
    std::recursive_mutex mutex_;
    bool catalogStale_ = false;     // DDL ran in the open transaction: a rollback undoes it
    bool catalogOutdated_ = false;  // the server's own SQL ran since the catalog was read
    TranslationCache translations_{postgresDialect()};  // holds the catalog too
    QHash<QString, std::shared_ptr<Compiled>> compiled_;
    int preparedCount_ = 0;
    int bytesOrder_ = -1;                                // ordersTextsByBytes: -1 not asked yet
    std::shared_ptr<ReaderPool<PgConnection>> readers_;  // idle reader connections (openCursor)
};

}  // namespace otc::db
