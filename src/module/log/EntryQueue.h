#pragma once
// First-in first-out queue of log entries, guarded by its own lock, which is
// held only to add or take one entry.

#include <QString>
#include <deque>
#include <mutex>

namespace otc::log {

struct LogEntry {
    QString subName;
    QString text;
    int level = 0;
    qint64 timeMs = 0;        // local date-time of queueing, ms since the epoch
    int levelAtQueueing = 0;  // the writer's log level then
    int retries = 0;          // failed formatting attempts
    qint64 threadId = 0;      // of the queueing thread
    qint64 bytes = 0;         // memory it holds until written, counted against the bound
};

class EntryQueue {
  public:
    void add(LogEntry&& e) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(e));
    }
    bool take(LogEntry& out) {
        std::lock_guard lock(m_mutex);
        if (m_entries.empty()) return false;
        out = std::move(m_entries.front());
        m_entries.pop_front();
        return true;
    }
    // Returns an entry to the head, ahead of those queued after it.
    void putBack(LogEntry&& e) {
        std::lock_guard lock(m_mutex);
        m_entries.push_front(std::move(e));
    }
    bool empty() const {
        std::lock_guard lock(m_mutex);
        return m_entries.empty();
    }

  private:
    mutable std::mutex m_mutex;
    std::deque<LogEntry> m_entries;
};

}  // namespace otc::log
