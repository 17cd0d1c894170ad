/*
 * Adds up the rows of a two-dimensional count along either dimension and returns the sums in that
 * dimension's order. `splitTotals` rewrites its rows so that the split value becomes the key, and
 * then shares the whole path of `keyTotals`: sum by key, set the unknown key aside, sort, append
 * the unknown key, and pass the list through the dimension's `orderCounts`.
 */
#include "stats/SplitCount.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace corvel {
namespace {

// A key read as a decimal number; a key that is not entirely one (an empty key, leading white
// space, trailing text) counts as 0, and so does a NaN, which would break the ordering.
double numericValue(const std::string& key)
{
    const char* begin = key.data();
    const char* end = key.data() + key.size();
    // `std::from_chars` accepts a leading minus but no plus, so "+5" is read from the "5" on.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // A number out of range, such as "1e999", also reports an error and counts as 0.
    if (error != std::errc() || stop != end || std::isnan(value)) {
        return 0;
    }
    return value;
}

void sortByOrdering(std::vector<GroupCount>& counts, const Dimension& dimension)
{
    using Kind = Dimension::Ordering::Kind;
    switch (dimension.ordering.kind()) {
    case Kind::numericAscending:
        std::sort(counts.begin(), counts.end(), [](const GroupCount& a, const GroupCount& b) {
            const double left = numericValue(a.key);
            const double right = numericValue(b.key);
            // Different keys can read as the same number ("5" and "5.0", or two texts that both
            // count as 0). `std::sort` is not stable, so the key bytes settle their order.
            return left != right ? left < right : a.key < b.key;
        });
        return;
    case Kind::countDescending:
        std::sort(counts.begin(), counts.end(), [](const GroupCount& a, const GroupCount& b) {
            return a.value != b.value ? a.value > b.value : a.key < b.key;
        });
        return;
    case Kind::keyAscending:
    case Kind::fixed:
        std::sort(counts.begin(), counts.end(), [](const GroupCount& a, const GroupCount& b) { return a.key < b.key; });
        return;
    }
}

} // namespace

std::vector<GroupCount> SplitCount::splitTotals(const std::vector<SplitCount>& rows, const Dimension& split)
{
    std::vector<SplitCount> bySplit;
    bySplit.reserve(rows.size());
    for (const SplitCount& row : rows) {
        // `keyTotals` recognises the unknown key by its text and does not read `isUnknown`, so
        // false does no harm here.
        bySplit.push_back(SplitCount{row.splitKey.value_or(split.unknownKey), std::nullopt, row.value, false});
    }
    return keyTotals(bySplit, split);
}

std::vector<GroupCount> SplitCount::keyTotals(const std::vector<SplitCount>& rows, const Dimension& dimension)
{
    std::map<std::string, std::int64_t> sums;
    for (const SplitCount& row : rows) {
        sums[row.key] += row.value;
    }
    std::optional<std::int64_t> unknownSum;
    // Taken out before the sort so that its size cannot place it: with counts descending, an
    // unknown sum of 90 still follows a key with 5.
    if (const auto found = sums.find(dimension.unknownKey); found != sums.end()) {
        unknownSum = found->second;
        sums.erase(found);
    }
    std::vector<GroupCount> counts;
    counts.reserve(sums.size() + 1);
    for (const auto& [key, sum] : sums) {
        counts.push_back(GroupCount{key, static_cast<double>(sum), false});
    }
    sortByOrdering(counts, dimension);
    if (unknownSum) {
        counts.push_back(GroupCount{dimension.unknownKey, static_cast<double>(*unknownSum), true});
    }
    return dimension.orderCounts(std::move(counts));
}

void SplitCount::hash(Hasher& hasher) const
{
    hasher.combine(key);
    hasher.combineOptional(splitKey);
    hasher.combine(value);
    hasher.combine(isUnknown);
}

std::uint64_t SplitCount::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
