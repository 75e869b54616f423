#pragma once
// The product's database on a PostgreSQL server. The tables, indexes, rows and
// sequences come from the same schema, migration and demo files as the
// embedded database: the files build an SQLite database first, which is then
// copied to the server (column types mapped, sequences made native), and the
// server's own objects (db/postgresql/*.sql, in name order) are added. Each
// step runs in one transaction.

#include <QString>

namespace otc::db {
class PgConnection;
}

namespace otc::schema {

// Creates the schema (and the demo data) in the database the address names,
// creating the database itself first when the server lacks it and the role
// may. Refuses a database that already holds tables.
void createServerDatabase(const QString& address, bool demo);

// Applies the migrations above the stored version in one transaction; returns
// the version reached.
int upgradeServerDatabase(const QString& address, const QString& migrationsDir);

// The version stored in a server database (0 when it has no version table).
int storedServerSchemaVersion(const QString& address);

// Copies every table of an SQLite database (structure, indexes, rows), its
// sequences and views into the server database, then runs the server's own
// files. The caller holds the transaction. Tests use it to mirror fixtures.
void copyToServer(const QString& sqlitePath, db::PgConnection& target);

// The database an address names ("" when it names none), and the same address
// with another database.
QString serverDatabaseName(const QString& address);
QString withServerDatabase(const QString& address, const QString& dbname);

// A migration or view text of the embedded engine in the server's words
// (INTEGER -> bigint, REAL -> double precision, today's date).
QString serverForm(const QString& sqliteSql);

}  // namespace otc::schema
