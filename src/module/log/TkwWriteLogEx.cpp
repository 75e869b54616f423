#include "module/log/TkwWriteLogEx.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "module/log/EntryQueue.h"
#include "module/log/HostPaths.h"
#include "module/log/LogFileOps.h"

namespace otc::log {

namespace {

constexpr int kBatch = 1000;  // entries per pass, dispatcher and writers alike
constexpr auto kPause = std::chrono::milliseconds(10);
constexpr qint64 kLevelReadMs = 10000;
constexpr qint64 kSizeCheckMs = 60000;
constexpr int kMaxTries = 20;
constexpr int kStopWaitMs = 500;
// Entries still queued at destruction are written out first, as long as the
// writers keep making progress, within this bound.
constexpr int kDrainStallMs = 500;
constexpr int kDrainLimitMs = 5000;

const QByteArray& processIdText() {
    // Never destroyed: a writer of a log that lives until the process ends may still be writing
    // while the exit handlers run.
    static const QByteArray* const pid = new QByteArray(QByteArray::number(qint64(::getpid())));
    return *pid;
}

// What an entry holds in memory until its line is on disk.
qint64 entryBytes(const QString& text, const QString& subName) {
    constexpr qint64 kStringHeader = 32;  // array header and allocator overhead
    return qint64(sizeof(LogEntry)) + 2 * kStringHeader + 2 * qint64(text.size() + subName.size());
}

// Text as UTF-8, straight into the buffer while it is ASCII.
void appendUtf8(QByteArray& out, const QString& text) {
    const qsizetype at = out.size();
    const qsizetype n = text.size();
    out.resize(at + n);
    char* dst = out.data() + at;
    const QChar* src = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (src[i].unicode() >= 0x80) {
            out.truncate(at + i);
            out += QStringView(text).mid(i).toUtf8();
            return;
        }
        dst[i] = char(src[i].unicode());
    }
}

void appendNumber(QByteArray& out, qint64 n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

qint64 currentThreadId() {
    thread_local const qint64 tid = qint64(::syscall(SYS_gettid));
    return tid;
}

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits until done() holds or timeoutMs passed, looking every millisecond.
template <typename Pred>
bool pollFor(int timeoutMs, Pred done) {
    const qint64 end = steadyMs() + timeoutMs;
    while (!done()) {
        if (steadyMs() >= end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Local time texts, cached per second: formatting runs for every line.
class TimeTexts {
  public:
    // "yyyy-MM-dd HH:mm:ss.zzz"
    void stamp(qint64 ms, QByteArray& out) {
        refresh(ms);
        const int milli = int(ms - m_second * 1000);
        out += m_secondText;
        out += '.';
        out += char('0' + milli / 100);
        out += char('0' + milli / 10 % 10);
        out += char('0' + milli % 10);
    }
    // "yyyy-MM-dd"
    QString date(qint64 ms) {
        refresh(ms);
        return m_dateText;
    }

  private:
    void refresh(qint64 ms) {
        const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
        if (m_valid && second == m_second) return;
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(second * 1000);
        m_secondText = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        m_dateText = local.toString(QStringLiteral("yyyy-MM-dd"));
        m_second = second;
        m_valid = true;
    }

    bool m_valid = false;
    qint64 m_second = 0;
    QByteArray m_secondText;
    QString m_dateText;
};

const QString kSessionOpen = QStringLiteral("<vc_session_id>");
const QString kSessionClose = QStringLiteral("</vc_session_id>");

}  // namespace

// Session ids never reach the files: a text that starts with the session tag
// has the characters up to its first closing tag blanked.
QString maskSessionId(const QString& text) {
    if (!text.startsWith(kSessionOpen)) return text;
    const qsizetype close = text.indexOf(kSessionClose);
    const qsizetype start = kSessionOpen.size();
    if (close - start < 1) return text;
    QString masked = text;
    for (qsizetype i = start; i < close; ++i) masked[i] = QLatin1Char(' ');
    return masked;
}

// SQL texts are kept out of the files unless the log level asked for traces.
bool dropsBySelectFilter(const QString& text, int levelAtQueueing) {
    return levelAtQueueing < 5 && text.contains(QLatin1String("select")) &&
           !text.contains(QLatin1String("vc_select_sql"));
}

struct WriterThread {
    QString key;
    QString path;
    QString date;
    int rollNumber = 1;
    bool sizeChecked = false;  // the first entry always checks
    qint64 lastSizeCheck = 0;
    EntryQueue queue;
    QByteArray buffer;
    int lines = 0;
    qint64 bufferedBytes = 0;  // entry bytes of the lines in the buffer
    TimeTexts times;           // of queueing times, for the lines
    TimeTexts today;           // of the current time, for the date change
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};

    ~WriterThread() {
        // Only reached without a join when the thread outlived destruction's
        // wait; it may be this very thread letting go of itself.
        if (thread.joinable()) thread.detach();
    }
};

struct TkwWriteLogEx::Core : std::enable_shared_from_this<TkwWriteLogEx::Core> {
    QString logName;
    QString settingsFile;
    QString folder;
    double sizeLimitMb = 0;
    Hooks hooks;

    std::atomic<int> level{0};
    qint64 lastLevelRead = 0;  // dispatcher only, after creation

    EntryQueue queue;
    std::vector<std::shared_ptr<WriterThread>> writers;  // sorted by key; dispatcher only
    std::thread dispatcher;
    std::atomic<bool> dispatcherFinished{false};

    std::atomic<bool> closing{false};   // destruction begun: nothing more is queued
    std::atomic<bool> draining{false};  // write out what is queued without pausing
    std::atomic<bool> stopping{false};
    std::atomic<qint64> settled{0};  // entries written or dropped, ever

    // The bound: bytes of the entries queued and not yet on disk. Once it is
    // reached callers drop lines until the dispatcher sees it down to half and
    // queues the note of how many were lost.
    qint64 queueLimit = kDefaultQueueLimitBytes;
    std::atomic<qint64> queuedBytes{0};
    std::atomic<bool> overflowing{false};
    std::atomic<qint64> dropped{0};  // lines lost and not yet in a note

    std::mutex pauseMutex;
    std::condition_variable pauseCv;

    ~Core() {
        if (dispatcher.joinable()) dispatcher.detach();
    }

    qint64 now() const { return hooks.nowMs(); }
    qint64 tick() const { return hooks.tickMs(); }
    int readLevel() const { return readIniInt(settingsFile, "common", "LogLevel", 0); }

    void settle(qint64 count, qint64 bytes) {
        queuedBytes -= bytes;
        settled += count;
    }

    // Everything queued is on disk and any lost lines are in a note.
    bool idle() const { return queuedBytes.load() <= 0 && dropped.load() == 0 && !overflowing.load(); }

    // Counts a caller's entry against the bound; false when it is dropped.
    bool admit(qint64 bytes) {
        if (!overflowing.load(std::memory_order_relaxed)) {
            if (queuedBytes.fetch_add(bytes) + bytes <= queueLimit) return true;
            queuedBytes -= bytes;
            overflowing = true;
        }
        ++dropped;
        return false;
    }

    void queueDropNoteWhenDrained();

    void pause(const std::atomic<bool>& stop, const EntryQueue& ownQueue) {
        if (draining && !ownQueue.empty()) return;
        std::unique_lock lock(pauseMutex);
        pauseCv.wait_for(lock, kPause, [&] {
            return stop.load() || stopping.load() || (draining.load() && !ownQueue.empty());
        });
    }

    void wakeAll() {
        { std::lock_guard lock(pauseMutex); }
        pauseCv.notify_all();
    }

    int dispatcherPass();
    int writerPass(WriterThread& w);
    void startWriter(const std::shared_ptr<Core>& self, const std::shared_ptr<WriterThread>& w);
};

// The note of lost lines goes to the file without sub-name. Only the
// dispatcher queues it, behind what was kept before the gap and ahead of what
// callers add once they are taken again.
void TkwWriteLogEx::Core::queueDropNoteWhenDrained() {
    if (!overflowing.load() && dropped.load() == 0) return;
    if (queuedBytes.load() > queueLimit / 2) return;
    const qint64 lost = dropped.exchange(0);
    if (lost > 0) {
        const QString text = QStringLiteral("[E] 日志队列已满, 丢弃了 %1 行日志").arg(lost);
        const qint64 bytes = entryBytes(text, QString());
        queuedBytes += bytes;
        queue.add(LogEntry{QString(), text, 0, now(), level.load(), 0, currentThreadId(), bytes});
    }
    overflowing = false;
}

int TkwWriteLogEx::Core::dispatcherPass() {
    const qint64 t = tick();
    if (t - lastLevelRead > kLevelReadMs) {
        level = readLevel();
        lastLevelRead = t;
    }
    int taken = 0;
    // Most entries go to the same file as the one before.
    QString lastSubName;
    WriterThread* lastWriter = nullptr;
    for (; taken < kBatch && !stopping; ++taken) {
        LogEntry entry;
        if (!queue.take(entry)) break;
        if (lastWriter && entry.subName == lastSubName) {
            lastWriter->queue.add(std::move(entry));
            continue;
        }
        const QString sub = entry.subName.trimmed();
        const QString key = sub.isEmpty() ? folder + logName : folder + logName + "_" + sub;
        auto it = std::lower_bound(
            writers.begin(), writers.end(), key,
            [](const std::shared_ptr<WriterThread>& w, const QString& k) { return w->key < k; });
        if (it == writers.end() || (*it)->key != key) {
            auto w = std::make_shared<WriterThread>();
            w->key = key;
            w->date = w->today.date(now());
            w->path = key + "_" + w->date + ".log";
            createIfMissing(w->path);
            try {
                it = writers.insert(it, w);
            } catch (...) {
                queue.putBack(std::move(entry));
                return taken;
            }
            // The thread holds the core so a writer that outlives destruction's
            // wait still finds everything it uses.
            startWriter(shared_from_this(), w);
        }
        lastSubName = entry.subName;
        lastWriter = it->get();
        lastWriter->queue.add(std::move(entry));
    }
    queueDropNoteWhenDrained();
    return taken;
}

// "[pid]yyyy-MM-dd hh:mm:ss.zzz[level][thread id]: text\r\n"
static void appendLine(WriterThread& w, const LogEntry& entry, const QString& text) {
    QByteArray& out = w.buffer;
    out += '[';
    out += processIdText();
    out += ']';
    w.times.stamp(entry.timeMs, out);
    out += '[';
    appendNumber(out, entry.level);
    out += "][";
    appendNumber(out, entry.threadId);
    out += "]: ";
    appendUtf8(out, text);
    out += "\r\n";
}

int TkwWriteLogEx::Core::writerPass(WriterThread& w) {
    auto writeBuffer = [&] {
        if (w.lines == 0) return;
        const qsizetype written = appendToFile(w.path, w.buffer);
        if (written < w.buffer.size()) {
            w.buffer.remove(0, written);  // the rest is tried again in the next pass
            return;
        }
        settle(w.lines, w.bufferedBytes);
        w.buffer.resize(0);  // keeps its capacity for the next pass
        w.lines = 0;
        w.bufferedBytes = 0;
    };

    int taken = 0;
    for (; taken < kBatch; ++taken) {
        LogEntry entry;
        if (!w.queue.take(entry)) break;

        if (!w.sizeChecked || tick() - w.lastSizeCheck > kSizeCheckMs) {
            if (fileSize(w.path) > qint64(sizeLimitMb * 1048576.0)) {
                writeBuffer();
                int n = w.rollNumber;
                while (QFileInfo::exists(rolledName(w.key, w.date, n))) ++n;
                if (QFile::rename(w.path, rolledName(w.key, w.date, n))) {
                    w.rollNumber = n + 1;
                    createIfMissing(w.path);
                }
            }
            w.lastSizeCheck = tick();
            w.sizeChecked = true;
        }

        const QString today = w.today.date(now());
        if (today != w.date) {
            // Lines of the old date stay in the old date's file.
            writeBuffer();
            w.rollNumber = 1;
            w.date = today;
            w.path = w.key + "_" + w.date + ".log";
            createIfMissing(w.path);
        }

        try {
            if (hooks.beforeFormat) hooks.beforeFormat(entry.text);
            const QString text = maskSessionId(entry.text);
            if (dropsBySelectFilter(text, entry.levelAtQueueing)) {
                settle(1, entry.bytes);
                continue;
            }
            // Appended in place; a failure part-way takes the partial line out again.
            const qsizetype mark = w.buffer.size();
            try {
                appendLine(w, entry, text);
            } catch (...) {
                w.buffer.truncate(mark);
                throw;
            }
            ++w.lines;
            w.bufferedBytes += entry.bytes;
        } catch (...) {
            // The pass ends here; the entry is tried again in the next one.
            if (++entry.retries < kMaxTries) {
                w.queue.putBack(std::move(entry));
            } else {
                settle(1, entry.bytes);
            }
            break;
        }
    }
    writeBuffer();
    return taken;
}

void TkwWriteLogEx::Core::startWriter(const std::shared_ptr<Core>& self,
                                      const std::shared_ptr<WriterThread>& w) {
    w->thread = std::thread([self, w] {
        while (!w->stop && !self->stopping) {
            int taken = 0;
            try {
                taken = self->writerPass(*w);
            } catch (...) {
            }
            // A full pass means more is waiting: go on at once.
            if (taken < kBatch) self->pause(w->stop, w->queue);
        }
        w->finished = true;
    });
}

TkwWriteLogEx::TkwWriteLogEx(const QString& logName, const QString& settingsPath, double sizeLimitMb,
                             const QString& folder)
    : TkwWriteLogEx(logName, settingsPath, sizeLimitMb, folder, Hooks{}) {}

TkwWriteLogEx::TkwWriteLogEx(const QString& logName, const QString& settingsPath, double sizeLimitMb,
                             const QString& folder, Hooks hooks)
    : m_core(std::make_shared<Core>()) {
    Core& c = *m_core;
    if (!hooks.nowMs) hooks.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!hooks.tickMs) hooks.tickMs = steadyMs;
    if (hooks.hostExePath.isEmpty()) hooks.hostExePath = hostExecutablePath();
    c.hooks = std::move(hooks);
    processIdText();

    c.logName = logName.isEmpty() ? QStringLiteral("WriteLog") : logName;
    c.sizeLimitMb = sizeLimitMb;
    if (c.hooks.queueLimitBytes > 0) c.queueLimit = c.hooks.queueLimitBytes;
    c.settingsFile = writerSettingsFile(c.hooks.hostExePath, settingsPath);
    c.folder = writerFolder(c.hooks.hostExePath, folder);
    QDir().mkpath(c.folder);
    c.level = c.readLevel();
    c.lastLevelRead = c.tick();

    std::shared_ptr<Core> self = m_core;
    c.dispatcher = std::thread([self] {
        while (!self->stopping) {
            int taken = 0;
            try {
                taken = self->dispatcherPass();
            } catch (...) {
            }
            if (taken < kBatch) self->pause(self->stopping, self->queue);
        }
        self->dispatcherFinished = true;
    });
}

TkwWriteLogEx::~TkwWriteLogEx() {
    Core& c = *m_core;
    c.closing = true;

    // Write out what is still queued rather than lose it on an orderly
    // shutdown; give up when the writers stall or the bound is reached.
    if (!c.idle()) {
        c.draining = true;
        c.wakeAll();
        const qint64 end = steadyMs() + kDrainLimitMs;
        qint64 lastSettled = c.settled;
        qint64 lastProgress = steadyMs();
        while (!c.idle() && steadyMs() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const qint64 s = c.settled;
            if (s != lastSettled) {
                lastSettled = s;
                lastProgress = steadyMs();
            } else if (steadyMs() - lastProgress > kDrainStallMs) {
                break;
            }
        }
    }

    c.stopping = true;
    c.wakeAll();
    auto finish = [](std::thread& t, const std::atomic<bool>& finished) {
        if (pollFor(kStopWaitMs, [&] { return finished.load(); })) {
            t.join();
            return true;
        }
        t.detach();  // it holds the core; it ends at its next look at the stop flag
        return false;
    };
    if (!finish(c.dispatcher, c.dispatcherFinished)) return;  // the list is still the dispatcher's
    for (const auto& w : c.writers) {
        w->stop = true;
        c.wakeAll();
        finish(w->thread, w->finished);
    }
    c.writers.clear();
}

void TkwWriteLogEx::write(const QString& text, const QString& subName, int level) {
    Core& c = *m_core;
    if (c.closing) return;
    const int current = c.level.load(std::memory_order_relaxed);
    if (level < 0) level = 0;
    if (level > current) return;
    const qint64 bytes = entryBytes(text, subName);
    if (!c.admit(bytes)) return;
    c.queue.add(LogEntry{subName, text, level, c.now(), current, 0, currentThreadId(), bytes});
}

int TkwWriteLogEx::logLevel() const { return m_core->level; }
QString TkwWriteLogEx::logName() const { return m_core->logName; }
QString TkwWriteLogEx::settingsFile() const { return m_core->settingsFile; }
QString TkwWriteLogEx::folder() const { return m_core->folder; }

bool TkwWriteLogEx::flush(int timeoutMs) {
    return pollFor(timeoutMs, [&] { return m_core->idle(); });
}

}  // namespace otc::log
