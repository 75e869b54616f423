#pragma once
// Reader connections to one database for the lists read in slices
// (Connection::openCursor): a read takes one for itself and gives it back when
// it ends; at most two wait idle for the next read.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "host/db/Connection.h"

namespace otc::db {

template <class C>
class ReaderPool {
  public:
    // usable: whether a reader may serve another read (connected, no transaction left open).
    ReaderPool(QString address, std::function<bool(const C&)> usable)
        : address_(std::move(address)), usable_(std::move(usable)) {}

    // An idle reader, else a new one (raises DbError when it cannot connect).
    std::shared_ptr<C> take() {
        {
            std::lock_guard lock(mutex_);
            while (!idle_.empty()) {
                auto reader = std::move(idle_.back());
                idle_.pop_back();
                if (usable_(*reader)) return reader;
            }
        }
        return std::make_shared<C>(address_);
    }

    void giveBack(std::shared_ptr<C> reader) {
        if (!reader || !usable_(*reader)) return;
        std::lock_guard lock(mutex_);
        if (idle_.size() < kMaxIdle) idle_.push_back(std::move(reader));
    }

  private:
    static constexpr size_t kMaxIdle = 2;
    const QString address_;
    const std::function<bool(const C&)> usable_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<C>> idle_;
};

// A cursor of kind K (constructed from the pool, the reader and args) on a
// reader of the pool; nullptr when no reader could be had or the reader
// refused the statement: the caller then reads on its own connection, which
// raises the error where there is one.
template <class K, class C, class... A>
std::unique_ptr<RowCursor> cursorOnReader(const std::shared_ptr<ReaderPool<C>>& pool, A&&... args) {
    std::shared_ptr<C> reader;
    try {
        reader = pool->take();
    } catch (const DbError&) {
        return nullptr;
    }
    try {
        return std::make_unique<K>(pool, reader, std::forward<A>(args)...);
    } catch (const DbError&) {
        pool->giveBack(std::move(reader));
        return nullptr;
    }
}

}  // namespace otc::db
