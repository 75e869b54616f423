/*
 * Runs posted jobs on threads that share one queue, guarded by mutex_ together with stopping_.
 * Each thread sleeps on wake_ until a job arrives or the destructor sets stopping_, then leaves
 * its loop and is joined.
 */
#include "backend/server/WorkerPool.h"

#include "host/db/Connection.h"

namespace otc::backend::server {

WorkerPool::WorkerPool(std::vector<std::shared_ptr<db::Connection>> connections) {
    for (auto& c : connections)
        threads_.emplace_back([this, c = std::move(c)]() mutable { run(std::move(c)); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::run(std::shared_ptr<db::Connection> connection) {
    db::setThreadConnection(std::move(connection));
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Run outside the lock, so that other workers can take jobs, and this job can post new
        // ones, meanwhile.
        job();
    }
    db::setThreadConnection(nullptr);
}

}  // namespace otc::backend::server
