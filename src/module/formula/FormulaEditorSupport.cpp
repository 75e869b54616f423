#include "module/formula/FormulaEditorSupport.h"

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/log/Log.h"

namespace otc::formula {

void traceLine(int level, const QString& text) {
    try {
        otc::log::Log(level, text);
    } catch (...) {
    }
}

QString errorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const otc::db::DbError*>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

bool readRows(const QString& sql, const std::function<void(const otc::db::TKWQuery&)>& each,
              const QString& failureMessage) {
    try {
        otc::db::TKWQuery query(kwGetDbName());
        query.setSql(sql);
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) each(query);
    } catch (const std::exception& e) {
        if (failureMessage.isEmpty())
            AppMsgWarn(errorText(e));
        else
            AppMsgBox(failureMessage);
        AppMsgDebug(failureMessage + errorText(e) + QStringLiteral(" The Sql is:") + sql);
        return false;
    }
    return true;
}

}  // namespace otc::formula
