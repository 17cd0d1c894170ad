#include "stats/CountingSnapshot.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "store/MediaStore.h"

namespace corvel {
namespace {

// The memory the system can still give without swapping, from /proc/meminfo; absent when unknown.
std::optional<std::int64_t> availableBytes()
{
    std::ifstream info("/proc/meminfo");
    std::string name;
    std::int64_t kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes >> unit) {
        if (name == "MemAvailable:") {
            return kilobytes * 1024;
        }
    }
    return std::nullopt;
}

// Memory is short when making the snapshot would take more than a quarter of what is still
// available.
bool memoryShort(const MediaStore& store)
{
    const std::optional<std::int64_t> available = availableBytes();
    return available && StatisticsSnapshot::memoryNeeded(store) > *available / 4;
}

CountingSnapshot::Made make(const MediaStore& store)
{
    try {
        return memoryShort(store) ? nullptr : StatisticsSnapshot::make(store);
    } catch (const std::exception&) {
        // A store that cannot be read, or values too varied to number: the counts read SQL.
        return nullptr;
    }
}

} // namespace

CountingSnapshot::Shared::Shared(const MediaStore& store) : store(store), made(promise.get_future().share())
{ }

CountingSnapshot CountingSnapshot::of(const MediaStore& store)
{
    CountingSnapshot snapshot;
    snapshot.m_shared = std::make_shared<Shared>(store);
    return snapshot;
}

bool CountingSnapshot::isMade() const
{
    return m_shared && m_shared->made.wait_for(std::chrono::seconds(0)) == std::future_status::ready
           && m_shared->made.get() != nullptr;
}

StatisticsReader CountingSnapshot::reader(const MediaStore& store, bool waiting) const
{
    if (!m_shared || (!waiting && !isMade())) {
        return StatisticsReader(store);
    }
    std::call_once(m_shared->making, [this] { m_shared->promise.set_value(make(m_shared->store)); });
    return StatisticsReader(store, m_shared->made.get());
}

} // namespace corvel
