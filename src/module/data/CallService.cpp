/*
 * Sends service calls to the host's bus, first reporting the module and service names to the
 * host's running_log function when it can be found. That function is looked up on demand, cached,
 * and given up after a few failures; without it calls still go out. Failed look-ups are written to
 * a log whose writer is created on first use. Separately, a load check decides whether a missing
 * client library must stop the module.
 */
#include "module/data/CallService.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>

#include "host/core/HostExports.h"
#include "host/core/HostFunctions.h"
#include "module/log/HostPaths.h"
#include "module/log/TkwWriteLogEx.h"

namespace otc::data {

namespace {

// Everything below is module-wide and used on the host's UI thread; the mutex
// only guards against a stray call from elsewhere.
std::mutex g_mutex;
// A plain pointer: freed by the module's unload hook, never by static destruction,
// whose order against the hook's is not fixed.
otc::log::TkwWriteLogEx* g_serviceLog = nullptr;
// Separate from g_mutex because runningLog() writes to the service log while holding that one;
// locking the same std::mutex twice would hang.
std::mutex g_logMutex;
RunningLogFn g_runningLog = nullptr;
// Tested for below zero before it is lowered, so 2 gives three attempts (at 2, 1 and 0); the next
// call finds -1 and returns at once.
int g_lookupsLeft = 2;
// During a look-up these run with g_mutex held, so a hook must not call CallService or
// setCallTraceHooks.
CallTraceHooks g_hooks;

void* openHostExecutable() {
    if (g_hooks.openHost) return g_hooks.openHost();
    // The executable's own image; its exported functions are visible through it.
    return dlopen(nullptr, RTLD_NOW);
}

void* lookupSymbol(void* handle, const char* symbol) {
    if (g_hooks.lookup) return g_hooks.lookup(handle, symbol);
    return dlsym(handle, symbol);
}

RunningLogFn runningLog() {
    std::lock_guard lock(g_mutex);
    // A found function is returned before the counter is touched, so only failures use up
    // attempts.
    if (g_runningLog) return g_runningLog;
    if (g_lookupsLeft < 0) return nullptr;
    --g_lookupsLeft;
    void* handle = openHostExecutable();
    if (!handle) {
        writeServiceLog(QStringLiteral("[E] 框架加载失败"), 0);
        return nullptr;
    }
    void* symbol = lookupSymbol(handle, "running_log");
    if (!symbol) {
        writeServiceLog(QStringLiteral("[E] 框架链路跟踪库函数加载失败, 如未配置，请忽略该提示"), 0);
        return nullptr;
    }
    g_runningLog = reinterpret_cast<RunningLogFn>(symbol);
    return g_runningLog;
}

QString computeModuleFileName() {
    // Looks up the address of a function compiled into this module, which yields the module's own
    // path and not the host executable's.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&computeModuleFileName), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    return QStringLiteral("libotcoption.so");
}

}  // namespace

void writeServiceLog(const QString& text, int level) {
    if (g_hooks.serviceLog) {
        g_hooks.serviceLog(text, level);
        return;
    }
    std::lock_guard lock(g_logMutex);
    if (!g_serviceLog)
        g_serviceLog =
            new otc::log::TkwWriteLogEx(QStringLiteral("CallService"), QString(), 200.0, QString());
    g_serviceLog->write(text, QString(), level);
}

// Clearing the pointer matters: a later writeServiceLog() then creates a new writer instead of
// using the freed one, and that writer needs another shutdown.
void shutdownServiceLog() {
    std::lock_guard lock(g_logMutex);
    delete g_serviceLog;
    g_serviceLog = nullptr;
}

QString moduleFileName() {
    static const QString name = computeModuleFileName();
    return name;
}

void setCallTraceHooks(CallTraceHooks hooks) {
    std::lock_guard lock(g_mutex);
    g_hooks = std::move(hooks);
    // Drops the cached function so that the next call searches through the new hooks with a full
    // set of attempts.
    g_runningLog = nullptr;
    g_lookupsLeft = 2;
}

void resetCallTraceHooks() { setCallTraceHooks({}); }

QString serviceClientLibrary() { return QStringLiteral("libotchost.so"); }

QString clientLibraryError(const QString& hostExecutable, bool libraryAvailable, bool libraryInHostFolder) {
    if (libraryAvailable) return {};
    // The trading hosts cannot work without the bus client; other hosts may load
    // the module, whose own calls go through _Zyt_CallServiceF only.
    QString exe = QFileInfo(hostExecutable).fileName().toLower();
    // Lets one comparison serve both spellings: "/x/Trade" and "/x/TRADE.EXE" both become
    // "trade.exe".
    if (!exe.endsWith(QLatin1String(".exe"))) exe += QLatin1String(".exe");
    if (exe == QLatin1String("trade.exe") || exe == QLatin1String("qorv.exe") ||
        exe == QLatin1String("dedavozere.exe"))
        return QStringLiteral("找不到文件wtuxws32.dll, 请确认是否已经安装Tuxedo客户端!");
    // For other hosts only a file that is present but cannot be loaded is an error; with no file
    // at all the module loads.
    if (libraryInHostFolder) return QStringLiteral("请安装Tuxedo客户端程序！");
    return {};
}

bool checkServiceClientLibrary(QString* error) {
    const QByteArray name = QFile::encodeName(serviceClientLibrary());
    // RTLD_NOLOAD finds a library already in the process without loading it; only if that fails is
    // a real load tried.
    void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) handle = dlopen(name.constData(), RTLD_LAZY);
    const bool available = handle != nullptr;
    // Gives back the reference taken just for this test.
    if (handle) dlclose(handle);
    const QString exe = otc::log::hostExecutablePath();
    const bool inFolder =
        QFileInfo::exists(QDir(QFileInfo(exe).absolutePath()).filePath(serviceClientLibrary()));
    const QString message = clientLibraryError(exe, available, inFolder);
    if (error) *error = message;
    return message.isEmpty();
}

}  // namespace otc::data

int CallService(const QString& serviceName, const QString& requestText, QString& replyText, int flag,
                const QString& route) {
    if (RunningLogFn trace = otc::data::runningLog()) {
        // These byte arrays must outlive the trace call, which receives pointers into them.
        const QByteArray module = otc::data::moduleFileName().toUtf8();
        const QByteArray service = serviceName.toUtf8();
        trace(module.constData(), "", service.constData());
    }
    return _Zyt_CallServiceF(serviceName, requestText, replyText, flag, route);
}
