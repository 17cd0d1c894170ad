#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "store/MediaItem.h"

namespace corvel {

/// Runs one read per index, 0 to count - 1, on worker threads that stay a bounded number of reads
/// ahead of the caller, and hands the results back strictly in index order. Asked for fewer than two
/// threads, it runs each read on the caller's thread when its result is asked for. Dropping the value stops the
/// workers after their current read and waits for them.
class OrderedReads {
public:
    /// Must be safe to call from several threads at once, for different indices.
    using Read = std::function<std::optional<MediaItem>(std::size_t)>;

    OrderedReads(std::size_t count, std::size_t threads, Read read);
    OrderedReads(const OrderedReads&) = delete;
    OrderedReads& operator=(const OrderedReads&) = delete;
    ~OrderedReads();

    /// The result of the next index, once it is there; rethrows what that read threw.
    std::optional<MediaItem> next();

    /// The number of threads a machine's file reads use: its processors, at least 2 and at most 8.
    static std::size_t machineThreads();

private:
    struct Slot {
        bool done = false;
        std::optional<MediaItem> item;
        std::exception_ptr error;
    };

    void work();
    void stop() noexcept;

    const std::size_t m_count;
    const Read m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Results by index modulo their number, which bounds how far the workers run ahead.
    std::vector<Slot> m_slots;
    std::size_t m_claimed = 0;
    std::size_t m_taken = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvel
