/*
 * Sums the counts per split key over all rows, then ranks the keys by total. Hashing covers the
 * ranked values and the unknown total, the same fields that equality compares.
 */
#include "stats/SeriesOrder.h"

#include <algorithm>
#include <map>

namespace corvel {

SeriesOrder::SeriesOrder(const std::vector<SplitCount>& rows)
{
    std::map<std::string, std::int64_t> totals;
    for (const SplitCount& row : rows) {
        // Tested before the split key, so such a row adds neither to a total nor to `unknown`.
        if (row.isUnknown) {
            continue;
        }
        if (row.splitKey) {
            totals[*row.splitKey] += row.value;
        } else {
            unknown += row.value;
        }
    }
    // The map already holds the keys in byte order; a stable sort by total keeps it for ties.
    std::vector<std::pair<std::string, std::int64_t>> sorted(totals.begin(), totals.end());
    // Totals a = 3, b = 5, c = 3 come out as b, a, c.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    values.reserve(sorted.size());
    for (auto& [key, total] : sorted) {
        values.push_back(GroupCount{std::move(key), static_cast<double>(total), false});
    }
}

void SeriesOrder::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(values.size()));
    for (const GroupCount& value : values) {
        hasher.combine(static_cast<std::uint64_t>(std::hash<GroupCount>{}(value)));
    }
    hasher.combine(unknown);
}

std::uint64_t SeriesOrder::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
