/*
 * Passes log lines to the host's log library, which is loaded when the first line is written. Log,
 * LogError and Trace all go through one shared link, whose resolve step finds the library, looks
 * up the function and keeps both for later calls. The load and unload lines take the same route,
 * but first check the log level in the settings file chosen from the executable's path.
 */
#include "module/log/Log.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <stdexcept>

#include "hostlog/HostLog.h"
#include "module/log/HostPaths.h"

namespace otc::log {

namespace {

QString thisModuleFolder() {
    Dl_info info{};
    // The address of a function in this module makes dladdr report the file holding this code,
    // which differs from the executable when the module is a shared library. Only the address is
    // taken; calling moduleLogLink here would re-enter the initialisation of its static link.
    if (dladdr(reinterpret_cast<void*>(&moduleLogLink), &info) == 0 || info.dli_fname == nullptr) return {};
    return folderOf(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath());
}

bool writeSyncBarLine(const char* text) {
    try {
        // A level below 3 means no line was due, which counts as success.
        if (loadLineLogLevel(hostExecutablePath()) < 3) return true;
        moduleLogLink().write(0, QString::fromLatin1(text));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

HostLogLink::HostLogLink(QStringList searchFolders, QString libraryName)
    : m_folders(std::move(searchFolders)), m_name(std::move(libraryName)) {}

HostLogLink::~HostLogLink() {
    if (m_handle) dlclose(m_handle);
}

HostLogLink::Fn HostLogLink::resolve() {
    // The lock covers loading and lookup only; write calls the host function after it is released,
    // so calls from several threads can overlap there.
    std::lock_guard lock(m_mutex);
    if (m_fn) return m_fn;
    if (!m_handle) {
        for (const QString& folder : m_folders) {
            // A folder is empty when its path could not be determined; joining it would search the
            // root directory.
            if (folder.isEmpty()) continue;
            const QString path = folder + "/" + m_name;
            if (!QFileInfo::exists(path)) continue;
            m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (m_handle) break;
        }
        if (!m_handle) m_handle = dlopen(QFile::encodeName(m_name).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) throw std::runtime_error("pubfunmodel.dll不存在");
    }
    m_fn = reinterpret_cast<Fn>(dlsym(m_handle, "kwwritelog"));
    if (!m_fn) {
        // Let go of the library so the next call loads it afresh.
        dlclose(m_handle);
        m_handle = nullptr;
        throw std::runtime_error("kwwritelog函数不存在");
    }
    return m_fn;
}

void HostLogLink::write(int level, const QString& text) {
    const Fn fn = resolve();
    // The UTF-8 buffer is a temporary that lives only until this call returns.
    fn(text.toUtf8().constData(), "", level);
}

HostLogLink& moduleLogLink() {
    static HostLogLink link({folderOf(hostExecutablePath()), thisModuleFolder()});
    return link;
}

void Log(int level, const QString& text) { moduleLogLink().write(level, text); }

void LogError(const QString& text) { Log(0, text); }

void Trace(int level, const QString& text) noexcept {
    try {
        Log(level, text);
    } catch (...) {
    }
}

QString loadLineSettingsFile(const QString& hostExePath) {
    const QString upper = hostExePath.toUpper();
    // The test covers the whole path in upper case, folder names included.
    if (upper.contains("RERADIDU.EXE") || upper.contains("PROC")) {
        return folderOf(hostExePath) + "/KwServerInfo.ini";
    }
    // The host's executables carry a four-character ".exe"; ours have no
    // extension, so the settings file name is then the name plus ".ini".
    if (hostExePath.endsWith(".exe", Qt::CaseInsensitive))
        return hostExePath.left(hostExePath.size() - 4) + ".ini";
    return hostExePath + ".ini";
}

int loadLineLogLevel(const QString& hostExePath) {
    return readIniInt(loadLineSettingsFile(hostExePath), "common", "LogLevel", 0);
}

bool writeLoadLine() { return writeSyncBarLine("KwSyncBar Enter"); }

bool writeUnloadLine() { return writeSyncBarLine("KwSyncBar Leave"); }

}  // namespace otc::log
