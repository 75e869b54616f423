#pragma once
// The raw peer of the list benchmarks: a statement stepped with the engine's
// own API, every column of every row read as a grid would read it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>

// Answers the rows read, or -1 when the statement does not prepare (the
// engine's message is then sqlite3_errmsg(handle)).
inline qint64 stepEveryRow(sqlite3* handle, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0, bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    bytes += sqlite3_column_int64(stmt, i) & 1;
                    break;
                case SQLITE_FLOAT:
                    bytes += sqlite3_column_double(stmt, i) > 0;
                    break;
                case SQLITE_TEXT:
                    sqlite3_column_text(stmt, i);
                    bytes += sqlite3_column_bytes(stmt, i);
                    break;
                default:
                    break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
    return rows;
}
