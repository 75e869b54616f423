/*
 * Runs a statement and passes its rows to a callback, turning a std::exception into a message and
 * a false result. The callback runs inside the try block, so its own exceptions are reported the
 * same way. Rows handed over before a failure are not taken back, so a caller collecting them may
 * hold a partial list.
 */
#include "module/formula/FormulaEditorSupport.h"

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/log/Log.h"

namespace otc::formula {

bool readRows(const QString& sql, const std::function<void(const otc::db::TKWQuery&)>& each,
              const QString& failureMessage) {
    try {
        otc::db::TKWQuery query(kwGetDbName());
        query.setSql(sql);
        query.open();
        for (query.first(); !query.eof(); query.next()) each(query);
    } catch (const std::exception& e) {
        if (failureMessage.isEmpty())
            AppMsgWarn(otc::db::errorMessage(e));
        else
            AppMsgBox(failureMessage);
        AppMsgDebug(failureMessage + otc::db::errorMessage(e) + QStringLiteral(" The Sql is:") + sql);
        return false;
    }
    return true;
}

}  // namespace otc::formula
