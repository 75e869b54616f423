/*
 * Finds functions exported by the host executable and its libraries at run time and wraps several
 * of them in typed calls. A request goes through hostExport to the replacement resolver if one is
 * set, otherwise to loadFile for a handle and to lookUp for the symbol. One mutex guards both the
 * resolver and the table of handles. The typed wrappers use tryHostExport, so a missing export
 * leads to a fallback and not to an exception.
 */
#include "module/frame/HostExport.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>

#include "host/core/HostExports.h"

namespace otc::frame {

namespace {

std::mutex& lookupMutex() {
    // A function-local static is built on first use, so a look-up also works while other files'
    // globals are still being initialized.
    static std::mutex m;
    return m;
}

HostExportResolver& resolverSlot() {
    static HostExportResolver r;
    return r;
}

// Handles of the files loaded so far, by file name (never closed: the host's
// libraries live as long as the process).
QHash<QString, void*>& loadedFiles() {
    static QHash<QString, void*> files;
    return files;
}

// Call it with lookupMutex held, because the table has no lock of its own. Only successful loads
// are stored: a failure throws before the insert, so the next request tries again.
void* loadFile(const QString& fileName) {
    auto& files = loadedFiles();
    if (auto it = files.constFind(fileName); it != files.constEnd()) return it.value();

    void* handle = nullptr;
    if (fileName == hostExecutableName()) {
        // A position-independent executable cannot be opened by path; its own
        // exported symbols are reached through the program's handle.
        handle = dlopen(nullptr, RTLD_NOW);
    } else {
        const QString beside = QFileInfo(hostExecutablePath()).absoluteDir().filePath(fileName);
        const QString target = QFileInfo::exists(beside) ? beside : fileName;
        // RTLD_NOW resolves the library's undefined functions here, so a missing dependency fails
        // at loading and not at some later call.
        handle = dlopen(target.toLocal8Bit().constData(), RTLD_NOW);
    }
    if (!handle)
        throw HostExportError(QStringLiteral("装载DLL:") + fileName + QStringLiteral("时出错！") +
                                  QStringLiteral("Dll程序加载失败！"),
                              true);
    files.insert(fileName, handle);
    return handle;
}

void* lookUp(void* handle, const QString& functionName) {
    QString reason;
    void* fn = nullptr;
    // On Linux a null handle means RTLD_DEFAULT to dlsym, which would search the whole program, so
    // it is refused beforehand.
    if (!handle) {
        reason = QStringLiteral("DLL未装载！");
    } else {
        fn = dlsym(handle, functionName.toLatin1().constData());
        if (!fn) reason = QStringLiteral("未找到函数入口！");
    }
    if (!fn)
        throw HostExportError(
            QStringLiteral("在获取函数：") + functionName + QStringLiteral("时发生错误！") + reason, false);
    return fn;
}

}  // namespace

// The link names the running binary itself, so the result depends neither on argv[0] nor on the
// working directory.
QString hostExecutablePath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

QString hostExecutableName() { return QFileInfo(hostExecutablePath()).fileName(); }

QString hostSettingsFile() {
    const QString exe = hostExecutablePath();
    // The ending is compared without regard to case, so host.EXE also becomes host.ini.
    if (exe.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return exe.left(exe.size() - 4) + QStringLiteral(".ini");
    return exe + QStringLiteral(".ini");
}

QString skinLibraryName() { return QStringLiteral("libface.so"); }

void* hostExport(const QString& fileName, const QString& functionName) {
    HostExportResolver resolver;
    {
        std::lock_guard lock(lookupMutex());
        // The resolver is copied under the lock and called after it is released. std::mutex is not
        // recursive, so a resolver that called back into hostExport would otherwise deadlock.
        resolver = resolverSlot();
    }
    if (resolver) return resolver(fileName, functionName);
    std::lock_guard lock(lookupMutex());
    return lookUp(loadFile(fileName), functionName);
}

void* tryHostExport(const QString& fileName, const QString& functionName) {
    try {
        return hostExport(fileName, functionName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void setHostExportResolver(HostExportResolver resolver) {
    std::lock_guard lock(lookupMutex());
    resolverSlot() = std::move(resolver);
}

quintptr hostMainWindowHandle(quintptr fallback) {
    // dlsym yields a bare address and nothing checks the cast, so the function type must match the
    // real export.
    auto fn = reinterpret_cast<GetMainWindowHandleFn>(
        tryHostExport(hostExecutableName(), QStringLiteral("GetMainWindowHandle")));
    return fn ? static_cast<quintptr>(fn()) : fallback;
}

int hostAppFrame(int fallback) {
    auto fn =
        reinterpret_cast<GetAppFrameFn>(tryHostExport(hostExecutableName(), QStringLiteral("GetAppFrame")));
    return fn ? fn() : fallback;
}

quintptr hostActiveFormHandle(quintptr fallback) {
    auto fn = reinterpret_cast<GetActiveFormHandleFn>(
        tryHostExport(hostExecutableName(), QStringLiteral("GetActiveFormHandle")));
    return fn ? static_cast<quintptr>(fn()) : fallback;
}

int hostKwGetActiveWindow(int fallback) {
    auto fn = reinterpret_cast<KwGetActiveWindowFn>(
        tryHostExport(hostExecutableName(), QStringLiteral("KwGetActiveWindow")));
    return fn ? fn() : fallback;
}

bool hostSkinned() {
    if (auto fn = reinterpret_cast<KwGetSkinValuesFn>(
            tryHostExport(hostExecutableName(), QStringLiteral("kwGetSkinValues"))))
        return fn() != 0;
    return hostExecutableName() == QLatin1String("dedavozere.exe");
}

}  // namespace otc::frame
