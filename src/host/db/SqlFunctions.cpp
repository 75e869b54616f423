#include "host/db/SqlFunctions.h"

#include <sqlite3.h>

namespace otc::db {

void registerOracleFunctions(sqlite3* /*db*/) {}

}  // namespace otc::db
