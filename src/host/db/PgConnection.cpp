#include "host/db/PgConnection.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "host/db/ReaderPool.h"
#include "host/db/SqlDialect.h"
#include "host/db/SqlTokenizer.h"

namespace otc::db {

namespace {

// Type numbers of the server's built-in types that do not read as text.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kInterval = 1186, kNumeric = 1700;

// Oracle has no interval results: one comes from date arithmetic the
// translation did not see as such (two dates subtracted), and its text would
// be a different answer given in silence.
void refuseIntervals(const PGresult* res) {
    for (int i = 0; i < PQnfields(res); ++i)
        if (PQftype(res, i) == kInterval)
            throw DbError(QStringLiteral("ORA-00932: inconsistent datatypes: column %1 is a time interval, "
                                         "which this statement would not give in Oracle")
                              .arg(QString::fromUtf8(PQfname(res, i))));
}

// A text seen this often is prepared on the server; once-only texts (values
// written in as literals) go in one round trip without it.
constexpr int kPrepareAfterUses = 2;
// Prepared statements held on the server before they are dropped and made anew.
constexpr int kMaxPrepared = 512;

void ignoreNotice(void*, const char*) {}

QString trimmed(const char* text) { return QString::fromUtf8(text ? text : "").trimmed(); }

// Oracle's message for the server's errors of the same meaning; the server's
// own words follow in brackets where they say more.
QString oracleMessage(const QString& sqlState, const QString& message) {
    struct Known {
        const char* state;
        const char* oracle;
        bool keepOwn;
    };
    static const Known known[] = {
        {"22012", "ORA-01476: divisor is equal to zero", false},
        {"21000", "ORA-01427: single-row subquery returns more than one row", false},
        {"22P02", "ORA-01722: invalid number", true},
        {"22003", "ORA-01426: numeric overflow", true},
        {"2201E", "ORA-01428: argument is out of range", true},  // a logarithm of 0 or less
        {"2201F", "ORA-01428: argument is out of range", true},  // a root of a negative number
        {"23505", "ORA-00001: unique constraint violated", true},
        {"23502", "ORA-01400: cannot insert NULL", true},
        {"42P01", "ORA-00942: table or view does not exist", true},
        {"42703", "ORA-00904: invalid identifier", true},
    };
    if (message.startsWith(QLatin1String("ORA-"))) return message;  // raised by our own functions
    // The rows of a join limited by rownum are picked by their tables' row
    // identities; a view or a subquery has none.
    static const QRegularExpression noRowIdentity(
        QStringLiteral("^column \"?(\\w+)\"?\\.ctid does not exist"));
    if (sqlState == QLatin1String("42703")) {
        const QRegularExpressionMatch m = noRowIdentity.match(message);
        if (m.hasMatch())
            return QStringLiteral(
                       "ORA-03001: unimplemented feature: rownum with grouping, DISTINCT or ORDER BY "
                       "over a join of %1, which is no table")
                .arg(m.captured(1));
    }
    for (const Known& k : known) {
        if (sqlState != QLatin1String(k.state)) continue;
        const QString oracle = QString::fromLatin1(k.oracle);
        return k.keepOwn ? oracle + QStringLiteral(" (") + message + u')' : oracle;
    }
    return message;
}

DbError errorOf(const PGresult* res, PGconn* conn) {
    if (!res) return DbError(trimmed(PQerrorMessage(conn)));
    QString message = trimmed(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
    if (message.isEmpty()) message = trimmed(PQresultErrorMessage(res));
    const QString detail = trimmed(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL));
    if (!detail.isEmpty()) message += QStringLiteral(" (") + detail + u')';
    const QString state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
    return DbError(oracleMessage(state, message), state);
}

bool failed(const PGresult* res) {
    if (!res) return true;
    const ExecStatusType s = PQresultStatus(res);
    return s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_COPY_IN;
}

// Shortest text that reads back as the same double.
QByteArray doubleText(double v) {
    QByteArray t = QByteArray::number(v, 'g', 15);
    if (t.toDouble() != v) t = QByteArray::number(v, 'g', 17);
    return t;
}

// A bound value as the server reads it (text form); false for NULL.
bool paramText(const QVariant& value, QByteArray& out, bool& binary) {
    binary = false;
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
        case QMetaType::Bool:
            out = value.toBool() ? "1" : "0";
            return true;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            out = QByteArray::number(value.toLongLong());
            return true;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            out = QByteArray::number(value.toULongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            out = doubleText(value.toDouble());
            return true;
        case QMetaType::QDate:
            out = value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
            return true;
        case QMetaType::QDateTime:
            out = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            return true;
        case QMetaType::QByteArray:
            out = value.toByteArray();
            binary = true;
            return true;
        default:
            // Oracle stores an empty text as NULL.
            out = value.toString().toUtf8();
            return !out.isEmpty();
    }
}

// A numeric value as a whole number where it is one, as SQLite gives sums and counts.
QVariant numericValue(const char* text, int length) {
    const QByteArray t = QByteArray::fromRawData(text, length);
    if (!t.contains('.') && !t.contains('e') && !t.contains('N')) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return QVariant(n);
    }
    return QVariant(t.toDouble());
}

QVariant cellValue(const PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return QVariant();
    const char* text = PQgetvalue(res, row, col);
    const int length = PQgetlength(res, row, col);
    switch (PQftype(res, col)) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return QVariant(qlonglong(QByteArray::fromRawData(text, length).toLongLong()));
        case kBool:
            return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
        case kFloat4:
        case kFloat8:
            return QVariant(QByteArray::fromRawData(text, length).toDouble());
        case kNumeric:
            return numericValue(text, length);
        case kBytea: {
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
            QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
            return QVariant(bytes);
        }
        default:
            // Oracle has no empty text.
            if (length == 0) return QVariant();
            return QVariant(QString::fromUtf8(text, length));
    }
}

QStringList columnNames(const PGresult* res) {
    QStringList names;
    for (int i = 0; i < PQnfields(res); ++i) names.append(QString::fromUtf8(PQfname(res, i)));
    return names;
}

// Rows first..end-1 of a result into a sink, by the columns' server types.
void rowsInto(const PGresult* r, int first, int end, RowSink& sink) {
    const int n = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) types[size_t(i)] = PQftype(r, i);
    for (int row = first; row < end; ++row) {
        for (int i = 0; i < n; ++i) {
            if (PQgetisnull(r, row, i)) {
                sink.null();
                continue;
            }
            const char* text = PQgetvalue(r, row, i);
            const int length = PQgetlength(r, row, i);
            switch (types[size_t(i)]) {
                case kInt2:
                case kInt4:
                case kInt8:
                case kOid:
                    sink.integer(QByteArray::fromRawData(text, length).toLongLong());
                    break;
                case kFloat4:
                case kFloat8:
                    sink.real(QByteArray::fromRawData(text, length).toDouble());
                    break;
                default: {
                    if (types[size_t(i)] == kNumeric || types[size_t(i)] == kBool ||
                        types[size_t(i)] == kBytea) {
                        const QVariant v = cellValue(r, row, i);
                        if (v.typeId() == QMetaType::LongLong)
                            sink.integer(v.toLongLong());
                        else if (v.typeId() == QMetaType::Double)
                            sink.real(v.toDouble());
                        else {
                            const QByteArray b = v.toByteArray();
                            sink.blob(b.constData(), b.size());
                        }
                    } else if (length == 0) {
                        sink.null();  // Oracle has no empty text
                    } else {
                        sink.text(text, length);
                    }
                }
            }
        }
        sink.endRow();
    }
}

// The address's options; refuses a password written into it.
void checkAddress(const QString& address) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        const QString message = trimmed(error);
        PQfreemem(error);
        throw DbError(QStringLiteral("数据库地址无法识别: %1").arg(message));
    }
    bool hasPassword = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) hasPassword = true;
    PQconninfoFree(options);
    if (hasPassword)
        throw DbError(
            QStringLiteral("数据库地址中不能写口令: 请把口令放在 ~/.pgpass (或 PGPASSFILE 指定的文件) "
                           "或环境变量 PGPASSWORD 中"));
}

}  // namespace

struct PgConnection::Compiled {
    QByteArray text;      // with $1, $2, ... for the named parameters
    QStringList names;    // parameter names by number, lower-case, without the colon
    QByteArray prepared;  // statement name on the server once prepared
    int uses = 0;
};

PgConnection::PgConnection(const QString& address) : address_(address) {
    checkAddress(address);
    const QByteArray dbname = address.toUtf8();
    std::vector<const char*> keys{"fallback_application_name", "client_encoding"};
    std::vector<const char*> values{"otc", "UTF8"};
    // A server that does not answer must not hang a workstation for minutes.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) {
        keys.push_back("connect_timeout");
        values.push_back("10");
    }
    keys.push_back("dbname");
    values.push_back(dbname.constData());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString message = conn_ ? trimmed(PQerrorMessage(conn_)) : QStringLiteral("out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError(QStringLiteral("无法连接数据库服务器 %1: %2").arg(address, message));
    }
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
    const QString user = QString::fromUtf8(PQuser(conn_));
    const QString host = QString::fromUtf8(PQhost(conn_));
    const QString port = QString::fromUtf8(PQport(conn_));
    const QString db = QString::fromUtf8(PQdb(conn_));
    // A socket folder is written as libpq's own URIs write it: in the query.
    if (host.startsWith(u'/'))
        display_ = QStringLiteral("postgresql://%1@/%2?host=%3&port=%4").arg(user, db, host, port);
    else
        display_ = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host, port, db);
    try {
        exec(QStringLiteral("SET datestyle = 'ISO, YMD'"));
        refreshCatalog();
    } catch (const DbError& e) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::exec(const QString& engineSql) {
    Result res(PQexec(conn_, engineSql.toUtf8().constData()), PQclear);
    if (failed(res.get())) throw errorOf(res.get(), conn_);
}

void PgConnection::refreshCatalog() {
    // Tables, views and their columns on the search path; a key column is
    // NOT NULL on the server by itself.
    Result res(PQexec(conn_, R"(select c.relname, c.relkind, a.attname,
       pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull
  from pg_catalog.pg_class c
  join pg_catalog.pg_namespace n on n.oid = c.relnamespace
  join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
 where c.relkind in ('r', 'p', 'v', 'm', 'f') and n.nspname = any (pg_catalog.current_schemas(false))
 order by c.relname, n.nspname, a.attnum)"),
               PQclear);
    if (failed(res.get())) throw errorOf(res.get(), conn_);
    SchemaCatalog catalog;
    CatalogTable table;
    auto flush = [&] {
        if (!table.name.isEmpty()) catalog.add(std::move(table));
        table = {};
    };
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        const QString name = QString::fromUtf8(PQgetvalue(res.get(), r, 0)).toLower();
        if (name != table.name) {
            flush();
            // The first schema on the path that holds the name is the one a statement reaches.
            if (catalog.table(name)) continue;
            table.name = name;
            table.view = PQgetvalue(res.get(), r, 1)[0] == 'v' || PQgetvalue(res.get(), r, 1)[0] == 'm';
        }
        const QString column = QString::fromUtf8(PQgetvalue(res.get(), r, 2)).toLower();
        if (table.column(column)) continue;  // the same name in a later schema
        table.columns.push_back(
            {column, SchemaCatalog::kindOf(QString::fromUtf8(PQgetvalue(res.get(), r, 3)), column),
             PQgetvalue(res.get(), r, 4)[0] == 't'});
    }
    flush();
    translations_.setCatalog(std::make_shared<const SchemaCatalog>(std::move(catalog)));
    catalogStale_ = false;
    catalogOutdated_ = false;
}

bool PgConnection::ordersTextsByBytes() {
    std::lock_guard lock(mutex_);
    if (bytesOrder_ < 0) {
        Result res(PQexec(conn_, "select datcollate from pg_database where datname = current_database()"),
                   PQclear);
        const QString collation = failed(res.get()) || PQntuples(res.get()) != 1
                                      ? QString()
                                      : QString::fromUtf8(PQgetvalue(res.get(), 0, 0));
        bytesOrder_ = collation == QLatin1String("C") || collation == QLatin1String("POSIX") ||
                      collation.startsWith(QLatin1String("C."));
    }
    return bytesOrder_ == 1;
}

void PgConnection::executeNative(const QString& engineSql) {
    std::lock_guard lock(mutex_);
    // The server's own SQL may change the schema: the next new text reads the catalog again.
    catalogOutdated_ = true;
    exec(engineSql);
}

std::shared_ptr<const Translation> PgConnection::translation(const QString& oracleSql,
                                                             const QStringList& numberBinds) {
    std::lock_guard lock(mutex_);
    return translations_.translation(oracleSql, numberBinds, [this] { refreshOutdatedCatalog(); });
}

std::shared_ptr<const Translation> PgConnection::translationFor(const QString& oracleSql,
                                                                const QVariantMap& params) {
    std::lock_guard lock(mutex_);
    return translations_.translationFor(oracleSql, params, [this] { refreshOutdatedCatalog(); });
}

// The catalog is read again before a new text is translated when the server's
// own SQL ran since (not inside a failed transaction, which takes no query).
void PgConnection::refreshOutdatedCatalog() {
    if (catalogOutdated_ && PQtransactionStatus(conn_) != PQTRANS_INERROR) refreshCatalog();
}

QString PgConnection::translate(const QString& oracleSql) { return engineText(*translation(oracleSql)); }

// Named parameters (":name") become the server's numbered ones; a name used
// twice is one parameter.
const PgConnection::Compiled& PgConnection::compiled(const QString& engineSql) {
    auto it = compiled_.constFind(engineSql);
    if (it != compiled_.constEnd()) return *it.value();
    auto c = std::make_shared<Compiled>();
    QString text;
    for (const SqlToken& t : tokenizeSql(engineSql)) {
        if (t.kind != SqlToken::Param) {
            text += t.text;
            continue;
        }
        const QString name = t.text.mid(1).toLower();
        qsizetype index = c->names.indexOf(name);
        if (index < 0) {
            c->names.append(name);
            index = c->names.size() - 1;
        }
        text += u'$' + QString::number(index + 1);
    }
    c->text = text.toUtf8();
    return *compiled_.insert(engineSql, c).value();
}

void PgConnection::forgetPrepared() {
    for (auto& c : compiled_) c->prepared.clear();
    preparedCount_ = 0;
}

PgConnection::Result PgConnection::runOnce(Compiled& c, const QVariantMap& params) {
    const int n = int(c.names.size());
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<const char*> values(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0), formats(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const QString& name = c.names[i];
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
        bool binary = false;
        if (paramText(it.value(), texts[size_t(i)], binary)) {
            values[size_t(i)] = texts[size_t(i)].constData();
            lengths[size_t(i)] = int(texts[size_t(i)].size());
            formats[size_t(i)] = binary ? 1 : 0;
        }
    }
    ++c.uses;
    if (c.prepared.isEmpty() && c.uses >= kPrepareAfterUses) {
        if (preparedCount_ >= kMaxPrepared) {
            exec(QStringLiteral("DEALLOCATE ALL"));
            forgetPrepared();
        }
        const QByteArray name = "otc_" + QByteArray::number(++preparedCount_);
        Result prep(PQprepare(conn_, name.constData(), c.text.constData(), n, nullptr), PQclear);
        if (failed(prep.get())) throw errorOf(prep.get(), conn_);
        c.prepared = name;
    }
    if (!c.prepared.isEmpty())
        return Result(PQexecPrepared(conn_, c.prepared.constData(), n, values.data(), lengths.data(),
                                     formats.data(), 0),
                      PQclear);
    return Result(
        PQexecParams(conn_, c.text.constData(), n, nullptr, values.data(), lengths.data(), formats.data(), 0),
        PQclear);
}

PgConnection::Result PgConnection::run(const QString& engineSql, const QVariantMap& params) {
    Compiled& c = const_cast<Compiled&>(compiled(engineSql));
    Result res = runOnce(c, params);
    if (!failed(res.get())) return res;
    if (PQstatus(conn_) == CONNECTION_BAD) {
        // The server went away (restart, network). Outside a transaction nothing
        // is lost: connect again and run the statement once more.
        if (!levels_.empty())
            throw DbError(QStringLiteral("与数据库服务器的连接已断开, 事务已撤销: %1")
                              .arg(trimmed(PQerrorMessage(conn_))));
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK)
            throw DbError(
                QStringLiteral("与数据库服务器的连接已断开: %1").arg(trimmed(PQerrorMessage(conn_))));
        forgetPrepared();
        exec(QStringLiteral("SET datestyle = 'ISO, YMD'"));
        res = runOnce(c, params);
        if (!failed(res.get())) return res;
    }
    throw errorOf(res.get(), conn_);
}

int PgConnection::runOne(const QString& engineSql, const QVariantMap& params) {
    Result res = run(engineSql, params);
    return QByteArray(PQcmdTuples(res.get())).toInt();
}

// A failed statement leaves the server's transaction unusable: with a handler
// to run, each statement is a savepoint of its own, so that only the failing
// one is undone, as Oracle undoes it.
int PgConnection::runBatch(const Translation& t, const QVariantMap& params) {
    return runTransactional(t, {[&](const QString& sql) { return runOne(sql, params); },
                                [&] { return PQstatus(conn_) == CONNECTION_BAD; }, true});
}

int PgConnection::execute(const QString& oracleSql, const QVariantMap& params) {
    std::lock_guard lock(mutex_);
    const auto t = translationFor(oracleSql, params);
    if (t->statements.isEmpty()) return 0;
    if (!t->changesSchema) {
        if (t->transactional || t->statements.size() > 1) return runBatch(*t, params);
        return runOne(t->statements.front(), params);
    }
    // DDL: the catalog follows what the statements left, also when they failed.
    struct Refresh {
        PgConnection* c;
        ~Refresh() {
            const auto status = PQtransactionStatus(c->conn_);
            try {
                if (status != PQTRANS_INERROR) c->refreshCatalog();
            } catch (const DbError&) {
            }
            // A transaction still open may undo the change: its rollback reads again.
            if (status != PQTRANS_IDLE) c->catalogStale_ = true;
        }
    } refresh{this};
    if (t->transactional || t->statements.size() > 1) return runBatch(*t, params);
    return runOne(t->statements.front(), params);
}

void PgConnection::forEachRow(const QString& oracleSql, const QVariantMap& params,
                              const std::function<bool(const std::vector<QVariant>&)>& onRow,
                              QStringList* columns) {
    std::lock_guard lock(mutex_);
    const auto t = translationFor(oracleSql, params);
    if (t->statements.isEmpty()) return;
    if (t->transactional || t->statements.size() > 1) {
        runBatch(*t, params);
        return;
    }
    Result res = run(t->statements.front(), params);
    refuseIntervals(res.get());
    if (columns) *columns = columnNames(res.get());
    const int n = PQnfields(res.get());
    std::vector<QVariant> row(static_cast<size_t>(n));
    const int rows = PQntuples(res.get());
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < n; ++i) row[size_t(i)] = cellValue(res.get(), r, i);
        if (!onRow(row)) return;
    }
}

void PgConnection::fetchInto(const QString& oracleSql, const QVariantMap& params, RowSink& sink) {
    std::lock_guard lock(mutex_);
    const auto t = translationFor(oracleSql, params);
    if (t->statements.isEmpty()) return;
    if (t->transactional || t->statements.size() > 1) {
        runBatch(*t, params);
        sink.columns({});
        return;
    }
    Result res = run(t->statements.front(), params);
    const PGresult* r = res.get();
    refuseIntervals(r);
    sink.columns(columnNames(r));
    rowsInto(r, 0, PQntuples(r), sink);
}

void PgConnection::begin() {
    std::lock_guard lock(mutex_);
    const bool outer = PQtransactionStatus(conn_) == PQTRANS_IDLE;
    if (outer)
        exec(QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT otc_sp%1").arg(levels_.size()));
    levels_.push_back(outer);
}

void PgConnection::commit() {
    std::lock_guard lock(mutex_);
    const bool open = PQtransactionStatus(conn_) != PQTRANS_IDLE;
    if (levels_.empty()) {
        if (open) exec(QStringLiteral("COMMIT"));
        return;
    }
    const bool outer = levels_.back();
    levels_.pop_back();
    if (!open) return;
    if (outer) {
        // A transaction that failed half-way cannot commit: the server rolls it
        // back and says so, and so do we.
        const bool aborted = PQtransactionStatus(conn_) == PQTRANS_INERROR;
        exec(QStringLiteral("COMMIT"));
        if (catalogStale_) refreshCatalog();
        if (aborted) throw DbError(QStringLiteral("事务中有语句失败, 已全部撤销"));
    } else {
        exec(QStringLiteral("RELEASE otc_sp%1").arg(levels_.size()));
    }
}

void PgConnection::rollback() {
    std::lock_guard lock(mutex_);
    const bool open = PQtransactionStatus(conn_) != PQTRANS_IDLE;
    if (levels_.empty()) {
        if (open) exec(QStringLiteral("ROLLBACK"));
        if (catalogStale_) refreshCatalog();
        return;
    }
    const bool outer = levels_.back();
    levels_.pop_back();
    if (open) {
        if (outer) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            const QString sp = QStringLiteral("otc_sp%1").arg(levels_.size());
            exec(QStringLiteral("ROLLBACK TO ") + sp);
            exec(QStringLiteral("RELEASE ") + sp);
        }
    }
    if (catalogStale_ && PQtransactionStatus(conn_) != PQTRANS_INERROR) refreshCatalog();
}

bool PgConnection::inTransaction() const {
    return !levels_.empty() || PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

// ---- reading in slices ------------------------------------------------------------------

// A query read through a cursor of the server in a read-only transaction on a
// reader connection that is this cursor's alone until it ends. The server
// sends the rows a batch at a time; fetch() hands them out from the batch.
class PgCursor : public RowCursor {
  public:
    static constexpr int kBatch = 5000;

    PgCursor(std::shared_ptr<ReaderPool<PgConnection>> pool, std::shared_ptr<PgConnection> reader,
             const QString& engineSql, const QVariantMap& params, RowSink& sink)
        : pool_(std::move(pool)), reader_(std::move(reader)), sink_(sink), batch_(nullptr, PQclear) {
        std::lock_guard lock(reader_->mutex_);
        reader_->exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        try {
            // Every row is read in the end: the plan of a plain read, not one
            // made for the first tenth of the rows (the server's default for
            // cursors); and no compiling of the plan first, which held the
            // first rows of a 100,000-row list back by more than a second.
            reader_->exec(QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"));
            reader_->exec(QStringLiteral("SET LOCAL jit = off"));
            PgConnection::Compiled declare = reader_->compiled(engineSql);
            declare.text = "DECLARE otc_list NO SCROLL CURSOR FOR " + declare.text;
            declare.prepared.clear();
            declare.uses = 0;
            PgConnection::Result declared = reader_->runOnce(declare, params);
            if (failed(declared.get())) throw errorOf(declared.get(), reader_->conn_);
            // No row yet: the columns' names and types.
            PgConnection::Result head(PQexec(reader_->conn_, "FETCH FORWARD 0 FROM otc_list"), PQclear);
            if (failed(head.get())) throw errorOf(head.get(), reader_->conn_);
            refuseIntervals(head.get());
            sink_.columns(columnNames(head.get()));
        } catch (...) {
            PQclear(PQexec(reader_->conn_, "ROLLBACK"));
            throw;
        }
    }

    ~PgCursor() override { end("ROLLBACK"); }

    bool fetch(int maxRows) override {
        while (maxRows > 0 && reader_) {
            if (next_ >= rows_) {
                if (lastBatch_) {
                    end("COMMIT");
                    return false;
                }
                readBatch();
                continue;
            }
            const int take = std::min(maxRows, rows_ - next_);
            rowsInto(batch_.get(), next_, next_ + take, sink_);
            next_ += take;
            maxRows -= take;
        }
        if (reader_ && next_ >= rows_ && lastBatch_) {
            end("COMMIT");
            return false;
        }
        return reader_ != nullptr;
    }

  private:
    void readBatch() {
        QString error;
        {
            std::lock_guard lock(reader_->mutex_);
            batch_.reset(
                PQexec(reader_->conn_,
                       ("FETCH FORWARD " + QByteArray::number(kBatch) + " FROM otc_list").constData()));
            if (failed(batch_.get())) error = errorOf(batch_.get(), reader_->conn_).message();
        }
        if (!error.isEmpty()) {
            batch_.reset();
            end("ROLLBACK");
            throw DbError(error);
        }
        rows_ = PQntuples(batch_.get());
        next_ = 0;
        lastBatch_ = rows_ < kBatch;
    }

    // Ends the transaction (which closes the cursor) and gives the reader back.
    void end(const char* how) {
        if (!reader_) return;
        {
            std::lock_guard lock(reader_->mutex_);
            PQclear(PQexec(reader_->conn_, how));
        }
        batch_.reset();
        pool_->giveBack(std::move(reader_));
        reader_.reset();
    }

    std::shared_ptr<ReaderPool<PgConnection>> pool_;
    std::shared_ptr<PgConnection> reader_;
    RowSink& sink_;
    PgConnection::Result batch_;
    int rows_ = 0;
    int next_ = 0;
    bool lastBatch_ = false;
};

std::unique_ptr<RowCursor> PgConnection::openCursor(const QString& oracleSql, const QVariantMap& params,
                                                    RowSink& sink) {
    const auto t = translation(oracleSql);
    const bool single = t->statements.size() == 1 && !t->transactional && !t->changesSchema;
    bool transaction = false;
    {
        std::lock_guard lock(mutex_);
        transaction = inTransaction();
        if (single && !transaction && !readers_)
            readers_ = std::make_shared<ReaderPool<PgConnection>>(address_, [](const PgConnection& reader) {
                return PQstatus(reader.conn_) == CONNECTION_OK &&
                       PQtransactionStatus(reader.conn_) == PQTRANS_IDLE;
            });
    }
    // An open transaction's own changes are visible on this connection only.
    if (!single || transaction) return Connection::openCursor(oracleSql, params, sink);
    // Without a reader, or with a statement the cursor cannot take, it is read here.
    if (auto cursor = cursorOnReader<PgCursor>(readers_, t->statements.front(), params, sink)) return cursor;
    return Connection::openCursor(oracleSql, params, sink);
}

std::shared_ptr<Connection> openPostgres(const QString& address) {
    return std::make_shared<PgConnection>(address);
}

bool isServerAddress(const QString& database) {
    return database.startsWith(QLatin1String("postgresql://")) ||
           database.startsWith(QLatin1String("postgres://"));
}

std::shared_ptr<Connection> openDatabase(const QString& database) {
    if (isServerAddress(database)) return openPostgres(database);
    return openSqlite(database);
}

}  // namespace otc::db
