/*
 * Builds and upgrades a PostgreSQL database from SQL written for an embedded SQLite one. Creation
 * connects, refuses a schema that already holds tables, has createDatabase fill a temporary SQLite
 * file and copies that file across in one transaction: tables with their rows, then indexes,
 * sequences, views and finally the server's own files. An upgrade needs no SQLite file; it
 * translates the migration texts with serverForm and runs them on the server directly. Failures
 * travel as DbError, and the functions that open a transaction roll it back before passing the
 * error on.
 */
#include "host/schema/ServerSchema.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <map>

#include "host/db/PgConnection.h"
#include "host/db/SqlTokenizer.h"
#include "host/schema/Schema.h"

namespace otc::schema {
namespace {

using otc::db::DbError;
using otc::db::PgConnection;

// Read-only access to the source file with the raw API: its catalog is the
// engine's own, not the Oracle dialect.
class Source {
  public:
    explicit Source(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and the message has to
            // be read from it before it is closed. The close is done here because a constructor
            // that throws never reaches the destructor.
            const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            throw DbError(QStringLiteral("无法打开数据库 %1: %2").arg(path, message));
        }
    }
    ~Source() { sqlite3_close(db_); }
    // The object owns the handle, so a copy would close it twice.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Calls onRow with each row's statement handle.
    template <typename Fn>
    void each(const QString& sql, Fn onRow) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
        sqlite3_finalize(stmt);
        // The statement is finalized before rc is examined, so a failed step releases it too.
        // Anything but SQLITE_DONE means the rows seen so far are incomplete.
        if (rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

  private:
    sqlite3* db_ = nullptr;
};

QString text(sqlite3_stmt* s, int i) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // The length is asked for after the text, so it counts the bytes of the UTF-8 form. SQL NULL
    // becomes a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

struct Column {
    QString name;
    QString type;  // the server's
    bool notNull = false;
    QString defaultValue;
    int pk = 0;
};

// Column types by the embedded engine's affinity rules.
QString serverType(const QString& declared) {
    const QString t = declared.toUpper();
    // The order of the tests decides: INT wins wherever it appears in the declaration, and what
    // matches nothing falls through to double precision. VARCHAR2(20) gives text, NUMBER(10,2)
    // gives double precision.
    if (t.contains(QLatin1String("INT"))) return QStringLiteral("bigint");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return QStringLiteral("text");
    if (t.contains(QLatin1String("BLOB"))) return QStringLiteral("bytea");
    if (t.isEmpty()) return QStringLiteral("text");
    return QStringLiteral("double precision");  // REAL, FLOAT, DOUBLE, NUMERIC, NUMBER, DECIMAL
}

QByteArray doubleText(double v) {
    // Fifteen digits give the short form where it reads back as the same double; otherwise 17
    // digits are enough to restore it exactly. 0.1 stays 0.1, while 0.1 + 0.2 fails the test as
    // 0.3 and is written 0.30000000000000004.
    QByteArray t = QByteArray::number(v, 'g', 15);
    if (t.toDouble() != v) t = QByteArray::number(v, 'g', 17);
    return t;
}

// One cell in COPY's text format.
void appendCell(QByteArray& out, sqlite3_stmt* s, int i) {
    // The switch is on the type of the stored value, not of the column, because SQLite lets the
    // rows of one column differ.
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL:
            out += "\\N";
            return;
        case SQLITE_INTEGER:
            out += QByteArray::number(sqlite3_column_int64(s, i));
            return;
        case SQLITE_FLOAT:
            out += doubleText(sqlite3_column_double(s, i));
            return;
        case SQLITE_BLOB: {
            const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                   sqlite3_column_bytes(s, i));
            // COPY removes one level of backslashes, so two are written for bytea's hex input to
            // see one. The bytes 01 FF go out as \\x01ff and arrive as \x01ff.
            out += "\\\\x" + bytes.toHex();
            return;
        }
        default: {
            const int n = sqlite3_column_bytes(s, i);
            if (n == 0) {
                out += "\\N";  // Oracle has no empty text
                return;
            }
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            // An unescaped tab or newline would end the column or the row early. Going byte by
            // byte is fine for UTF-8, as these four ASCII codes do not occur inside a multi-byte
            // character.
            for (int k = 0; k < n; ++k) {
                switch (p[k]) {
                    case '\\':
                        out += "\\\\";
                        break;
                    case '\t':
                        out += "\\t";
                        break;
                    case '\n':
                        out += "\\n";
                        break;
                    case '\r':
                        out += "\\r";
                        break;
                    default:
                        out += p[k];
                }
            }
        }
    }
}

void copyRows(Source& source, PgConnection& target, const QString& table,
              const std::vector<Column>& columns) {
    QStringList names;
    for (const Column& c : columns) names << c.name;
    PGconn* conn = target.handle();
    // The server side leaves names unquoted so that they fold to lower case just as in CREATE
    // TABLE. The SELECT from SQLite quotes them instead.
    const QString copy =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QStringLiteral(", ")));
    // Success leaves the connection in copy mode: until the copy is ended and its results are
    // read, it can take no other command.
    PGresult* started = PQexec(conn, copy.toUtf8().constData());
    const bool ok = PQresultStatus(started) == PGRES_COPY_IN;
    const QString startError = QString::fromUtf8(PQresultErrorMessage(started)).trimmed();
    PQclear(started);
    if (!ok) throw DbError(QStringLiteral("复制表 %1 失败: %2").arg(table, startError));
    QByteArray buffer;
    QString quoted;
    for (const Column& c : columns)
        quoted += (quoted.isEmpty() ? "" : ", ") + QStringLiteral("\"%1\"").arg(c.name);
    auto flush = [&] {
        if (!buffer.isEmpty() && PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1)
            throw DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        buffer.clear();
    };
    source.each(QStringLiteral("SELECT %1 FROM \"%2\"").arg(quoted, table), [&](sqlite3_stmt* s) {
        for (int i = 0; i < int(columns.size()); ++i) {
            if (i) buffer += '\t';
            appendCell(buffer, s, i);
        }
        buffer += '\n';
        // Checked after a whole row, this sends the buffer once it passes 1048576 bytes, so memory
        // use does not grow with the table.
        if (buffer.size() > (1 << 20)) flush();
    });
    flush();
    // A null message ends the copy normally; a text there would make the server abandon it.
    PQputCopyEnd(conn, nullptr);
    QString error;
    // Rows the server refuses are reported here, not while sending. The loop must run until
    // PQgetResult returns null, or the connection would not be ready for the next command.
    while (PGresult* res = PQgetResult(conn)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
    }
    if (!error.isEmpty()) throw DbError(QStringLiteral("复制表 %1 失败: %2").arg(table, error));
}

void copyTable(Source& source, PgConnection& target, const QString& table, const QString& createSql) {
    std::vector<Column> columns;
    // The table name stands inside a string literal, hence the doubled single quotes.
    source.each(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')")
                    .arg(QString(table).replace(u'\'', QStringLiteral("''"))),
                [&](sqlite3_stmt* s) {
                    columns.push_back({text(s, 0), serverType(text(s, 1)), sqlite3_column_int(s, 2) != 0,
                                       text(s, 3), sqlite3_column_int(s, 4)});
                });
    const bool autoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QStringList defs;
    // Ordered by position in the key, which may differ from column order: with a at pk 2 and b at
    // pk 1 the clause becomes PRIMARY KEY (b, a).
    std::map<int, QString> keys;
    QString identity;
    for (const Column& c : columns) {
        QString def = c.name + u' ' + c.type;
        // BY DEFAULT lets later inserts still give their own ids. The default is left out in this
        // branch because PostgreSQL accepts no column with both an identity and a default.
        if (autoIncrement && c.pk == 1 && c.type == QLatin1String("bigint")) {
            def += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
            identity = c.name;
        } else if (!c.defaultValue.isEmpty()) {
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        }
        if (c.notNull) def += QStringLiteral(" NOT NULL");
        defs << def;
        if (c.pk > 0) keys[c.pk] = c.name;
    }
    if (!keys.empty()) {
        QStringList pk;
        for (const auto& [order, name] : keys) pk << name;
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(QStringLiteral(", ")));
    }
    target.executeNative(
        QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(table, defs.join(QStringLiteral(",\n    "))));
    copyRows(source, target, table, columns);
    // Copied ids do not advance the identity's sequence. With false as last argument, setval makes
    // the given number the next one issued: 18 after a highest id of 17, 1 for an empty table. The
    // column name is lowered because pg_get_serial_sequence takes it literally, without folding.
    if (!identity.isEmpty())
        target.executeNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                            "coalesce((SELECT max(%2) FROM %1), 0) + 1, false)")
                                 .arg(table.toLower(), identity.toLower()));
}

void runServerFiles(PgConnection& target) {
    // Both creation and upgrade come through here, so these files must also run on a database that
    // already has their objects. The rethrown error gains the file name and keeps the SQL state.
    for (const QString& file : resourceFiles(QStringLiteral("postgresql"))) {
        try {
            target.executeNative(readSchemaFile(file));
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), e.message()),
                          e.sqlState());
        }
    }
}

// First column of the first row as a number, or 0 when there is no row.
qint64 scalar(PgConnection& db, const QString& sql) {
    const auto rs = db.query(sql);
    if (rs.rows.empty() || rs.rows.front().empty()) return 0;
    return rs.rows.front().front().toLongLong();
}

bool hasVersionTable(PgConnection& db) {
    return scalar(db, QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                                     "current_schema() and table_name = 'otc_schema_version'")) > 0;
}

// The database the address names, connected; a database the server lacks is
// created first (through the server's maintenance database) when asked to.
std::unique_ptr<PgConnection> connect(const QString& address, bool createMissing) {
    try {
        return std::make_unique<PgConnection>(address);
    } catch (const DbError& first) {
        // Without createMissing the connection error goes out unchanged, so reading a version or
        // upgrading never creates a database.
        if (!createMissing) throw;
        QString dbname = serverDatabaseName(address);
        if (dbname.isEmpty()) dbname = qEnvironmentVariable("PGDATABASE");
        // The name is placed in SQL text unquoted, so only plain identifiers go further; for
        // others the caller sees the first error.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (dbname.isEmpty() || !plain.match(dbname).hasMatch()) throw first;
        std::unique_ptr<PgConnection> maintenance;
        try {
            maintenance =
                std::make_unique<PgConnection>(withServerDatabase(address, QStringLiteral("postgres")));
        } catch (const DbError&) {
            throw first;
        }
        // If the database exists, the first failure had another cause, such as the login, and that
        // error is the useful one.
        if (scalar(*maintenance,
                   QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(dbname)) > 0)
            throw first;
        // PostgreSQL refuses CREATE DATABASE inside a transaction block, so this has to happen
        // before the caller's begin().
        maintenance->executeNative(QStringLiteral("CREATE DATABASE %1").arg(dbname));
        return std::make_unique<PgConnection>(address);
    }
}

const QRegularExpression& addressParts() {
    // Group 1 is the scheme and host part, group 2 the database, group 3 the query with its
    // question mark. An address ending in /otc?sslmode=disable gives otc and ?sslmode=disable.
    // Connection strings of the key=value kind do not match.
    static const QRegularExpression parts(
        QStringLiteral("^(postgres(?:ql)?://[^/?]*)(?:/([^?]*))?(\\?.*)?$"));
    return parts;
}

}  // namespace

QString serverDatabaseName(const QString& address) {
    const auto m = addressParts().match(address);
    if (!m.hasMatch()) return {};
    // A name in the path wins over a dbname parameter. Either is percent-decoded, so my%20db is
    // returned with a space.
    if (!m.captured(2).isEmpty()) return QUrl::fromPercentEncoding(m.captured(2).toUtf8());
    static const QRegularExpression param(QStringLiteral("[?&]dbname=([^&]*)"));
    const auto p = param.match(m.captured(3));
    return p.hasMatch() ? QUrl::fromPercentEncoding(p.captured(1).toUtf8()) : QString();
}

QString withServerDatabase(const QString& address, const QString& dbname) {
    const auto m = addressParts().match(address);
    if (!m.hasMatch()) return address;
    QString query = m.captured(3);
    static const QRegularExpression param(QStringLiteral("([?&])dbname=[^&]*&?"));
    // A dbname left in the query would compete with the one in the path. The separator before it
    // is kept for what follows: ?dbname=a&x=1 becomes ?x=1, and ?dbname=a leaves a lone question
    // mark, cleared next.
    query.replace(param, QStringLiteral("\\1"));
    if (query == QLatin1String("?")) query.clear();
    return m.captured(1) + u'/' + dbname + query;
}

QString serverForm(const QString& sqliteSql) {
    QString out;
    const auto tokens = otc::db::tokenizeSql(sqliteSql);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        if (t.isWord(u"INTEGER")) {
            out += QStringLiteral("bigint");
        } else if (t.isWord(u"REAL")) {
            out += QStringLiteral("double precision");
        } else if (t.isWord(u"strftime")) {
            // Only today's date in YYYYMMDD has a server form here.
            QString call;
            size_t j = i + 1;
            for (; j < tokens.size(); ++j) {
                // Trivia is dropped while the call is gathered up to its closing parenthesis, so
                // spacing does not affect the comparison below.
                if (!tokens[j].isTrivia()) call += tokens[j].text;
                if (tokens[j].isSymbol(u")")) break;
            }
            if (call != QLatin1String("('%Y%m%d','now','localtime')"))
                throw DbError(QStringLiteral("服务器没有与 strftime%1 对应的写法").arg(call));
            out += QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYYMMDD')");
            // Resumes at the closing parenthesis; the loop's increment then steps past it, so the
            // arguments are not output again.
            i = j;
        } else {
            out += t.text;
        }
    }
    return out;
}

void copyToServer(const QString& sqlitePath, PgConnection& target) {
    Source source(sqlitePath);
    std::vector<std::pair<QString, QString>> tables, views;
    source.each(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name NOT LIKE 'sqlite%' ORDER BY rowid"),
        [&](sqlite3_stmt* s) {
            (text(s, 0) == QLatin1String("table") ? tables : views).emplace_back(text(s, 1), text(s, 2));
        });
    // otc_sequence is not copied as a table, since its rows turn into sequences further down.
    for (const auto& [name, sql] : tables)
        if (name != QLatin1String("otc_sequence")) copyTable(source, target, name, sql);
    // Indexes are built after the rows are loaded, which is cheaper than maintaining them row by
    // row. Entries with null SQL are SQLite's automatic indexes and have no statement to run.
    QStringList indexes;
    source.each(QStringLiteral(
                    "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"),
                [&](sqlite3_stmt* s) { indexes << text(s, 0); });
    for (const QString& sql : indexes) target.executeNative(sql);
    // Sequences become the server's own; value is the number issued last.
    const bool hasSequences = std::any_of(
        tables.begin(), tables.end(), [](const auto& t) { return t.first == QLatin1String("otc_sequence"); });
    if (hasSequences) {
        QStringList sequences;
        source.each(QStringLiteral("SELECT name, value, increment FROM otc_sequence"), [&](sqlite3_stmt* s) {
            const qint64 value = sqlite3_column_int64(s, 1), step = sqlite3_column_int64(s, 2);
            // Numbering continues one step after the last number: value 41 with increment 1 gives
            // START WITH 42 and MINVALUE 0. The minimum drops below 0 when the start does, because
            // PostgreSQL rejects a start under the minimum.
            sequences << QStringLiteral("CREATE SEQUENCE %1 INCREMENT BY %2 MINVALUE %3 START WITH %4")
                             .arg(text(s, 0))
                             .arg(step)
                             .arg(std::min<qint64>(0, value + step))
                             .arg(value + step);
        });
        for (const QString& sql : sequences) target.executeNative(sql);
    }
    // The catalog view is the server's own (db/postgresql).
    for (const auto& [name, sql] : views) {
        if (sql.contains(QLatin1String("sqlite_master")) || sql.contains(QLatin1String("pragma_"))) continue;
        target.executeNative(serverForm(sql));
    }
    // Runs last, when the tables, sequences and views are in place.
    runServerFiles(target);
}

void createServerDatabase(const QString& address, bool demo) {
    auto db = connect(address, true);
    // information_schema.tables lists views as well, so a schema holding just a view is refused
    // too.
    const qint64 tables = scalar(*db, QStringLiteral("select count(*) from information_schema.tables "
                                                     "where table_schema = current_schema()"));
    if (tables > 0) throw DbError(QStringLiteral("数据库已含有数据表: %1").arg(db->path()));
    // The folder and the SQLite file in it are deleted when this object goes out of scope, on an
    // exception as well.
    QTemporaryDir folder;
    if (!folder.isValid()) throw DbError(QStringLiteral("无法创建临时目录"));
    const QString source = folder.filePath(QStringLiteral("source.db"));
    createDatabase(source, demo);
    // A failure from here on undoes the whole copy. A database newly made by connect stays behind,
    // but empty, so the call can be repeated.
    db->begin();
    try {
        copyToServer(source, *db);
        db->commit();
    } catch (...) {
        db->rollback();
        throw;
    }
}

int storedServerSchemaVersion(const QString& address) {
    auto db = connect(address, false);
    if (!hasVersionTable(*db)) return 0;
    return int(scalar(*db, QStringLiteral("select max(version) from otc_schema_version")));
}

int upgradeServerDatabase(const QString& address, const QString& migrationsDir) {
    auto db = connect(address, false);
    if (!hasVersionTable(*db))
        throw DbError(QStringLiteral("%1 不是本系统的数据库(缺少版本表)").arg(db->path()));
    const qint64 rows = scalar(*db, QStringLiteral("select count(*) from otc_schema_version"));
    // The UPDATE below has no WHERE clause and the read takes the first row, so both depend on
    // there being exactly one.
    if (rows != 1) throw DbError(QStringLiteral("版本表应有一行, 实有 %1 行").arg(rows));
    int version = int(scalar(*db, QStringLiteral("select version from otc_schema_version")));
    const auto steps = migrationFiles(migrationsDir);
    db->begin();
    try {
        for (const auto& [number, file] : steps) {
            // Needs the files in ascending order, as version rises with each one applied. With 3
            // stored and files 2 to 5, 4 and 5 run and 5 is returned.
            if (number <= version) continue;
            const QString context = QStringLiteral("迁移 %1 失败").arg(QFileInfo(file).fileName());
            try {
                db->executeNative(serverForm(readSchemaFile(file)));
                // Recorded in the same transaction as the migration, so the stored number cannot
                // get ahead of the schema.
                db->executeNative(QStringLiteral("UPDATE otc_schema_version SET version = %1").arg(number));
            } catch (const DbError& e) {
                throw DbError(context + QStringLiteral(": ") + e.message(), e.sqlState());
            }
            version = number;
        }
        // The server's own functions as this version has them (a database made
        // before one of them was added or changed gets it now).
        runServerFiles(*db);
        db->commit();
    } catch (...) {
        db->rollback();
        throw;
    }
    return version;
}

}  // namespace otc::schema
