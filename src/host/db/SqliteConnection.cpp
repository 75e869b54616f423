#include "host/db/SqliteConnection.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QUrl>
#include <optional>

#include "host/db/ReaderPool.h"
#include "host/db/SqlDialect.h"
#include "host/db/SqlFunctions.h"

namespace otc::db {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kMaxIdlePerText = 4;

QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, i));
        case SQLITE_TEXT: {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
        }
        case SQLITE_BLOB: {
            auto data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
            return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
        }
        default:
            return QVariant();
    }
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            return sqlite3_bind_int64(stmt, index, value.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(stmt, index, value.toDouble());
        case QMetaType::QDate:
            return sqlite3_bind_text(
                stmt, index,
                value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8().constData(), -1,
                SQLITE_TRANSIENT);
        case QMetaType::QDateTime:
            return sqlite3_bind_text(
                stmt, index,
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(), -1,
                SQLITE_TRANSIENT);
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        default: {
            // Oracle stores an empty text as NULL.
            const QByteArray text = value.toString().toUtf8();
            if (text.isEmpty()) return sqlite3_bind_null(stmt, index);
            return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

// The cells of the row a statement stands on, into a sink.
void copyRow(sqlite3_stmt* s, int columns, RowSink& sink) {
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                sink.integer(sqlite3_column_int64(s, i));
                break;
            case SQLITE_FLOAT:
                sink.real(sqlite3_column_double(s, i));
                break;
            case SQLITE_TEXT: {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                sink.text(text, sqlite3_column_bytes(s, i));
                break;
            }
            case SQLITE_BLOB: {
                auto data = static_cast<const char*>(sqlite3_column_blob(s, i));
                sink.blob(data, sqlite3_column_bytes(s, i));
                break;
            }
            default:
                sink.null();
        }
    }
    sink.endRow();
}

}  // namespace

// A prepared statement checked out of the idle cache; it goes back (reset and
// unbound) when it leaves scope, so a statement that is still being stepped is
// never handed out twice (a row callback may run the same text again).
class SqliteConnection::Statement {
  public:
    Statement(SqliteConnection* owner, QString text, sqlite3_stmt* stmt)
        : owner_(owner), text_(std::move(text)), stmt_(stmt) {}
    Statement(Statement&& other) noexcept
        : owner_(other.owner_), text_(std::move(other.text_)), stmt_(other.stmt_) {
        other.stmt_ = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement() {
        if (stmt_) owner_->release(text_, stmt_);
    }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    SqliteConnection* owner_;
    QString text_;
    sqlite3_stmt* stmt_;
};

namespace {

// Opens the file, or throws with the engine's message. The handle is opened
// without the engine's own per-call mutex: SqliteConnection takes its mutex_
// around every call that reaches the handle (one lock per statement, not one
// per column read), and the handle never leaves the object except through
// handle(), for benchmarks and tools that own the connection.
sqlite3* openFile(const QByteArray& name, int flags) {
    // The engine's memory statistics take a process-wide mutex around every
    // allocation (each text a function returns, each row it sorts); nothing
    // here reads them. Set before the engine's first use, or left as it is.
    static const bool noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(noMemoryStatistics);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) return db;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    throw DbError(message);
}

QByteArray readOnlyUri(const QString& path, bool immutable) {
    QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro";
    if (immutable) uri += "&immutable=1";
    return uri;
}

}  // namespace

SqliteConnection::SqliteConnection(const QString& path) : path_(path) {
    try {
        db_ = openFile(path.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        configure(true);
    } catch (const DbError& e) {
        // A file the user may only read, or one in a folder the user may only
        // read (where the engine cannot make its journal files), still opens
        // for reading; writes then get ORA-16000.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        const QFileInfo file(path);
        if (!file.exists() || (file.isWritable() && QFileInfo(file.absolutePath()).isWritable()))
            throw DbError(QStringLiteral("无法打开数据库 %1: %2").arg(path, e.message()));
        openReadOnly(e.message());
    }
    if (sqlite3_db_readonly(db_, "main") == 1) readOnly_ = true;
    registerOracleFunctions(db_);
    refreshCatalog(true);
}

int SqliteConnection::schemaVersion() {
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

void SqliteConnection::refreshCatalog(bool force) {
    std::lock_guard lock(mutex_);
    const int version = schemaVersion();
    if (!force && translations_.catalog() && version == catalogVersion_) return;
    translations_.setCatalog(std::make_shared<const SchemaCatalog>(readSqliteCatalog(db_)));
    catalogVersion_ = version;
}

std::shared_ptr<const SchemaCatalog> SqliteConnection::catalog() const {
    std::lock_guard lock(mutex_);
    return translations_.catalog();
}

void SqliteConnection::openReadOnly(const QString& firstError) {
    for (const bool immutable : {false, true}) {
        try {
            db_ = openFile(readOnlyUri(path_, immutable), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            configure(false);
            exec("SELECT count(*) FROM sqlite_master");
            readOnly_ = true;
            return;
        } catch (const DbError&) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }
    throw DbError(QStringLiteral("无法打开数据库 %1: %2").arg(path_, firstError));
}

void SqliteConnection::configure(bool writable) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The module's batches insert children before parents now and then, as
    // Oracle without declared constraints lets them.
    exec("PRAGMA foreign_keys = OFF");
    if (writable) {
        // The first read of the file: a file that is no database fails here.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
    }
    // Oracle compares texts with case in LIKE too.
    exec("PRAGMA case_sensitive_like = ON");
}

SqliteConnection::~SqliteConnection() {
    for (sqlite3_stmt* stmt : std::as_const(statements_)) sqlite3_finalize(stmt);
    statements_.clear();
    // Statistics for the tables this connection's queries would have planned
    // better with (the engine's advice before closing), from a bounded sample;
    // never waiting for another writer.
    if (db_ && !readOnly_) {
        sqlite3_busy_timeout(db_, 0);
        sqlite3_exec(db_, "PRAGMA analysis_limit = 1000; PRAGMA optimize", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
}

void SqliteConnection::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
        sqlite3_free(error);
        throw DbError(withReadOnlyNote(message));
    }
}

QString SqliteConnection::withReadOnlyNote(const QString& message) const {
    // The engine's parser has a fixed stack: a text nested deeper than it takes is refused in the dialect's
    // words.
    if (message == QLatin1String("parser stack overflow"))
        return QStringLiteral("ORA-03001: unimplemented feature: expression nested too deeply (%1)")
            .arg(message);
    if ((sqlite3_extended_errcode(db_) & 0xFF) != SQLITE_READONLY) return message;
    return QStringLiteral("ORA-16000: database %1 open for read-only access (%2)").arg(path_, message);
}

void SqliteConnection::fail(const QString& context) {
    QString message = withReadOnlyNote(QString::fromUtf8(sqlite3_errmsg(db_)));
    if (!context.isEmpty()) message += QStringLiteral("\n") + context;
    throw DbError(message);
}

std::shared_ptr<const Translation> SqliteConnection::translation(const QString& oracleSql,
                                                                 const QStringList& numberBinds) {
    std::lock_guard lock(mutex_);
    // A new text: the catalog it is translated for must be the schema's now.
    return translations_.translation(oracleSql, numberBinds, [this] { refreshCatalog(); });
}

std::shared_ptr<const Translation> SqliteConnection::translationFor(const QString& oracleSql,
                                                                    const QVariantMap& params) {
    std::lock_guard lock(mutex_);
    return translations_.translationFor(oracleSql, params, [this] { refreshCatalog(); });
}

QString SqliteConnection::translate(const QString& oracleSql) { return engineText(*translation(oracleSql)); }

SqliteConnection::Statement SqliteConnection::prepare(const QString& engineSql) {
    auto it = statements_.find(engineSql);
    if (it != statements_.end()) {
        sqlite3_stmt* stmt = it.value();
        statements_.erase(it);
        return Statement(this, engineSql, stmt);
    }
    const QByteArray text = engineSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           &tail) != SQLITE_OK)
        fail();
    if (!stmt) throw DbError(QStringLiteral("Empty statement"));
    return Statement(this, engineSql, stmt);
}

void SqliteConnection::release(const QString& engineSql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (statements_.count(engineSql) >= kMaxIdlePerText) {
        sqlite3_finalize(stmt);
        return;
    }
    statements_.insert(engineSql, stmt);
}

void SqliteConnection::bind(sqlite3_stmt* stmt, const QVariantMap& params) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        if (!raw) throw DbError(QStringLiteral("ORA-01008: not all variables bound"));
        const QString name = QString::fromUtf8(raw + 1);
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            for (auto p = params.constBegin(); p != params.constEnd(); ++p) {
                QStringView key(p.key());
                if (key.startsWith(u':')) key = key.mid(1);
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
            }
        }
        if (it == params.constEnd())
            throw DbError(QStringLiteral("ORA-01008: not all variables bound: :%1").arg(name));
        if (bindValue(stmt, i, it.value()) != SQLITE_OK) fail();
    }
}

int SqliteConnection::runOne(const QString& engineSql, const QVariantMap& params) {
    Statement stmt = prepare(engineSql);
    bind(stmt.get(), params);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail();
    return sqlite3_changes(db_);
}

int SqliteConnection::runBatch(const Translation& t, const QVariantMap& params) {
    // The engine undoes a failing statement by itself; it undoes the whole
    // transaction only after errors such as a full disk, and then nothing is kept.
    return runTransactional(t, {[&](const QString& sql) { return runOne(sql, params); },
                                [&] { return sqlite3_get_autocommit(db_) != 0; }, false});
}

int SqliteConnection::execute(const QString& oracleSql, const QVariantMap& params) {
    std::lock_guard lock(mutex_);
    const auto t = translationFor(oracleSql, params);
    if (t->statements.isEmpty()) return 0;
    if (!t->changesSchema) {
        if (t->transactional || t->statements.size() > 1) return runBatch(*t, params);
        return runOne(t->statements.front(), params);
    }
    // DDL: the catalog follows what the statements left, also when they failed.
    struct Refresh {
        SqliteConnection* c;
        ~Refresh() { c->refreshCatalog(); }
    } refresh{this};
    if (t->transactional || t->statements.size() > 1) return runBatch(*t, params);
    return runOne(t->statements.front(), params);
}

void SqliteConnection::forEachRow(const QString& oracleSql, const QVariantMap& params,
                                  const std::function<bool(const std::vector<QVariant>&)>& onRow,
                                  QStringList* columns) {
    std::lock_guard lock(mutex_);
    const auto t = translationFor(oracleSql, params);
    if (t->statements.isEmpty()) return;
    if (t->transactional || t->statements.size() > 1) {
        runBatch(*t, params);
        return;
    }
    Statement stmt = prepare(t->statements.front());
    bind(stmt.get(), params);
    const int n = sqlite3_column_count(stmt.get());
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i) columns->append(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)));
    }
    std::vector<QVariant> row(static_cast<size_t>(n));
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) row[size_t(i)] = columnValue(stmt.get(), i);
        if (!onRow(row)) return;
    }
    if (rc != SQLITE_DONE) fail();
}

void SqliteConnection::fetchInto(const QString& oracleSql, const QVariantMap& params, RowSink& sink) {
    std::lock_guard lock(mutex_);
    const auto t = translationFor(oracleSql, params);
    if (t->statements.isEmpty()) return;
    if (t->transactional || t->statements.size() > 1) {
        runBatch(*t, params);
        sink.columns({});
        return;
    }
    Statement stmt = prepare(t->statements.front());
    sqlite3_stmt* s = stmt.get();
    bind(s, params);
    const int n = sqlite3_column_count(s);
    QStringList names;
    for (int i = 0; i < n; ++i) names.append(QString::fromUtf8(sqlite3_column_name(s, i)));
    sink.columns(names);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) copyRow(s, n, sink);
    if (rc != SQLITE_DONE) fail();
}

void SqliteConnection::begin() {
    // The outermost level takes the write lock at once (no lock upgrade that
    // could fail half-way); inner levels are savepoints.
    openLevel("BEGIN IMMEDIATE");
}

void SqliteConnection::beginRead() {
    // A deferred transaction only reads a snapshot: the file is in WAL mode, so
    // a writer elsewhere neither blocks it nor is blocked by it.
    openLevel("BEGIN DEFERRED");
}

void SqliteConnection::openLevel(const char* outerSql) {
    std::lock_guard lock(mutex_);
    const bool outer = sqlite3_get_autocommit(db_) != 0;
    if (outer)
        exec(outerSql);
    else
        exec(QStringLiteral("SAVEPOINT otc_sp%1").arg(levels_.size()).toUtf8().constData());
    levels_.push_back(outer);
}

void SqliteConnection::commit() {
    std::lock_guard lock(mutex_);
    if (levels_.empty()) {
        if (!sqlite3_get_autocommit(db_)) exec("COMMIT");
        return;
    }
    const bool outer = levels_.back();
    levels_.pop_back();
    if (sqlite3_get_autocommit(db_)) return;
    if (outer)
        exec("COMMIT");
    else
        exec(QStringLiteral("RELEASE otc_sp%1").arg(levels_.size()).toUtf8().constData());
}

void SqliteConnection::rollback() {
    std::lock_guard lock(mutex_);
    if (levels_.empty()) {
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        refreshCatalog();
        return;
    }
    const bool outer = levels_.back();
    levels_.pop_back();
    if (sqlite3_get_autocommit(db_)) {  // the engine already rolled back
        refreshCatalog();
        return;
    }
    if (outer) {
        exec("ROLLBACK");
    } else {
        const QByteArray sp = QStringLiteral("otc_sp%1").arg(levels_.size()).toUtf8();
        exec(("ROLLBACK TO " + sp).constData());
        exec(("RELEASE " + sp).constData());
    }
    // DDL undone with the transaction must leave the catalog too.
    refreshCatalog();
}

bool SqliteConnection::inTransaction() const {
    std::lock_guard lock(mutex_);
    return !levels_.empty() || !sqlite3_get_autocommit(db_);
}

// ---- reading in slices ------------------------------------------------------------------

// One statement stepped on a reader connection a slice at a time. The reader
// is this cursor's alone until it ends: a second cursor takes another reader,
// so each query starts its own snapshot. The reader's mutex is held for each
// slice, like any call on a connection.
class SqliteCursor : public RowCursor {
  public:
    SqliteCursor(std::shared_ptr<ReaderPool<SqliteConnection>> pool, std::shared_ptr<SqliteConnection> reader,
                 const QString& engineSql, const QVariantMap& params, RowSink& sink)
        : pool_(std::move(pool)), reader_(std::move(reader)), sink_(sink) {
        std::lock_guard lock(reader_->mutex_);
        statement_.emplace(reader_->prepare(engineSql));
        sqlite3_stmt* s = statement_->get();
        reader_->bind(s, params);
        columns_ = sqlite3_column_count(s);
        QStringList names;
        for (int i = 0; i < columns_; ++i) names.append(QString::fromUtf8(sqlite3_column_name(s, i)));
        sink_.columns(names);
    }

    ~SqliteCursor() override { end(); }

    bool fetch(int maxRows) override {
        if (!statement_) return false;
        QString error;
        {
            std::lock_guard lock(reader_->mutex_);
            sqlite3_stmt* s = statement_->get();
            for (int i = 0; i < maxRows; ++i) {
                const int rc = sqlite3_step(s);
                if (rc == SQLITE_ROW) {
                    copyRow(s, columns_, sink_);
                    continue;
                }
                if (rc != SQLITE_DONE)
                    error = reader_->withReadOnlyNote(QString::fromUtf8(sqlite3_errmsg(reader_->db_)));
                statement_.reset();
                break;
            }
        }
        if (statement_) return true;
        end();
        if (!error.isEmpty()) throw DbError(error);
        return false;
    }

  private:
    // Releases the statement (which ends the reader's snapshot) and the reader.
    void end() {
        if (!reader_) return;
        {
            std::lock_guard lock(reader_->mutex_);
            statement_.reset();
        }
        pool_->giveBack(std::move(reader_));
        reader_.reset();
    }

    std::shared_ptr<ReaderPool<SqliteConnection>> pool_;
    std::shared_ptr<SqliteConnection> reader_;
    RowSink& sink_;
    std::optional<SqliteConnection::Statement> statement_;
    int columns_ = 0;
};

std::unique_ptr<RowCursor> SqliteConnection::openCursor(const QString& oracleSql, const QVariantMap& params,
                                                        RowSink& sink) {
    const auto t = translationFor(oracleSql, params);
    const bool single = t->statements.size() == 1 && !t->transactional;
    // A file opened read-only has no writer to keep apart from; an open
    // transaction's own changes are visible on this connection only.
    const bool ownFile = !path_.isEmpty() && path_ != QLatin1String(":memory:") && !readOnly_;
    if (!single || !ownFile || inTransaction()) return Connection::openCursor(oracleSql, params, sink);
    std::shared_ptr<ReaderPool<SqliteConnection>> pool;
    {
        std::lock_guard lock(mutex_);
        if (!readers_)
            readers_ = std::make_shared<ReaderPool<SqliteConnection>>(
                path_, [](const SqliteConnection&) { return true; });
        pool = readers_;
    }
    // Without a reader, or with a statement only this connection can run (a
    // temporary table, say), it is read here.
    if (auto cursor = cursorOnReader<SqliteCursor>(pool, t->statements.front(), params, sink)) return cursor;
    return Connection::openCursor(oracleSql, params, sink);
}

std::shared_ptr<Connection> openSqlite(const QString& path) {
    return std::make_shared<SqliteConnection>(path);
}

}  // namespace otc::db
