#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvel {

/// The distinct combinations of up to three codes, numbered from 0 in order of first appearance.
class TupleDictionary {
public:
    using Tuple = std::array<std::uint32_t, 3>;

    /// The largest code a part may have: three parts share one 64-bit key.
    static constexpr std::uint32_t partLimit = (1U << 21) - 1;

    /// The number of the combination, numbering it when new. Throws `std::length_error` when a part
    /// is above `partLimit`.
    std::uint32_t code(std::uint32_t first, std::uint32_t second, std::uint32_t third = 0);

    const Tuple& parts(std::uint32_t code) const { return m_tuples[code]; }
    std::size_t size() const noexcept { return m_tuples.size(); }
    std::size_t memoryBytes() const noexcept
    {
        return m_tuples.capacity() * sizeof(Tuple) + m_slots.capacity() * sizeof(Slot);
    }

    /// Frees what only numbering needs, once every row is read.
    void finish();

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t code = empty;
    };
    static constexpr std::uint32_t empty = 0xFFFFFFFF;

    std::size_t home(std::uint64_t key) const;
    void grow();

    std::vector<Tuple> m_tuples;
    // Open addressing over the packed keys; never more than half full.
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::uint64_t m_previousKey = ~std::uint64_t{0};
    std::uint32_t m_previous = 0;
};

} // namespace corvel
