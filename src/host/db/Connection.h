#pragma once
// Database connection of the host. The module speaks the Oracle dialect only;
// the connection translates each statement text once (cached by text) into the
// engine's own SQL and executes it with Oracle's meaning.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace otc::db {

struct Translation;
class SchemaCatalog;

// A database error, carrying the database's own message and, where the engine
// gives one, its five-character SQLSTATE (e.g. "40001" for a serialization failure).
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& message, const QString& sqlState = {})
        : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState) {}
    const QString& message() const { return message_; }
    const QString& sqlState() const { return sqlState_; }
    // Another transaction won a race for the same rows; running the whole
    // transaction again may succeed.
    bool isConflict() const {
        return sqlState_ == QLatin1String("40001") || sqlState_ == QLatin1String("40P01");
    }

  private:
    QString message_;
    QString sqlState_;
};

// Rows of a finished query, held compactly: one value vector per row.
struct ResultSet {
    QStringList columns;  // column names as the statement names them
    std::vector<std::vector<QVariant>> rows;
    int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
};

// Receives the cells of a query one by one, without building a QVariant for
// each (the query component stores them compactly).
class RowSink {
  public:
    virtual ~RowSink() = default;
    virtual void columns(const QStringList& names) = 0;
    virtual void null() = 0;
    virtual void integer(qint64 value) = 0;
    virtual void real(double value) = 0;
    virtual void text(const char* utf8, qsizetype bytes) = 0;
    virtual void blob(const char* data, qsizetype bytes) = 0;
    virtual void endRow() = 0;
};

// A query read a slice at a time: a long list is shown while the rest of it
// arrives. The column names went to the sink when it was opened; each fetch
// appends rows to the same sink.
class RowCursor {
  public:
    virtual ~RowCursor() = default;
    // Reads up to maxRows more rows into the sink; false once the result has
    // no more. Raises DbError with the database's message; the rows read
    // before stay in the sink.
    virtual bool fetch(int maxRows) = 0;
};

class Connection {
  public:
    virtual ~Connection() = default;

    // Runs a statement, a batch of statements each ending in ";", or an anonymous
    // block "begin ... end;". A batch or block runs as one transaction: it commits
    // wholly or rolls back wholly and raises the database's message. Returns the
    // number of rows changed by the last statement.
    virtual int execute(const QString& oracleSql, const QVariantMap& params = {}) = 0;

    // Runs a query and returns all of its rows. Named parameters (":name") are bound
    // from params (keys without the colon, case-insensitive).
    // The default collects forEachRow.
    virtual ResultSet query(const QString& oracleSql, const QVariantMap& params = {});

    // Streams a query row by row (for large lists): the callback gets each row and
    // returns false to stop.
    virtual void forEachRow(const QString& oracleSql, const QVariantMap& params,
                            const std::function<bool(const std::vector<QVariant>&)>& onRow,
                            QStringList* columns = nullptr) = 0;

    // Streams a query's cells into a sink. The default goes through forEachRow.
    virtual void fetchInto(const QString& oracleSql, const QVariantMap& params, RowSink& sink);

    // Opens a query to be read in slices (RowCursor) into the sink, which gets
    // the column names at once. The rows reflect the database as it was when
    // the query started, whatever is written meanwhile. The default reads every
    // row at once and answers a cursor that has nothing more.
    virtual std::unique_ptr<RowCursor> openCursor(const QString& oracleSql, const QVariantMap& params,
                                                  RowSink& sink);

    // The engine's text for an Oracle statement (what would run), for tools and tests.
    virtual QString translate(const QString& oracleSql) = 0;

    // Explicit transactions for callers that group several calls (the back end).
    // begin() takes the write lock at once; beginRead() opens a transaction that
    // only reads a consistent snapshot and neither takes nor waits for that lock.
    virtual void begin() = 0;
    virtual void beginRead() { begin(); }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    virtual QString path() const = 0;

    // Whether ORDER BY puts texts in the order of their UTF-8 bytes (a binary
    // collation): then rows held in memory can be sorted to the same order
    // without asking the database again.
    virtual bool ordersTextsByBytes() { return false; }

    // The columns of the database's tables and views that the translation of
    // statements consults (read again after DDL run here); nullptr when the
    // connection keeps none.
    virtual std::shared_ptr<const SchemaCatalog> catalog() const { return nullptr; }

  protected:
    // How one engine statement runs (returns the rows it changed), and whether
    // the engine lost the whole transaction with the error it just raised.
    struct BatchEngine {
        std::function<int(const QString& engineSql)> runOne;
        std::function<bool()> transactionLost;
        // The engine's transaction cannot go on after a failed statement: each
        // statement of a block with a handler then runs in a savepoint of its own.
        bool savepointPerStatement = false;
    };
    // Runs a batch or block as one transaction through begin/commit/rollback:
    // without a handler a failure undoes everything and is raised again; with
    // one, the failing statement alone is undone and the handler's steps run
    // (a Raise undoes the block and raises the error).
    int runTransactional(const Translation& t, const BatchEngine& engine);
};

// Opens (creating when absent) an SQLite database file with the Oracle layer on top.
std::shared_ptr<Connection> openSqlite(const QString& path);

// Connects to a PostgreSQL server: "postgresql://[user@][host][:port][/dbname][?param=value...]".
// What the address leaves out comes from the PG* environment variables and
// service files as libpq reads them; the password from ~/.pgpass or
// PGPASSWORD. An address holding a password is refused.
std::shared_ptr<Connection> openPostgres(const QString& address);

// True for a server address (postgresql:// or postgres://), false for a file path.
bool isServerAddress(const QString& database);

// The database a --db argument names: a server address or an SQLite file.
std::shared_ptr<Connection> openDatabase(const QString& database);

// The connections known to the host by database name (kwGetDbName names one).
// The host client registers its connection at log-in; query components created
// without a name use the default one.
void registerConnection(const QString& dbName, std::shared_ptr<Connection> connection);
void setDefaultConnection(std::shared_ptr<Connection> connection,
                          const QString& dbName = QStringLiteral("otc"));
std::shared_ptr<Connection> connectionByName(const QString& dbName);  // default when empty or unknown
std::shared_ptr<Connection> defaultConnection();                      // throws DbError when none is set
// A connection of the calling thread's own that defaultConnection() and
// connectionByName() give on that thread instead (a worker of the back-end
// server holds one of the pool's connections); nullptr clears it.
void setThreadConnection(std::shared_ptr<Connection> connection);
QString defaultDbName();

// The text to show for an error: the database's own message, or what() of any other.
QString errorMessage(const std::exception& e);

}  // namespace otc::db
