// The host's statement calls: they run on the default connection.
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"

void ExecuteSQL(const QString& statement, int /*flag*/) { otc::db::defaultConnection()->execute(statement); }

QVariant FetchSQL(const QString& sql, int /*flag*/) {
    QVariant first;
    otc::db::defaultConnection()->forEachRow(sql, {}, [&](const std::vector<QVariant>& row) {
        if (!row.empty()) first = row.front();
        return false;
    });
    return first;
}
