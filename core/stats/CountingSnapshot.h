#pragma once

#include <future>
#include <memory>
#include <mutex>

#include "stats/StatisticsReader.h"
#include "stats/StatisticsSnapshot.h"

namespace corvel {

class MediaStore;

/// The statistics snapshot of one state of the store as counts find it: not made yet, made, or none
/// to be had (the data is still growing, memory is short, or making it failed). The first count that
/// may wait for it makes it on the thread that count runs on, and every other such count waits for
/// that one; a count that may not wait reads SQL until it is made. Starts no thread of its own. A
/// value that counting tasks copy; its copies may be used from any thread.
class CountingSnapshot {
public:
    using Made = std::shared_ptr<const StatisticsSnapshot>;

    /// None to be had: every count reads SQL.
    CountingSnapshot() = default;
    /// The snapshot of `store` as it is now, made on first need. The store outlives every count.
    static CountingSnapshot of(const MediaStore& store);

    /// A reader over `store` that counts from the snapshot once it is made. A `waiting` reader
    /// makes it or waits for it (never ask for one on an interface thread); any other reads SQL
    /// meanwhile.
    StatisticsReader reader(const MediaStore& store, bool waiting) const;

    /// Whether the snapshot is made, and not empty.
    bool isMade() const;
    /// Whether none was to be had from the start, so that every count reads SQL.
    bool isNone() const { return m_shared == nullptr; }

private:
    struct Shared {
        explicit Shared(const MediaStore& store);

        const MediaStore& store;
        std::once_flag making;
        std::promise<Made> promise;
        std::shared_future<Made> made;
    };

    std::shared_ptr<Shared> m_shared;
};

} // namespace corvel
