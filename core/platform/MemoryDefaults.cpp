/*
 * Each operation holds the one mutex for its whole body, so threads see the map before or after a
 * change, never midway.
 */
#include "platform/MemoryDefaults.h"

namespace corvel {

std::optional<Defaults::Value> MemoryDefaults::value(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    // The value is copied into the result before the guard unlocks, so later changes cannot touch
    // it.
    return found->second;
}

void MemoryDefaults::set(std::string_view key, Value value)
{
    std::lock_guard lock(m_mutex);
    m_values.insert_or_assign(std::string(key), std::move(value));
}

void MemoryDefaults::remove(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // An absent key is left alone without an error.
    if (const auto found = m_values.find(key); found != m_values.end()) {
        m_values.erase(found);
    }
}

void MemoryDefaults::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_values.clear();
}

std::vector<std::string> MemoryDefaults::keys() const
{
    std::lock_guard lock(m_mutex);
    return keysOf(m_values);
}

} // namespace corvel
