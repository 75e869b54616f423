#pragma once
// Creating and upgrading the product's database file (or, for a
// postgresql:// address, the server database: see ServerSchema.h). The SQL lives in the
// resources under :/db (schema/NN_*.sql, migrations/NNNN_*.sql, demo/*.sql).
// A new file runs the schema files in name order (version 1), then every
// migration, then, for a demo database, the demo data.

#include <QString>
#include <QStringList>
#include <map>

namespace otc::schema {

// The version a database has after every migration known to this build.
int currentSchemaVersion();

// Creates the database at path (folders included). Refuses a file that already
// holds tables. Everything happens in one transaction; on failure the new file
// is removed again. Throws otc::db::DbError with the database's message.
void createDatabase(const QString& path, bool demo);

// Applies the migrations above the stored version, each in one transaction,
// and returns the version reached. Idempotent: a current file is left alone.
int upgradeDatabase(const QString& path);

// The same with migrations from another folder (files NNNN_*.sql).
int upgradeDatabase(const QString& path, const QString& migrationsDir);

// The version stored in a database file (0 when it has no version table).
int storedSchemaVersion(const QString& path);

// Migrations of a folder by number (0002_add_x.sql -> 2); raises DbError on a
// number used twice.
std::map<int, QString> migrationFiles(const QString& dir);

// The text of a schema file; raises DbError when it cannot be read.
QString readSchemaFile(const QString& file);

// Resource files of a folder below :/db, in name order (for tools and tests).
QStringList resourceFiles(const QString& folder);

}  // namespace otc::schema
