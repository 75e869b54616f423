/*
 * Creates, upgrades and inspects SQLite database files through a small wrapper around the engine's
 * handle; a server address is passed on to the server functions instead. createDatabase runs the
 * schema files, the migrations and optionally the demo data in one transaction, while
 * upgradeDatabase runs each newer migration in its own. Both go through applyMigrations, which
 * records the number reached in otc_schema_version. That table must hold exactly one row, since
 * the update of the version has no condition.
 */
#include "host/schema/Schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <map>

#include "host/db/Connection.h"
#include "host/schema/ServerSchema.h"

namespace otc::schema {
namespace {

using otc::db::DbError;

// A raw handle: the schema files are the engine's own SQL, not the Oracle dialect.
class Database {
  public:
    Database(const QString& path, bool create) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        // SQLite usually hands back a handle even when opening fails. The message is read from it,
        // and it is closed here because a constructor that throws runs no destructor.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
            const QString message =
                db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            throw DbError(QStringLiteral("无法打开数据库 %1: %2").arg(path, message));
        }
        // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs the statements of the text in turn and stops at the first that fails; earlier ones stay
    // in effect unless the caller's transaction is rolled back. The context, such as a file name,
    // goes before the message.
    void exec(const QString& sql, const QString& context = {}) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_free(error);
            if (!context.isEmpty()) message = context + ": " + message;
            throw DbError(message);
        }
    }

    // First column of the first row as an integer; fallback when there is no row.
    qint64 scalar(const char* sql, qint64 fallback) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
        qint64 value = fallback;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        // Finalized before any throw, so the statement does not leak and the handle can be closed.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
        return value;
    }

    bool hasTable(const char* name) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "select 1 from sqlite_master where type = 'table' and name = ?", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        return found;
    }

    void rollbackQuietly() {
        // Some errors make SQLite roll back by itself; autocommit is then on again and a second
        // ROLLBACK would fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

QString readSchemaFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取 %1: %2").arg(file, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

std::map<int, QString> migrationFiles(const QString& dir) {
    static const QRegularExpression name(QStringLiteral("^(\\d{4})_.*\\.sql$"));
    std::map<int, QString> found;
    const QDir folder(dir);
    for (const QString& file : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto match = name.match(file);
        // Names without four digits and an underscore in front are passed over: 12_x.sql is
        // skipped, 0012_x.sql is number 12.
        if (!match.hasMatch()) continue;
        const int number = match.captured(1).toInt();
        // Files 0003_a.sql and 0003_b.sql together stop here, as the map could keep just one of
        // them.
        if (found.count(number))
            throw DbError(
                QStringLiteral("迁移编号重复: %1 与 %2").arg(QFileInfo(found[number]).fileName(), file));
        found[number] = folder.filePath(file);
    }
    return found;
}

namespace {

const QString kMigrations = QStringLiteral(":/db/migrations");

// The engine's statistics of the tables: without them its planner guesses
// that "l_warrant_type_no in (...)" picks a few rows and sorts them, where
// walking the key index in the list's order gives the first rows at once.
const QString kAnalyze = QStringLiteral("ANALYZE");

// The base schema is version 1; every migration is numbered above it.
int latestVersion(const std::map<int, QString>& steps) {
    return steps.empty() ? 1 : std::max(1, steps.rbegin()->first);
}

// Each migration runs in a transaction of its own unless the caller holds one.
int applyMigrations(Database& db, const std::map<int, QString>& steps, int from, bool ownTransactions) {
    int version = from;
    for (const auto& [number, file] : steps) {
        // With from at 3 and files numbered 2 to 5, only 4 and 5 run.
        if (number <= version) continue;
        const QString context = QStringLiteral("迁移 %1 失败").arg(QFileInfo(file).fileName());
        try {
            // Takes the write lock at the start. A script must not begin or commit a transaction
            // itself, for the version update has to commit together with it: when 5 fails, 4 stays
            // recorded.
            if (ownTransactions) db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            db.exec(readSchemaFile(file), context);
            db.exec(QStringLiteral("UPDATE otc_schema_version SET version = %1").arg(number), context);
            if (ownTransactions) db.exec(QStringLiteral("COMMIT"), context);
        } catch (...) {
            if (ownTransactions) db.rollbackQuietly();
            throw;
        }
        version = number;
    }
    return version;
}

bool holdsTables(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    // An empty file counts as holding no tables, so createDatabase may fill it.
    if (QFileInfo(path).size() == 0) return false;
    try {
        // Opening does not read the file yet; one that is no database fails at the query.
        Database db(path, false);
        return db.scalar("select count(*) from sqlite_master", 0) > 0;
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("%1: %2").arg(path, e.message()));  // e.g. not a database file
    }
}

}  // namespace

// The name order is the order the scripts run in. A folder with no files gives an empty list,
// which createDatabase refuses for the schema but accepts for the demo.
QStringList resourceFiles(const QString& folder) {
    const QDir dir(QStringLiteral(":/db/") + folder);
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

int currentSchemaVersion() { return latestVersion(migrationFiles(kMigrations)); }

void createDatabase(const QString& path, bool demo) {
    if (db::isServerAddress(path)) return createServerDatabase(path, demo);
    if (path.isEmpty()) throw DbError(QStringLiteral("未指定数据库文件"));
    if (QFileInfo(path).isDir()) throw DbError(QStringLiteral("%1 是一个目录").arg(path));
    // Noted before the engine can create the file, as it decides below whether a failure removes
    // it.
    const bool existed = QFileInfo::exists(path);
    if (holdsTables(path)) throw DbError(QStringLiteral("数据库文件已存在且含有数据: %1").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) throw DbError(QStringLiteral("无法创建目录 %1").arg(folder));

    // The file lists are gathered before the database is opened, so missing schema files or
    // repeated migration numbers fail before a file is made.
    const QStringList schema = resourceFiles(QStringLiteral("schema"));
    if (schema.isEmpty()) throw DbError(QStringLiteral("程序中没有数据库结构文件"));
    const auto steps = migrationFiles(kMigrations);
    try {
        Database db(path, true);
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString& file : schema) db.exec(readSchemaFile(file), QFileInfo(file).fileName());
            db.exec(QStringLiteral("INSERT INTO otc_schema_version (version) VALUES (1)"));
            // No transactions of their own here: a BEGIN inside the open one would fail.
            applyMigrations(db, steps, 1, false);
            if (demo) {
                for (const QString& file : resourceFiles(QStringLiteral("demo")))
                    db.exec(readSchemaFile(file), QFileInfo(file).fileName());
                // The demo keeps its attachments in a local folder store under the
                // user's data folder, so it runs without a file server.
                QString store = QStringLiteral("file://") +
                                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/otcoption/attachments");
                // The path is pasted into a quoted SQL string, so a quote in it is doubled: o'x
                // becomes o''x.
                store.replace(QLatin1Char('\''), QStringLiteral("''"));
                db.exec(QStringLiteral("UPDATE tsysparameter SET vc_value = '") + store +
                        QStringLiteral("' WHERE l_param_no = 60616"));
            }
            db.exec(kAnalyze);
            db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            db.rollbackQuietly();
            throw;
        }
    } catch (...) {
        // A half-made file would be refused or misread later; leave nothing behind.
        if (!existed) {
            // The handle is closed by now, since db went out of scope with the outer try block. An
            // empty file that was there before is kept.
            QFile::remove(path);
            QFile::remove(path + "-journal");
        }
        throw;
    }
}

int storedSchemaVersion(const QString& path) {
    if (db::isServerAddress(path)) return storedServerSchemaVersion(path);
    if (!QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    Database db(path, false);
    if (!db.hasTable("otc_schema_version")) return 0;
    // On an empty table max gives one row holding null, which reads as 0.
    return static_cast<int>(db.scalar("select max(version) from otc_schema_version", 0));
}

int upgradeDatabase(const QString& path) { return upgradeDatabase(path, kMigrations); }

int upgradeDatabase(const QString& path, const QString& migrationsDir) {
    if (db::isServerAddress(path)) return upgradeServerDatabase(path, migrationsDir);
    if (!QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    Database db(path, false);
    if (!db.hasTable("otc_schema_version"))
        throw DbError(QStringLiteral("%1 不是本系统的数据库(缺少版本表)").arg(path));
    const qint64 rows = db.scalar("select count(*) from otc_schema_version", 0);
    if (rows != 1) throw DbError(QStringLiteral("版本表应有一行, 实有 %1 行").arg(rows));
    const int stored = static_cast<int>(db.scalar("select version from otc_schema_version", 0));
    // A stored version at or above the newest file runs nothing and is returned as it is.
    const int version = applyMigrations(db, migrationFiles(migrationsDir), stored, true);
    // ANALYZE creates this table, so a file gets it once and later upgrades skip the step.
    if (!db.hasTable("sqlite_stat1")) db.exec(kAnalyze);  // a file made before it had statistics
    return version;
}

}  // namespace otc::schema
