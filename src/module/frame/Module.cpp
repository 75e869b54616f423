#include "module/frame/Module.h"

#include <QCoreApplication>

#include "host/core/HostFunctions.h"
#include "module/data/CallService.h"
#include "module/log/Log.h"

namespace otc::frame {

namespace {

quintptr g_appHandle = 0;
QString g_loadError;

// Runs the load steps when the library is loaded and the unload steps when it
// is unloaded (also at process exit). A global object rather than a bare
// constructor function, so that the statics the steps create are destroyed
// after the unload steps have run.
struct ModuleLifetime {
    ModuleLifetime() { onModuleLoad(); }
    ~ModuleLifetime() { onModuleUnload(); }
};
ModuleLifetime g_lifetime;

}  // namespace

const QLocale& moduleLocale() {
    static const QLocale locale = QLocale::c();
    return locale;
}

QString formatDate(const QDate& date) { return date.toString(QLatin1String(kShortDateFormat)); }
QString formatTime(const QTime& time) { return time.toString(QLatin1String(kLongTimeFormat)); }
QString formatDateTime(const QDateTime& value) {
    return value.toString(QLatin1String(kShortDateFormat) + u' ' + QLatin1String(kLongTimeFormat));
}
QDate parseDate(const QString& text) {
    return QDate::fromString(text.trimmed(), QLatin1String(kShortDateFormat));
}
QTime parseTime(const QString& text) {
    return QTime::fromString(text.trimmed(), QLatin1String(kLongTimeFormat));
}

quintptr rememberedApplicationHandle() { return g_appHandle; }

void onModuleLoad() {
    // The formats are constants of this library; nothing of the host's locale changes.
    g_appHandle = reinterpret_cast<quintptr>(QCoreApplication::instance());
    // The service path remembers the module's file name and checks for the bus
    // client. A library cannot refuse to be loaded here, so a missing client is
    // kept as the load error that every entry point reports instead of opening.
    otc::data::moduleFileName();
    QString error;
    g_loadError = otc::data::checkServiceClientLibrary(&error) ? QString() : error;
    otc::log::writeLoadLine();
}

void onModuleUnload() {
    // Qt has no application window handle to set back; the remembered one is only kept.
    otc::log::writeUnloadLine();
    otc::data::shutdownServiceLog();
}

QString moduleLoadError() { return g_loadError; }

bool entryPointAllowed() {
    if (g_loadError.isEmpty()) return true;
    AppMsgStop(g_loadError);
    return false;
}

}  // namespace otc::frame
