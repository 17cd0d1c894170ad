#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace corvel {

/// The number of threads a machine's file reads use: its processors, at least 2 and at most 8.
inline std::size_t machineReadThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

/// Runs one read per index, 0 to count - 1, on worker threads that stay a bounded number of reads
/// ahead of the caller, and hands the results back strictly in index order. Asked for fewer than two
/// threads, it runs each read on the caller's thread when its result is asked for. Dropping the
/// value stops the workers after their current read and waits for them.
template <typename Result> class OrderedReads {
public:
    /// Must be safe to call from several threads at once, for different indices.
    using Read = std::function<Result(std::size_t)>;

    OrderedReads(std::size_t count, std::size_t threads, Read read) : m_count(count), m_read(std::move(read))
    {
        const std::size_t workers = threads < 2 ? 0 : std::min(threads, count);
        if (workers == 0) {
            return;
        }
        m_slots.resize(workers * readsAheadPerThread);
        try {
            for (std::size_t i = 0; i < workers; ++i) {
                m_threads.emplace_back([this] { work(); });
            }
        } catch (...) {
            stop();
            throw;
        }
    }

    OrderedReads(const OrderedReads&) = delete;
    OrderedReads& operator=(const OrderedReads&) = delete;
    ~OrderedReads() { stop(); }

    /// The result of the next index, once it is there; rethrows what that read threw.
    Result next()
    {
        if (m_threads.empty()) {
            return m_read(m_taken++);
        }
        Slot slot;
        {
            std::unique_lock lock(m_mutex);
            Slot& waiting = m_slots[m_taken % m_slots.size()];
            m_resultReady.wait(lock, [&] { return waiting.done; });
            slot = std::exchange(waiting, Slot{});
            ++m_taken;
        }
        // One slot came free: one worker may claim a read more.
        m_slotFree.notify_one();
        if (slot.error) {
            std::rethrow_exception(slot.error);
        }
        return std::move(*slot.result);
    }

private:
    // Enough finished reads per worker that none waits for the caller while it stores a batch.
    static constexpr std::size_t readsAheadPerThread = 32;

    struct Slot {
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    void work()
    {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_slotFree.wait(
                    lock, [&] { return m_stopping || m_claimed >= m_count || m_claimed < m_taken + m_slots.size(); });
                if (m_stopping || m_claimed >= m_count) {
                    return;
                }
                index = m_claimed++;
            }
            Slot finished;
            try {
                finished.result.emplace(m_read(index));
            } catch (...) {
                finished.error = std::current_exception();
            }
            finished.done = true;
            bool awaited = false;
            {
                const std::lock_guard lock(m_mutex);
                m_slots[index % m_slots.size()] = std::move(finished);
                awaited = index == m_taken;
            }
            // Only the result the caller waits for wakes it; the others it finds done.
            if (awaited) {
                m_resultReady.notify_one();
            }
        }
    }

    void stop() noexcept
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_slotFree.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
    }

    const std::size_t m_count;
    const Read m_read;
    std::mutex m_mutex;
    // Workers wait for a free slot, the caller for the result of the next index; each side wakes
    // the other only when that is what it waits for, never every thread at every read.
    std::condition_variable m_slotFree;
    std::condition_variable m_resultReady;
    // Results by index modulo their number, which bounds how far the workers run ahead.
    std::vector<Slot> m_slots;
    std::size_t m_claimed = 0;
    std::size_t m_taken = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvel
