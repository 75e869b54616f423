#pragma once
// The back-end server's workers: a fixed number of threads, each holding one
// database connection of the pool as its thread's default connection, taking
// jobs from one queue in arrival order. A job's result goes back to the
// server's thread through the done callback there.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace otc::db {
class Connection;
}

namespace otc::backend::server {

class WorkerPool {
  public:
    using Job = std::function<void()>;

    explicit WorkerPool(std::vector<std::shared_ptr<db::Connection>> connections);
    // Waits for the jobs that have started; those still queued are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(Job job);
    int size() const { return int(threads_.size()); }

  private:
    void run(std::shared_ptr<db::Connection> connection);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace otc::backend::server
