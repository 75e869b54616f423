/*
 * Keeps a failed log write from reaching the screens, and turns a caught exception into text to
 * show, preferring a database error's own message.
 */
#include "module/templates/TemplateSupport.h"

#include "host/db/Connection.h"
#include "module/log/Log.h"

namespace otc::templates {

void trace(int level, const QString& text) {
    try {
        otc::log::Log(level, text);
    } catch (...) {
    }
}

QString errorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const otc::db::DbError*>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

}  // namespace otc::templates
