/*
 * Builds, queries and hashes decoded MessagePack values. The map constructor sorts its entries and
 * drops repeated keys, and both the binary search in `find` and the entry-by-entry equality rest
 * on that. Accessors report a value of another kind as absent or as one shared nil, so `member`
 * and `element` can be chained without checks in between. Hashing recurses through arrays and
 * maps, each value feeding its kind before its payload.
 */
#include "readers/MessagePackValue.h"

#include <algorithm>

#include "platform/Hasher.h"

namespace corvel {

namespace {

void insertionSort(std::vector<MessagePackMap::Entry>& entries)
{
    // Entries before `i` are already sorted. With keys b, a, c, the a is lifted out, b shifts to
    // slot 1 and a lands in slot 0; c is then left alone.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (!(entries[i].first < entries[i - 1].first)) {
            continue;
        }
        MessagePackMap::Entry moving = std::move(entries[i]);
        std::size_t j = i;
        // The strict comparison stops at an equal key, which keeps this sort stable as the map
        // constructor needs.
        for (; j > 0 && moving.first < entries[j - 1].first; --j) {
            entries[j] = std::move(entries[j - 1]);
        }
        entries[j] = std::move(moving);
    }
}

const MessagePackValue& nilValue()
{
    // Shared by all callers, so a returned reference never points to a temporary.
    static const MessagePackValue nil;
    return nil;
}

struct PayloadFeeder {
    Hasher& hasher;

    // Nil and skipped have no payload; the kind fed by `hash` already tells them apart.
    void operator()(std::monostate) const { }
    void operator()(MessagePackValue::Skipped) const { }
    void operator()(bool b) const { hasher.combine(b); }
    void operator()(std::int64_t i) const { hasher.combine(i); }
    void operator()(std::uint64_t u) const { hasher.combine(u); }
    void operator()(double d) const { hasher.combine(d); }
    void operator()(const std::string& s) const { hasher.combine(std::string_view(s)); }
    void operator()(const MessagePackValue::Array& array) const
    {
        // The length marks where an array ends: without it [[1], 2] and [[1, 2]] would feed the
        // same sequence.
        hasher.combine(static_cast<std::uint64_t>(array.size()));
        for (const MessagePackValue& element : array) {
            element.hash(hasher);
        }
    }
    void operator()(const MessagePackMap& map) const
    {
        // Entries are summed so that the result does not depend on any order.
        std::uint64_t sum = 0;
        for (const auto& [key, value] : map) {
            // Key and value share a fresh hasher, which ties them together before the sum:
            // swapping the values of two keys changes what is added. The unsigned sum may wrap.
            Hasher entry;
            entry.combine(std::string_view(key));
            value.hash(entry);
            sum += entry.finalize();
        }
        hasher.combine(static_cast<std::uint64_t>(map.size()));
        hasher.combine(sum);
    }
};

} // namespace

MessagePackMap::MessagePackMap(std::vector<Entry> entries) : m_entries(std::move(entries))
{
    // A stable sort keeps equal keys in encoded order, so the last of each run is the one that wins.
    // Documents hold small maps, where an insertion sort spares the buffer std::stable_sort allocates.
    if (m_entries.size() > smallMapSize) {
        std::stable_sort(
            m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    } else {
        insertionSort(m_entries);
    }
    auto kept = m_entries.begin();
    // Keys a, a, b with values 1, 2, 3: the first a is skipped, the second moves to slot 0, b to
    // slot 1, and the tail from slot 2 is erased. `kept` never passes `it`, so the keys still to
    // be compared have not been moved from.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        auto next = std::next(it);
        if (next != m_entries.end() && next->first == it->first) {
            continue;
        }
        // Avoids moving an entry onto itself, which could lose its contents.
        if (kept != it) {
            *kept = std::move(*it);
        }
        ++kept;
    }
    m_entries.erase(kept, m_entries.end());
}

const MessagePackValue* MessagePackMap::find(std::string_view key) const
{
    auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key,
        [](const Entry& entry, std::string_view k) { return entry.first < k; });
    // The search yields the first key not below `key`, which may be a larger one or the end.
    if (found == m_entries.end() || found->first != key) {
        return nullptr;
    }
    return &found->second;
}

bool operator==(const MessagePackMap& a, const MessagePackMap& b)
{
    // Comparing position by position is enough, since both sides are sorted and free of
    // duplicates.
    return a.m_entries == b.m_entries;
}

const MessagePackValue& MessagePackValue::member(std::string_view key) const
{
    const Map* map = mapValue();
    const MessagePackValue* found = map ? map->find(key) : nullptr;
    // A key stored with nil gives the same result as a missing one; only `find` on the map tells
    // them apart.
    return found ? *found : nilValue();
}

const MessagePackValue& MessagePackValue::element(std::size_t index) const
{
    const Array* array = arrayValue();
    if (!array || index >= array->size()) {
        return nilValue();
    }
    return (*array)[index];
}

std::optional<std::string_view> MessagePackValue::stringValue() const
{
    if (const auto* text = std::get_if<std::string>(&m_value)) {
        // The view points into this value's own string and must not outlive it or a change to it.
        return std::string_view(*text);
    }
    return std::nullopt;
}

std::optional<std::int64_t> MessagePackValue::intValue() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&m_value)) {
        return *integer;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> MessagePackValue::uintValue() const
{
    if (const auto* integer = std::get_if<std::uint64_t>(&m_value)) {
        return *integer;
    }
    return std::nullopt;
}

std::optional<bool> MessagePackValue::boolValue() const
{
    if (const auto* boolean = std::get_if<bool>(&m_value)) {
        return *boolean;
    }
    return std::nullopt;
}

std::optional<double> MessagePackValue::doubleValue() const
{
    switch (kind()) {
    case Kind::integer:
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case Kind::unsignedInteger:
        return static_cast<double>(std::get<std::uint64_t>(m_value));
    case Kind::real:
        return std::get<double>(m_value);
    default:
        return std::nullopt;
    }
}

std::optional<double> MessagePackValue::numberOrRatio() const
{
    if (auto number = doubleValue()) {
        return number;
    }
    const Array* array = arrayValue();
    if (!array || array->size() != 2) {
        return std::nullopt;
    }
    // The parts are read with `doubleValue`, so a ratio nested inside a ratio is refused. The
    // array [1, 250] gives 0.004.
    const auto numerator = (*array)[0].doubleValue();
    const auto denominator = (*array)[1].doubleValue();
    if (!numerator || !denominator || *denominator == 0.0) {
        return std::nullopt;
    }
    return *numerator / *denominator;
}

void MessagePackValue::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(kind()));
    std::visit(PayloadFeeder{hasher}, m_value);
}

std::uint64_t MessagePackValue::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
