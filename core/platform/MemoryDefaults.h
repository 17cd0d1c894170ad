/*
 * Declares a key-value store that lives in a map guarded by one mutex and is gone with the object.
 */
#pragma once

#include <map>
#include <mutex>

#include "platform/Defaults.h"

namespace corvel {

/// Defaults kept in memory only, for tests.
class MemoryDefaults final : public Defaults {
public:
    std::optional<Value> value(std::string_view key) const override;
    void set(std::string_view key, Value value) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() const override;

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    ValueMap m_values;
};

} // namespace corvel
