#pragma once
// Oracle's functions as SQLite functions, registered on every connection.

struct sqlite3;

namespace otc::db {

void registerOracleFunctions(sqlite3* db);

}  // namespace otc::db
