#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corvel {

class Hasher;
class MessagePackValue;

/// A decoded MessagePack map: text keys, each at most once, kept sorted by their bytes (which for
/// UTF-8 is the order of Unicode scalar values), so that lookups are a binary search and the
/// smallest key comes first. The order of the encoded entries is not kept.
class MessagePackMap {
public:
    using Entry = std::pair<std::string, MessagePackValue>;
    /// Maps of up to this many entries are sorted in place; larger ones through a buffer.
    static constexpr std::size_t smallMapSize = 32;

    MessagePackMap() = default;
    /// Takes the entries in encoded order; a later entry with an equal key replaces an earlier one.
    explicit MessagePackMap(std::vector<Entry> entries);

    /// The value under `key`, or null when the map does not hold it.
    const MessagePackValue* find(std::string_view key) const;

    std::size_t size() const noexcept;
    bool empty() const noexcept;
    const Entry* begin() const noexcept;
    const Entry* end() const noexcept;

    friend bool operator==(const MessagePackMap&, const MessagePackMap&);

private:
    std::vector<Entry> m_entries;
};

/// One decoded MessagePack value. Binary and extension values are stepped over and kept only as
/// `skipped`, which is different from `nil`.
class MessagePackValue {
public:
    /// The cases in declaration order; the order also gives the markers used in hashing.
    enum class Kind { nil, boolean, integer, unsignedInteger, real, string, array, map, skipped };

    using Array = std::vector<MessagePackValue>;
    using Map = MessagePackMap;
    struct Skipped {
        friend bool operator==(Skipped, Skipped) = default;
    };

    MessagePackValue() = default;
    explicit MessagePackValue(bool value) : m_value(value) { }
    explicit MessagePackValue(std::int64_t value) : m_value(value) { }
    /// Only for values above the largest signed 64-bit integer; smaller ones are `integer`.
    explicit MessagePackValue(std::uint64_t value) : m_value(value) { }
    explicit MessagePackValue(double value) : m_value(value) { }
    explicit MessagePackValue(std::string value) : m_value(std::move(value)) { }
    explicit MessagePackValue(Array value) : m_value(std::move(value)) { }
    explicit MessagePackValue(Map value) : m_value(std::move(value)) { }
    explicit MessagePackValue(Skipped value) : m_value(value) { }

    static MessagePackValue skipped() { return MessagePackValue(Skipped{}); }

    Kind kind() const noexcept { return static_cast<Kind>(m_value.index()); }
    bool isNil() const noexcept { return kind() == Kind::nil; }

    /// The member under `key` of a map; the nil value for a missing key or a value that is not a map.
    const MessagePackValue& member(std::string_view key) const;
    /// The element at `index` of an array; the nil value out of range or for a value that is not one.
    const MessagePackValue& element(std::size_t index) const;

    std::optional<std::string_view> stringValue() const;
    /// Only `integer`: an unsigned value above the signed range gives absent.
    std::optional<std::int64_t> intValue() const;
    /// Only `unsignedInteger`, the values above the signed range.
    std::optional<std::uint64_t> uintValue() const;
    std::optional<bool> boolValue() const;
    /// Any number as a double.
    std::optional<double> doubleValue() const;
    /// A number, or a two-element array of numbers read as numerator and denominator (such as 1 and
    /// 250 for 1/250 s); absent for a zero denominator.
    std::optional<double> numberOrRatio() const;
    const Map* mapValue() const { return std::get_if<Map>(&m_value); }
    const Array* arrayValue() const { return std::get_if<Array>(&m_value); }

    /// Equal when the cases match and the payloads are equal: doubles by IEEE equality, arrays in
    /// order, maps as sets of entries.
    friend bool operator==(const MessagePackValue&, const MessagePackValue&) = default;

    /// Feeds the case marker, then the payload (maps independently of order; -0.0 as 0.0).
    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Map, Skipped> m_value;
};

inline std::size_t MessagePackMap::size() const noexcept
{
    return m_entries.size();
}

inline bool MessagePackMap::empty() const noexcept
{
    return m_entries.empty();
}

inline const MessagePackMap::Entry* MessagePackMap::begin() const noexcept
{
    return m_entries.data();
}

inline const MessagePackMap::Entry* MessagePackMap::end() const noexcept
{
    return m_entries.data() + m_entries.size();
}

} // namespace corvel

template <> struct std::hash<corvel::MessagePackValue> {
    std::size_t operator()(const corvel::MessagePackValue& value) const noexcept
    {
        return static_cast<std::size_t>(value.hashValue());
    }
};
