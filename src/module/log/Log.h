#pragma once
// The module log: trace lines go to the host's log library, reached by name at
// run time. Level 0 errors, level 5 traces.

#include <QString>

namespace otc::log {

// Raises std::runtime_error with the host's texts when the log library or its
// function is missing (the load is retried at the next call).
void Log(int level, const QString& text);
void LogError(const QString& text);

// A trace line that the caller cannot let fail: a screen's action or a committed
// batch must not turn into a failure because its trace line could not be written.
void Trace(int level, const QString& text) noexcept;

}  // namespace otc::log

#include <QStringList>
#include <mutex>

namespace otc::log {

// The link to the host's log function "kwwritelog" of "libpubfunmodel.so". The
// library is looked for in the given folders first, then by bare name through
// the loader's search path. A failed load is tried again at the next call.
class HostLogLink {
  public:
    explicit HostLogLink(QStringList searchFolders,
                         QString libraryName = QStringLiteral("libpubfunmodel.so"));
    ~HostLogLink();
    HostLogLink(const HostLogLink&) = delete;
    HostLogLink& operator=(const HostLogLink&) = delete;

    // Throws std::runtime_error ("pubfunmodel.dll不存在" / "kwwritelog函数不存在").
    void write(int level, const QString& text);

  private:
    using Fn = void (*)(const char*, const char*, int);
    Fn resolve();

    QStringList m_folders;
    QString m_name;
    std::mutex m_mutex;
    void* m_handle = nullptr;
    Fn m_fn = nullptr;
};

// The link Log() uses: beside the executable, then beside this module.
HostLogLink& moduleLogLink();

// Log level for the load and unload lines: key "LogLevel" of section "common"
// of the settings file chosen by the host executable's path.
QString loadLineSettingsFile(const QString& hostExePath);
int loadLineLogLevel(const QString& hostExePath);

// "KwSyncBar Enter" / "KwSyncBar Leave" at level 0 when the log level is 3 or
// more. Called from the module's load and unload hooks, so they never throw:
// they return false when the line was due but could not be written.
bool writeLoadLine();
bool writeUnloadLine();

}  // namespace otc::log
