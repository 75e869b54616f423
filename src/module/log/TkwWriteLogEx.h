#pragma once
// The file log writer: callers only queue entries; a dispatcher thread hands
// them to one writer thread per log file, which appends them in batches.
//
//   TkwWriteLogEx log("CallService", "", 200, "");
//   log.write("[E] ...", "", 0);
//
// Files: <folder><log name>[_<sub-name>]_<yyyy-MM-dd>.log, rolled over to
// ..._<yyyy-MM-dd>_<n>.log when larger than the size limit. The log level is
// key "LogLevel" of section "common" of the settings file, re-read every 10 s.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace otc::log {

class TkwWriteLogEx {
  public:
    // Memory the entries in flight may hold before new lines are dropped.
    static constexpr qint64 kDefaultQueueLimitBytes = 64 * 1024 * 1024;

    // Seams for tests; every member left empty takes the real thing.
    struct Hooks {
        std::function<qint64()> nowMs;   // local date-time source, ms since the epoch
        std::function<qint64()> tickMs;  // monotonic milliseconds (level re-read, size checks)
        QString hostExePath;             // decides the default settings file and folder
        // Called before an entry is formatted; throwing fails that formatting.
        std::function<void(const QString& text)> beforeFormat;
        qint64 queueLimitBytes = 0;  // 0: kDefaultQueueLimitBytes
    };

    // Empty logName means "WriteLog"; empty settingsPath and folder take the
    // defaults beside the host executable.
    TkwWriteLogEx(const QString& logName, const QString& settingsPath, double sizeLimitMb,
                  const QString& folder);
    TkwWriteLogEx(const QString& logName, const QString& settingsPath, double sizeLimitMb,
                  const QString& folder, Hooks hooks);
    ~TkwWriteLogEx();
    TkwWriteLogEx(const TkwWriteLogEx&) = delete;
    TkwWriteLogEx& operator=(const TkwWriteLogEx&) = delete;

    // Queues the entry when its level (negative counts as 0) is within the
    // current log level. Never touches a file and never waits for room: when
    // the entries in flight hold the queue limit, the line is dropped, and so
    // is every further one until they are down to half the limit; then one
    // line says how many were lost.
    void write(const QString& text, const QString& subName = QString(), int level = 0);

    int logLevel() const;
    QString logName() const;
    QString settingsFile() const;
    QString folder() const;  // with trailing "/"

    // Waits until every entry queued so far is on disk or dropped; false on timeout.
    bool flush(int timeoutMs);

  private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

}  // namespace otc::log
