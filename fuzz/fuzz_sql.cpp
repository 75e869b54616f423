// Feeds arbitrary texts to the dialect layer: the tokenizer, the translator
// and, for what translates, the engine with the dialect's functions on an
// empty in-memory database. Nothing may crash or hang: a text is translated
// or refused with a message, and a translation runs or fails with one.
#include <sqlite3.h>

#include <QString>
#include <cstddef>
#include <cstdint>

#include "host/db/Connection.h"
#include "host/db/OracleTranslator.h"
#include "host/db/SchemaCatalog.h"
#include "host/db/SqlDialect.h"
#include "host/db/SqlFunctions.h"
#include "host/db/SqlTokenizer.h"

namespace {

// Engine steps one statement may take before it is stopped (a recursive query
// of the input could run forever).
constexpr int kStepBudget = 200000;

sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2(":memory:", &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        sqlite3_exec(d,
                     "create table otc_sequence (name text primary key, value integer not null default 0, "
                     "increment integer not null default 1);"
                     "insert into otc_sequence (name) values ('s');"
                     "create table t (a integer, b real, c text, d text);"
                     "insert into t values (1, 0.1, 'x', '2026-01-31 10:00:00'), (2, 2.5, '7', null);"
                     "create table u (k integer primary key, v text not null, d_at text);"
                     "insert into u values (1, 'a', '2026-02-01 00:00:00');"
                     "create view w as select a, c from t;",
                     nullptr, nullptr, nullptr);
        otc::db::registerOracleFunctions(d);
        // Only reads and writes of the tables above: no files, no pragmas.
        sqlite3_set_authorizer(
            d,
            [](void*, int action, const char*, const char*, const char*, const char*) {
                return action == SQLITE_ATTACH || action == SQLITE_DETACH || action == SQLITE_PRAGMA ||
                               action == SQLITE_CREATE_TABLE || action == SQLITE_DROP_TABLE
                           ? SQLITE_DENY
                           : SQLITE_OK;
            },
            nullptr);
        return d;
    }();
    return db;
}

void run(const QString& engineSql) {
    sqlite3* db = database();
    int steps = 0;
    sqlite3_progress_handler(
        db, 1000, [](void* p) { return ++*static_cast<int*>(p) > kStepBudget / 1000 ? 1 : 0; }, &steps);
    const QByteArray text = engineSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) == SQLITE_OK && stmt) {
        for (int rows = 0; rows < 1000 && sqlite3_step(stmt) == SQLITE_ROW; ++rows) {
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        otc::db::tokenizeSql(text);
    } catch (const otc::db::DbError&) {
        return 0;
    }
    // As a connection translates: with the database's column catalog; and without one.
    static const otc::db::SchemaCatalog catalog = otc::db::readSqliteCatalog(database());
    otc::db::Translation t;
    for (const otc::db::SchemaCatalog* columns :
         {&catalog, static_cast<const otc::db::SchemaCatalog*>(nullptr)}) {
        try {
            otc::db::Translation one = otc::db::translateOracle(text, otc::db::sqliteDialect(), columns);
            if (columns) t = std::move(one);
        } catch (const otc::db::DbError& e) {
            if (e.message().isEmpty()) __builtin_trap();  // a refusal always says why
        }
    }
    for (const QString& s : t.statements) run(s);
    for (const otc::db::ExceptionHandler& handler : t.handlers)
        for (const otc::db::HandlerStep& h : handler.steps)
            if (h.kind == otc::db::HandlerStep::Statement) run(h.sql);
    return 0;
}
