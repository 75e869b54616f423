// The host's table of connections by database name.
#include <QHash>
#include <algorithm>
#include <mutex>

#include "host/db/Connection.h"
#include "host/db/OracleTranslator.h"

namespace otc::db {

namespace {

// The mutex guards the other three fields. Lookups hand out shared_ptr copies, so a connection
// that is replaced or removed here lives on until its last user lets go.
struct Registry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<Connection>> byName;  // keys lower-case
    std::shared_ptr<Connection> defaultConnection;
    QString defaultName;
};

Registry& registry() {
    static Registry r;
    return r;
}

// While set, this overrides both connectionByName, whatever name is asked for, and
// defaultConnection, on this thread alone. It needs no lock; setting a null pointer ends the
// override.
thread_local std::shared_ptr<Connection> t_threadConnection;

}  // namespace

// Case is ignored, so of columns that differ only in case the first one wins.
int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

ResultSet Connection::query(const QString& oracleSql, const QVariantMap& params) {
    ResultSet result;
    forEachRow(
        oracleSql, params,
        [&](const std::vector<QVariant>& row) {
            result.rows.push_back(row);
            return true;
        },
        &result.columns);
    return result;
}

namespace {

struct FinishedCursor : RowCursor {
    bool fetch(int) override { return false; }
};

}  // namespace

// The whole result is read into the sink before this returns, so an error surfaces here and not in
// a later fetch, and the cursor handed back has nothing left to deliver.
std::unique_ptr<RowCursor> Connection::openCursor(const QString& oracleSql, const QVariantMap& params,
                                                  RowSink& sink) {
    fetchInto(oracleSql, params, sink);
    return std::make_unique<FinishedCursor>();
}

void Connection::fetchInto(const QString& oracleSql, const QVariantMap& params, RowSink& sink) {
    bool first = true;
    QStringList names;
    forEachRow(
        oracleSql, params,
        [&](const std::vector<QVariant>& row) {
            // The names go to the sink once, ahead of the first cell, which relies on forEachRow
            // having filled them before it passes a row. With no rows the call after the loop
            // delivers them instead.
            if (first) {
                sink.columns(names);
                first = false;
            }
            for (const QVariant& v : row) {
                if (!v.isValid() || v.isNull()) {
                    sink.null();
                } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                    sink.real(v.toDouble());
                } else if (v.typeId() == QMetaType::QByteArray) {
                    // These bytes live only until the end of this branch, so a sink must copy what
                    // it wants to keep; the same holds for texts.
                    const QByteArray b = v.toByteArray();
                    sink.blob(b.constData(), b.size());
                } else if (v.typeId() == QMetaType::QString) {
                    const QByteArray b = v.toString().toUtf8();
                    sink.text(b.constData(), b.size());
                } else {
                    sink.integer(v.toLongLong());
                }
            }
            sink.endRow();
            return true;
        },
        &names);
    if (first) sink.columns(names);
}

// Runs the translated statements as one transaction and answers the row count of the last one.
// With engineSteps {1, 3}, countsRows {true, false, true, true} and step results 1, 2, 5, 4, the
// first statement sets changed to 1 and the second replaces it with 5 + 4 = 9.
int Connection::runTransactional(const Translation& t, const BatchEngine& engine) {
    begin();
    int changed = 0;
    try {
        // With a handler a failing statement alone is undone: a statement the
        // engine runs in several steps (a merge) runs in a savepoint, as does
        // every statement on an engine that cannot go on after a failure.
        qsizetype next = 0;
        for (size_t statement = 0; next < t.statements.size(); ++statement) {
            const qsizetype steps = statement < t.engineSteps.size() ? t.engineSteps[statement] : 1;
            const bool savepoint = t.hasHandler && (engine.savepointPerStatement || steps > 1);
            // This begin nests inside the one above, so it needs its own commit or rollback; the
            // rollback on failure closes this level only and leaves earlier statements for the
            // handler to keep or discard.
            if (savepoint) begin();
            try {
                // A statement reports the rows of its counting steps.
                int rows = 0;
                for (qsizetype k = 0; k < steps && next < t.statements.size(); ++k, ++next) {
                    const int stepRows = engine.runOne(t.statements[next]);
                    if (size_t(next) >= t.countsRows.size() || t.countsRows[size_t(next)]) rows += stepRows;
                }
                changed = rows;
            } catch (const DbError&) {
                if (savepoint) rollback();
                throw;
            }
            if (savepoint) commit();
        }
    } catch (const DbError& e) {
        // Handlers are tried in order and the first that names the exception wins. Without a
        // match, or once the engine has lost the transaction, everything is rolled back and the
        // error goes on to the caller.
        const auto handler =
            std::find_if(t.handlers.begin(), t.handlers.end(), [&](const ExceptionHandler& h) {
                return std::any_of(h.exceptions.begin(), h.exceptions.end(), [&](const QString& name) {
                    return raisesException(e.message(), e.sqlState(), name);
                });
            });
        if (handler == t.handlers.end() || engine.transactionLost()) {
            rollback();
            throw;
        }
        try {
            for (const HandlerStep& step : handler->steps) {
                switch (step.kind) {
                    case HandlerStep::Statement:
                        engine.runOne(step.sql);
                        break;
                    case HandlerStep::Rollback:
                        rollback();
                        // A new transaction is opened at once, because the later steps and the
                        // closing commit or rollback need one to work in.
                        begin();
                        break;
                    case HandlerStep::Commit:
                        commit();
                        begin();
                        break;
                    case HandlerStep::Raise:
                        // Rethrows the DbError being handled. The catch below rolls back first, so
                        // handler work done since the last Commit step is undone, while what that
                        // step committed stays.
                        throw;
                }
            }
            commit();
        } catch (...) {
            rollback();
            throw;
        }
        // A handled exception reports no changed rows, whatever the handler's own statements did.
        return 0;
    }
    commit();
    return changed;
}

void registerConnection(const QString& dbName, std::shared_ptr<Connection> connection) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (connection)
        r.byName.insert(dbName.toLower(), std::move(connection));
    else
        r.byName.remove(dbName.toLower());
}

void setDefaultConnection(std::shared_ptr<Connection> connection, const QString& dbName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Copied here because the pointer is still needed for the table below. A null connection
    // clears the default and its name but leaves the entries in byName alone.
    r.defaultConnection = connection;
    r.defaultName = connection ? dbName : QString();
    if (connection) r.byName.insert(dbName.toLower(), std::move(connection));
}

std::shared_ptr<Connection> connectionByName(const QString& dbName) {
    if (t_threadConnection) return t_threadConnection;
    auto& r = registry();
    {
        // The lock must end with this block: defaultConnection takes the same mutex, which is not
        // recursive, and would deadlock if it were still held.
        std::lock_guard lock(r.mutex);
        if (!dbName.isEmpty()) {
            auto it = r.byName.constFind(dbName.toLower());
            if (it != r.byName.constEnd()) return it.value();
        }
    }
    return defaultConnection();
}

void setThreadConnection(std::shared_ptr<Connection> connection) {
    t_threadConnection = std::move(connection);
}

std::shared_ptr<Connection> defaultConnection() {
    if (t_threadConnection) return t_threadConnection;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.defaultConnection) throw DbError(QStringLiteral("No database connection is open"));
    return r.defaultConnection;
}

QString defaultDbName() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.defaultName;
}

QString errorMessage(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

}  // namespace otc::db
