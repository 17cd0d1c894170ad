#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvel {

/// The user's stored choices. Their keys ("accent", "savedViews", …) are fixed names that never
/// change between versions, so that a newer Corvel reads what an older one wrote. Safe to use from
/// any thread.
class Defaults {
public:
    using Data = std::vector<std::uint8_t>;
    using Value = std::variant<bool, std::int64_t, std::string, Data, std::vector<Data>>;

    virtual ~Defaults() = default;

    virtual std::optional<Value> value(std::string_view key) const = 0;
    /// Stores `value` under `key`, replacing whatever was there. Throws `DefaultsError` when the
    /// change cannot be kept.
    virtual void set(std::string_view key, Value value) = 0;
    virtual void remove(std::string_view key) = 0;
    /// Removes every key.
    virtual void removeAll() = 0;
    /// Every stored key, in text order.
    virtual std::vector<std::string> keys() const = 0;

    /// Typed reads: absent when the key is missing or holds another type.
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<Data> data(std::string_view key) const;
    std::optional<std::vector<Data>> dataArray(std::string_view key) const;

protected:
    using ValueMap = std::map<std::string, Value, std::less<>>;

    static std::vector<std::string> keysOf(const ValueMap& values);
};

} // namespace corvel
