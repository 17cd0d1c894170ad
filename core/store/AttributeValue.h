#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/Hasher.h"

namespace corvel {

/// The value of one further attribute of an item: text, 64-bit integer or double. Booleans are
/// stored as the integers 1 and 0.
struct AttributeValue {
    std::variant<std::string, std::int64_t, double> value;

    static AttributeValue text(std::string t) { return {std::move(t)}; }
    static AttributeValue integer(std::int64_t i) { return {i}; }
    static AttributeValue real(double d) { return {d}; }

    bool isText() const { return std::holds_alternative<std::string>(value); }

    const std::string* asText() const { return std::get_if<std::string>(&value); }
    const std::int64_t* asInt() const { return std::get_if<std::int64_t>(&value); }
    const double* asDouble() const { return std::get_if<double>(&value); }

    /// Equal only when the cases match and the payloads are equal (doubles by IEEE equality).
    friend bool operator==(const AttributeValue&, const AttributeValue&) = default;

    void hash(Hasher& hasher) const
    {
        hasher.combine(static_cast<std::uint64_t>(value.index()));
        std::visit([&](const auto& payload) { hasher.combine(payload); }, value);
    }
};

} // namespace corvel
