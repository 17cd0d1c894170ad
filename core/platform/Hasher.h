#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace corvel {

/// A small seeded hasher: values are fed in order and mixed into one 64-bit state.
class Hasher {
public:
    explicit Hasher(std::uint64_t seed = 0x9E3779B97F4A7C15ULL) : m_state(seed) { }

    void combine(std::uint64_t value)
    {
        m_state ^= mix(value + 0x9E3779B97F4A7C15ULL + (m_state << 6) + (m_state >> 2));
    }

    void combine(std::int64_t value) { combine(static_cast<std::uint64_t>(value)); }

    void combine(bool value) { combine(std::uint64_t{value ? 1U : 0U}); }

    /// Doubles by bit pattern, with -0.0 folded into 0.0 so that equal values hash equally.
    void combine(double value)
    {
        if (value == 0.0) {
            value = 0.0;
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        combine(bits);
    }

    void combine(std::string_view text)
    {
        std::uint64_t h = 0xCBF29CE484222325ULL;
        for (unsigned char c : text) {
            h = (h ^ c) * 0x100000001B3ULL;
        }
        combine(static_cast<std::uint64_t>(text.size()));
        combine(h);
    }

    /// A presence marker (0 absent; 1 then the value present).
    template <typename T> void combineOptional(const std::optional<T>& value)
    {
        if (!value) {
            combine(std::uint64_t{0});
            return;
        }
        combine(std::uint64_t{1});
        combine(*value);
    }

    std::uint64_t finalize() const { return mix(m_state); }

private:
    static std::uint64_t mix(std::uint64_t x)
    {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ULL;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBULL;
        x ^= x >> 31;
        return x;
    }

    std::uint64_t m_state;
};

} // namespace corvel
