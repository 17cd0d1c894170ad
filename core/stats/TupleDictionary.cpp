/*
 * Numbers combinations of codes by packing each into one 64-bit key and probing a hash table from
 * the key's home slot. A new combination takes the next index of the tuple list as its number, so
 * growing the table never changes numbers. Numbering has to be complete before `finish`, which
 * leaves no slots to probe.
 */
#include "stats/TupleDictionary.h"

#include <stdexcept>

namespace corvel {

std::size_t TupleDictionary::home(std::uint64_t key) const
{
    // Fibonacci hashing spreads packed neighbours over the table.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & (m_slots.size() - 1);
}

std::uint32_t TupleDictionary::code(std::uint32_t first, std::uint32_t second, std::uint32_t third)
{
    if (first > partLimit || second > partLimit || third > partLimit) {
        throw std::length_error("too many distinct values to number together");
    }
    // Each part has 21 bits, so the top bit stays zero and the initial all-ones `m_previousKey`
    // matches no real key.
    const std::uint64_t key = (std::uint64_t{first} << 42) | (std::uint64_t{second} << 21) | third;
    if (key == m_previousKey) {
        return m_previous;
    }
    m_previousKey = key;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.code != empty && slot.key == key) {
            m_previous = slot.code;
            return m_previous;
        }
        if (slot.code == empty) {
            m_previous = static_cast<std::uint32_t>(m_tuples.size());
            m_tuples.push_back({first, second, third});
            slot = {key, m_previous};
            // The 33rd entry in 64 slots triggers growth, so probing always meets an empty slot.
            // `slot` dangles afterwards.
            if (m_tuples.size() * 2 > m_slots.size()) {
                grow();
            }
            return m_previous;
        }
    }
}

void TupleDictionary::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.code == empty) {
            continue;
        }
        std::size_t at = home(slot.key);
        while (m_slots[at].code != empty) {
            at = (at + 1) & mask;
        }
        m_slots[at] = slot;
    }
}

void TupleDictionary::finish()
{
    m_slots = {};
    m_tuples.shrink_to_fit();
}

} // namespace corvel
