#pragma once
// The module's way to its database: one write path for its own tables (a batch
// of statements run as one transaction and traced), the list read of the
// screens, and row lists as separated text lines. Single reads (rows, one
// value, a count) are in Reads.h.

#include <QString>
#include <QStringList>

namespace otc::db {
class TKWQuery;
}

namespace otc::data {

// A text as an SQL literal: in single quotes, with each single quote doubled.
QString sqlLiteral(const QString& text);

// Runs a batch of statements (each ending in ";") as one transaction: true when
// the database accepted it; false, with nothing changed, when it raised an
// error. The error and the elapsed time are traced to the module log.
bool ExecuteSql(const QString& batch);

// The list read of the screens: remembers the current row by its key fields
// ("a;b"), stops the grid following the query, reopens the query with the SQL
// (traced with the tag), moves back to the remembered row and lets the grid
// follow again, also when the open fails. A failed open reads the previous
// statement again, so the screen keeps what it showed. Returns false on a
// database error, whose message goes to *error, or, without error, to the
// host's stop box. The trace is tag + SQL + traceTail (the values a screen
// binds, say). Parameters bound on the query stay bound.
bool ReopenList(otc::db::TKWQuery& query, const QString& sql, const QString& tag, const QString& keyFields,
                QString* error = nullptr, const QString& traceTail = QString());

// Runs a query and puts every row in lines as one text line: the first
// fieldCount fields (all with 0) as display texts joined by the separator.
// Returns the number of lines. On a database error the lines stay as they were,
// the error is traced, and otc::db::DbError is raised with the message.
int OpenSQL(const QString& sql, QStringList& lines, const QString& separator, int fieldCount = 0);

// Index of the first line whose field (counted from 0 as kwGetCol does) equals
// the key, or -1. With no match, field 0 and key "0", a first line whose field
// 0 is empty counts as the match.
int FindRow(const QStringList& lines, const QString& key, int fieldNo, const QString& separator);

}  // namespace otc::data
