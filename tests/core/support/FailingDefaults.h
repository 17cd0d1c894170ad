#pragma once

#include <atomic>

#include "platform/DefaultsError.h"
#include "platform/MemoryDefaults.h"

namespace corvel::test {

/// Defaults that read like memory defaults but refuse every write while `failing` is set, as a
/// read-only or full configuration folder would.
class FailingDefaults final : public Defaults {
public:
    std::atomic<bool> failing{true};

    std::optional<Value> value(std::string_view key) const override { return m_values.value(key); }
    void set(std::string_view key, Value value) override
    {
        refuseWhileFailing();
        m_values.set(key, std::move(value));
    }
    void remove(std::string_view key) override
    {
        refuseWhileFailing();
        m_values.remove(key);
    }
    void removeAll() override
    {
        refuseWhileFailing();
        m_values.removeAll();
    }
    std::vector<std::string> keys() const override { return m_values.keys(); }

private:
    void refuseWhileFailing() const
    {
        if (failing) {
            throw DefaultsError(DefaultsError::Cause::cannotWrite, "defaults.json", "Read-only file system");
        }
    }

    MemoryDefaults m_values;
};

} // namespace corvel::test
