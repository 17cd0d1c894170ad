/*
 * Worker threads claim indices in rising order, run the read for each unlocked, and park the
 * result or its exception in a ring of slots. The caller collects them through `next` in index
 * order, and each collection lets the workers claim further. One mutex guards the slots, both
 * counters and the stop flag.
 */
#include "readers/OrderedReads.h"

#include <algorithm>
#include <utility>

namespace corvel {

namespace {

// Enough finished reads per worker that none waits for the caller while it stores a batch.
constexpr std::size_t readsAheadPerThread = 32;

} // namespace

OrderedReads::OrderedReads(std::size_t count, std::size_t threads, Read read) : m_count(count), m_read(std::move(read))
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
        // The destructor does not run when the constructor throws, and destroying a joinable
        // thread would end the program.
        stop();
        throw;
    }
}

OrderedReads::~OrderedReads()
{
    stop();
}

void OrderedReads::stop() noexcept
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
}

std::size_t OrderedReads::machineThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

void OrderedReads::work()
{
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(m_mutex);
            // Keeps unfinished and uncollected indices in separate slots: with 4 workers and 128
            // slots, index 130 shares slot 2 with index 2, so it is claimed only once `m_taken`
            // reaches 3.
            m_changed.wait(
                lock, [&] { return m_stopping || m_claimed >= m_count || m_claimed < m_taken + m_slots.size(); });
            if (m_stopping || m_claimed >= m_count) {
                return;
            }
            index = m_claimed++;
        }
        Slot result;
        try {
            result.item = m_read(index);
        } catch (...) {
            result.error = std::current_exception();
        }
        result.done = true;
        {
            const std::lock_guard lock(m_mutex);
            m_slots[index % m_slots.size()] = std::move(result);
        }
        m_changed.notify_all();
    }
}

// Call at most `count` times: past the last index no worker fills the slot awaited.
std::optional<MediaItem> OrderedReads::next()
{
    if (m_threads.empty()) {
        return m_read(m_taken++);
    }
    Slot slot;
    {
        std::unique_lock lock(m_mutex);
        Slot& waiting = m_slots[m_taken % m_slots.size()];
        m_changed.wait(lock, [&] { return waiting.done; });
        // Clearing `done` keeps the slot's next index from being answered with this result.
        slot = std::exchange(waiting, Slot{});
        ++m_taken;
    }
    m_changed.notify_all();
    if (slot.error) {
        std::rethrow_exception(slot.error);
    }
    return std::move(slot.item);
}

} // namespace corvel
