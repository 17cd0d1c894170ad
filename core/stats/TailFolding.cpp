// The tail folding of a statistic summary: where a year or focal axis starts and ends, and the
// rows beyond those ends gathered into one row each.
#include "stats/StatisticSummary.h"

#include <algorithm>
#include <functional>

#include "stats/DecimalText.h"

namespace corvel {

namespace {

template <typename Key> using Pairs = std::vector<std::pair<Key, std::int64_t>>;

// Keeps the pairs with items, sorted by key; returns their total.
template <typename Key> std::int64_t keepCounted(Pairs<Key>& pairs)
{
    // Dropping empty pairs makes the front and back of the sorted list real ends of the axis. The
    // cuts compare against them.
    std::erase_if(pairs, [](const auto& pair) { return pair.second <= 0; });
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::int64_t total = 0;
    for (const auto& pair : pairs) {
        total += pair.second;
    }
    return total;
}

// The key of the first pair whose running sum satisfies `reached`.
template <typename Key, typename Reached> Key firstReaching(const Pairs<Key>& pairs, Reached reached)
{
    std::int64_t running = 0;
    for (const auto& pair : pairs) {
        running += pair.second;
        if (reached(static_cast<double>(running))) {
            return pair.first;
        }
    }
    // Reached when no running sum satisfies the test, for example when the threshold is not below
    // the total and the test is strict. The list must not be empty, which the callers check first.
    return pairs.back().first;
}

struct Split {
    std::vector<GroupCount> keyed;
    std::vector<GroupCount> unknown;
};

Split split(const std::vector<GroupCount>& counts)
{
    Split result;
    for (const GroupCount& count : counts) {
        (count.isUnknown ? result.unknown : result.keyed).push_back(count);
    }
    return result;
}

GroupCount tailRow(const std::string& key, const std::vector<GroupCount>& rows)
{
    double value = 0;
    for (const GroupCount& row : rows) {
        value += row.value;
    }
    // The tail counts as a keyed row, so it is not taken for an unknown one even though it stands
    // for many keys.
    return GroupCount{key, value, false};
}

// One "earlier" row for the early keyed rows, then the other keyed rows, then the unknown rows.
std::vector<GroupCount> foldEarly(
    const std::vector<GroupCount>& counts, const std::function<bool(const GroupCount&)>& isEarly)
{
    const Split parts = split(counts);
    std::vector<GroupCount> early;
    // The empty first element holds the place of the "earlier" row, whose sum is known only after
    // the loop. It is overwritten below, or discarded with the whole list when nothing is early.
    std::vector<GroupCount> result{GroupCount{}};
    for (const GroupCount& row : parts.keyed) {
        (isEarly(row) ? early : result).push_back(row);
    }
    if (early.empty()) {
        return counts;
    }
    result.front() = tailRow(std::string(AxisTails::earlier), early);
    result.insert(result.end(), parts.unknown.begin(), parts.unknown.end());
    return result;
}

std::vector<GroupCount> foldTimeline(
    const std::vector<GroupCount>& counts, const Statistic& statistic, const StatisticSummary::Timeline& timeline)
{
    const Month start = timeline.start;
    if (statistic.dimension.id == "month") {
        return foldEarly(counts, [start](const GroupCount& row) {
            const auto month = Month::parse(row.key);
            return month && *month < start;
        });
    }
    // The month index is divided by 12 to compare it with a year: a start index of 24240 gives
    // 2020, so 2019 is folded and 2020 stays. A key that is not a whole number is never early.
    return foldEarly(counts, [start](const GroupCount& row) {
        const auto year = DecimalText::integer(row.key);
        return year && *year < start.index / 12;
    });
}

std::vector<GroupCount> foldYears(const std::vector<GroupCount>& counts)
{
    Pairs<std::int64_t> pairs;
    for (const GroupCount& row : counts) {
        const auto year = DecimalText::integer(row.key);
        // Unknown rows and keys that are not whole numbers have no place on the axis, so they do
        // not influence the cut. They still appear in the result.
        if (!row.isUnknown && year) {
            pairs.emplace_back(*year, static_cast<std::int64_t>(row.value));
        }
    }
    const auto cut = StatisticSummary::firstShownYear(std::move(pairs));
    if (!cut) {
        return counts;
    }
    return foldEarly(counts, [cut](const GroupCount& row) {
        const auto year = DecimalText::integer(row.key);
        return year && *year < *cut;
    });
}

std::vector<GroupCount> foldFocalLengths(const std::vector<GroupCount>& counts)
{
    Pairs<double> pairs;
    for (const GroupCount& row : counts) {
        const auto length = DecimalText::number(row.key);
        if (!row.isUnknown && length) {
            pairs.emplace_back(*length, static_cast<std::int64_t>(row.value));
        }
    }
    // Each cut filters and sorts its own copy of the pairs, so the list may be moved only into the
    // second call.
    const auto shorter = StatisticSummary::shorterCut(pairs);
    const auto longer = StatisticSummary::longerCut(std::move(pairs));
    if (!shorter && !longer) {
        return counts;
    }
    const Split parts = split(counts);
    std::vector<GroupCount> shortRows;
    std::vector<GroupCount> longRows;
    std::vector<GroupCount> middle;
    for (const GroupCount& row : parts.keyed) {
        const auto length = DecimalText::number(row.key);
        // Both comparisons are strict, so a row exactly at a cut stays in the middle. Keyed rows
        // without a numeric length also end up there, in their original order.
        if (length && shorter && *length < *shorter) {
            shortRows.push_back(row);
        } else if (length && longer && *length > *longer) {
            longRows.push_back(row);
        } else {
            middle.push_back(row);
        }
    }
    std::vector<GroupCount> result;
    if (!shortRows.empty()) {
        result.push_back(tailRow(std::string(AxisTails::shorter), shortRows));
    }
    result.insert(result.end(), middle.begin(), middle.end());
    if (!longRows.empty()) {
        result.push_back(tailRow(std::string(AxisTails::longer), longRows));
    }
    result.insert(result.end(), parts.unknown.begin(), parts.unknown.end());
    return result;
}

} // namespace

std::optional<std::int64_t> StatisticSummary::firstShownYear(Pairs<std::int64_t> pairs)
{
    const std::int64_t total = keepCounted(pairs);
    if (pairs.empty() || total <= 0) {
        return std::nullopt;
    }
    const double threshold = static_cast<double>(total) * (1 - yearShare);
    // The comparison is strict, so years that together hold no more than the threshold lie before
    // the cut. With a threshold of 2 and counts 1970: 1, 2001: 1, 2002: 1, 2003: 97, the sums run
    // 1, 2, 3 and the cut is 2002.
    const std::int64_t cut = firstReaching(pairs, [threshold](double running) { return running > threshold; });
    const auto hasYear = [&pairs](std::int64_t year) {
        return std::any_of(pairs.begin(), pairs.end(), [year](const auto& pair) { return pair.first == year; });
    };
    // The start moves back through years that directly adjoin the cut, so an unbroken run is not
    // split. In the example 2001 has items and 2000 has none, so the start becomes 2001 and only
    // 1970 is left to fold. Years without items were removed above and therefore end the run.
    std::int64_t start = cut;
    while (hasYear(start - 1)) {
        --start;
    }
    if (pairs.front().first < start) {
        return start;
    }
    return std::nullopt;
}

std::optional<double> StatisticSummary::longerCut(Pairs<double> pairs)
{
    const std::int64_t total = keepCounted(pairs);
    if (pairs.empty() || total <= 0) {
        return std::nullopt;
    }
    const double threshold = static_cast<double>(total) * focalShare;
    double v = firstReaching(pairs, [threshold](double running) { return running >= threshold; });
    // Rounds up to the nearest stop, which needs `focalStops` in ascending order. With stops 35
    // and 50, a length of 43 becomes 50 and 50 stays 50. A length above the last stop is kept as
    // it is.
    const auto stop = std::lower_bound(focalStops.begin(), focalStops.end(), v);
    if (stop != focalStops.end()) {
        v = *stop;
    }
    // Without a longer length there would be nothing to gather, so no cut is reported.
    if (pairs.back().first > v) {
        return v;
    }
    return std::nullopt;
}

std::optional<double> StatisticSummary::shorterCut(Pairs<double> pairs)
{
    const std::int64_t total = keepCounted(pairs);
    if (pairs.empty() || total <= 0) {
        return std::nullopt;
    }
    const double threshold = static_cast<double>(total) * (1 - focalShare);
    const double v = firstReaching(pairs, [threshold](double running) { return running >= threshold; });
    // Rounds down, the mirror of `longerCut`: the element before the first stop above `v` is the
    // largest stop not above it. With stops 14, 18 and 24, a length of 20 becomes 18. If even the
    // first stop is above `v`, there is no element to step back to.
    const auto above = std::upper_bound(focalStops.begin(), focalStops.end(), v);
    if (above == focalStops.begin()) {
        return std::nullopt;
    }
    const double lowered = *(above - 1);
    if (lowered > pairs.front().first) {
        return lowered;
    }
    return std::nullopt;
}

std::vector<GroupCount> StatisticSummary::foldTails(
    const std::vector<GroupCount>& counts, const Statistic& statistic, const std::optional<Timeline>& timeline)
{
    // A given timeline sets where the axis starts; without one the start is worked out from the
    // counts themselves.
    if (statistic.fillsYearGaps) {
        return timeline ? foldTimeline(counts, statistic, *timeline) : foldYears(counts);
    }
    if (statistic.dimension.id == Dimension::focalLength35().id) {
        return foldFocalLengths(counts);
    }
    return counts;
}

} // namespace corvel
