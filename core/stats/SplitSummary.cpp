/*
 * Builds what a chart with divided bars and the list beside it show, and answers questions about
 * single and merged rows. The constructor does the counting: it folds each count row onto a chart
 * bar and from there onto a list row, has the split's rule form series and segments from the chart
 * cells, and notes the largest split value of each list row. The queries only read what it stored.
 * `mergedSegments` starts from the chart segments and `mostlyForKeys` from the list cells.
 */
#include "stats/SplitSummary.h"

#include <algorithm>
#include <charconv>

#include "stats/AxisTails.h"
#include "stats/SplitSeriesRules.h"

namespace corvel {
namespace {

using namespace std::string_literals;

std::set<std::string> keysOf(const std::vector<SummaryRow>& rows)
{
    std::set<std::string> keys;
    for (const SummaryRow& row : rows) {
        keys.insert(row.key);
    }
    return keys;
}

} // namespace

// The `s` suffix keeps the leading zero byte; as plain C strings both keys would end at it and be
// empty. A split value can equal such a key only if it starts with a zero byte too.
const std::string SplitSummary::otherKey = "\0other"s;
const std::string SplitSummary::unknownKey = "\0unknown"s;

std::string SplitSummary::rankKey(int rank)
{
    // Room for any 32-bit int with its sign. `std::to_chars` writes no terminator, so the string
    // is made from the range.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, rank).ptr;
    return "\0rank"s + std::string(digits, end);
}

std::string SplitSummary::rankLabel(int rank)
{
    switch (rank) {
    case 0:
        return "Most used";
    case 1:
        return "Second";
    case 2:
        return "Third";
    default:
        return "Fourth";
    }
}

SplitSummary::SplitSummary(const Statistic& statistic, const StatisticSummary& summary,
    const std::vector<SplitCount>& rows, const SeriesOrder& order, const Split& split)
    : split(split)
    , rule(Split::ruleFor(statistic, split))
    , timeline(statistic.fillsYearGaps)
    , statistic(statistic)
    , chartKeys(keysOf(summary.chartRows))
    , listKeys(keysOf(summary.listRows))
{
    // A chart over years gathers its cut-off bars under the earlier key, other charts under the
    // other key.
    const std::string foldKey(timeline ? AxisTails::earlier : AxisTails::other);
    const std::string otherRow(AxisTails::other);
    SplitSeriesRules::BarCells barCells;
    for (const SplitCount& row : rows) {
        if (row.isUnknown) {
            continue;
        }
        // With bars A, B and the fold key on the chart, a row for C counts towards the fold bar.
        // If the chart has no fold bar, the row is left out.
        const std::string* bar = chartKeys.contains(row.key)   ? &row.key
                                 : chartKeys.contains(foldKey) ? &foldKey
                                                               : nullptr;
        if (!bar) {
            continue;
        }
        barCells[*bar][row.splitKey] += row.value;
        // Starts from the chart bar and not from the row's own key, so an item folded on the chart
        // stays folded in the list. A bar without a list row of its own goes to the other row.
        const std::string& listKey = listKeys.contains(*bar) ? *bar : otherRow;
        listCells[listKey][row.splitKey] += row.value;
    }

    std::vector<std::string> barKeys;
    barKeys.reserve(summary.chartRows.size());
    for (const SummaryRow& chartRow : summary.chartRows) {
        barKeys.push_back(chartRow.key);
    }
    SplitSeriesRules::Result formed;
    switch (rule) {
    case Split::Rule::sharedSeries:
        // `order` matters to this rule alone; the other two take their order from the cells or the
        // fixed steps.
        formed = SplitSeriesRules::sharedSeries(barKeys, barCells, split, order.values, order.unknown);
        break;
    case Split::Rule::eachBarsOwn:
        formed = SplitSeriesRules::eachBarsOwn(barKeys, barCells, split, statistic);
        break;
    case Split::Rule::ordered:
        formed = SplitSeriesRules::ordered(barKeys, barCells, split);
        break;
    }
    series = std::move(formed.series);
    segments = std::move(formed.segments);

    for (const SummaryRow& listRow : summary.listRows) {
        const auto cells = listCells.find(listRow.key);
        // A list row without cells yields no value and so gets no entry in `mostly`.
        const std::optional<Mostly> largest = SplitSeriesRules::mostlyOfBar(
            cells != listCells.end() ? cells->second : Cells{}, split, listRow.key, statistic);
        if (largest) {
            mostly.insert_or_assign(listRow.key, *largest);
        }
    }
}

std::vector<SplitSummary::Segment> SplitSummary::barSegments(std::string_view key) const
{
    const auto found = segments.find(std::string(key));
    return found != segments.end() ? found->second : std::vector<Segment>{};
}

std::vector<SplitSummary::Segment> SplitSummary::rowSegments(std::string_view key) const
{
    return mergedSegments({std::string(key)});
}

// A single key with its own bar returns that bar's segments unchanged. This matters when each bar
// ranks its own values, since the summing below keeps the ranks but loses the split values behind
// them.
std::vector<SplitSummary::Segment> SplitSummary::mergedSegments(const std::vector<std::string>& keys) const
{
    if (keys.size() == 1) {
        if (const auto own = segments.find(keys.front()); own != segments.end()) {
            return own->second;
        }
    }
    // As a set, so a key given twice is counted once.
    const std::set<std::string> wanted(keys.begin(), keys.end());
    const std::string otherRow(AxisTails::other);
    std::map<std::string, std::int64_t> sums;
    for (const auto& [bar, barSegments] : segments) {
        // The same fold as in the constructor: a bar that the list lacks is counted under the
        // other row.
        const std::string& counted = listKeys.contains(bar) ? bar : otherRow;
        if (!wanted.contains(counted)) {
            continue;
        }
        for (const Segment& segment : barSegments) {
            sums[segment.series] += segment.value;
        }
    }
    std::vector<Segment> merged;
    merged.reserve(series.size());
    for (const Series& one : series) {
        // A rank gathers different split values in different bars, so it names none.
        const bool keyed = rule != Split::Rule::eachBarsOwn
                           && (one.kind.kind == Kind::Case::named || one.kind.kind == Kind::Case::ordered);
        // A series without a sum still gets a segment of 0, so the result has one segment per
        // series in legend order.
        const auto sum = sums.find(one.id);
        merged.push_back(Segment{one.id, one.kind, keyed ? std::optional(one.id) : std::nullopt, one.label,
            sum != sums.end() ? sum->second : 0});
    }
    return merged;
}

// Adds the cells up again instead of comparing the rows' own largest values, since the winner can
// change: with 2 of A and 3 of B in one row and 4 of A in another, A leads with 6 of 9 although B
// leads the first row.
std::optional<SplitSummary::Mostly> SplitSummary::mostlyForKeys(const std::vector<std::string>& keys) const
{
    Cells summed;
    for (const std::string& key : keys) {
        const auto cells = listCells.find(key);
        if (cells == listCells.end()) {
            continue;
        }
        for (const auto& [value, count] : cells->second) {
            summed[value] += count;
        }
    }
    // Used for the label only: a single camera can shorten the name of its own lens, while several
    // rows have no one camera to match.
    const std::string barKey = keys.size() == 1 ? keys.front() : std::string(AxisTails::other);
    return SplitSeriesRules::mostlyOfBar(summed, split, barKey, statistic);
}

// Both tests are needed, because a summary with no series or with zero totals would pass the
// second one alone.
bool SplitSummary::isAllUnknown() const
{
    const bool anyTotal = std::any_of(series.begin(), series.end(), [](const Series& one) { return one.total > 0; });
    const bool knownEmpty = std::all_of(series.begin(), series.end(),
        [](const Series& one) { return one.kind.kind == Kind::Case::unknown || one.total == 0; });
    return anyTotal && knownEmpty;
}

void SplitSummary::Kind::hash(Hasher& hasher) const
{
    hasher.combine(static_cast<std::uint64_t>(kind));
    // Hashes just the numbers that belong to the case, so a rank and a step of the same size
    // differ through the case hashed before them.
    switch (kind) {
    case Case::named:
        hasher.combine(static_cast<std::int64_t>(rank));
        return;
    case Case::ordered:
        hasher.combine(static_cast<std::int64_t>(step));
        hasher.combine(static_cast<std::int64_t>(steps));
        return;
    case Case::other:
    case Case::unknown:
        return;
    }
}

void SplitSummary::Series::hash(Hasher& hasher) const
{
    hasher.combine(id);
    kind.hash(hasher);
    hasher.combine(label);
    hasher.combine(total);
}

void SplitSummary::Segment::hash(Hasher& hasher) const
{
    hasher.combine(series);
    kind.hash(hasher);
    hasher.combineOptional(key);
    hasher.combine(label);
    hasher.combine(value);
}

void SplitSummary::Mostly::hash(Hasher& hasher) const
{
    hasher.combineOptional(key);
    hasher.combine(label);
    hasher.combine(value);
    hasher.combine(share);
}

void SplitSummary::hash(Hasher& hasher) const
{
    split.hash(hasher);
    hasher.combine(static_cast<std::uint64_t>(rule));
    for (const Series& one : series) {
        one.hash(hasher);
    }
    for (const auto& [bar, barSegments] : segments) {
        hasher.combine(bar);
        for (const Segment& segment : barSegments) {
            segment.hash(hasher);
        }
    }
    for (const auto& [key, largest] : mostly) {
        hasher.combine(key);
        largest.hash(hasher);
    }
    // Goes in besides `mostly` because `mostlyForKeys` answers from these cells: two summaries can
    // agree on each row's largest value and still differ for merged rows.
    for (const auto& [key, cells] : listCells) {
        hasher.combine(key);
        for (const auto& [value, count] : cells) {
            hasher.combineOptional(value);
            hasher.combine(count);
        }
    }
    hasher.combine(timeline);
    hasher.combine(static_cast<std::uint64_t>(std::hash<Statistic>{}(statistic)));
    for (const std::string& key : chartKeys) {
        hasher.combine(key);
    }
    // These keys decide which bars `mergedSegments` counts under the other row, so they are part
    // of the summary's identity. The set iterates in key order, which keeps the hash independent
    // of the row order.
    for (const std::string& key : listKeys) {
        hasher.combine(key);
    }
}

std::uint64_t SplitSummary::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
