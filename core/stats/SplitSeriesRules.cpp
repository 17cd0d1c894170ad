/*
 * Turns the counts of each bar by split value into a list of series and, for each bar, one segment
 * per series. Each of the three rules first settles the series from all bars and then writes the
 * segments of each bar in that same order, with zeros where a bar has nothing. `addTotals` runs
 * last and matches segments to series by position alone. `mostlyOfBar` looks at a single bar and
 * shares `ranked` and `segmentLabel` with `eachBarsOwn`.
 */
#include "stats/SplitSeriesRules.h"

#include <algorithm>
#include <set>

#include "vocabulary/PhoneCameras.h"

namespace corvel::SplitSeriesRules {
namespace {

using Segment = SplitSummary::Segment;
using Series = SplitSummary::Series;
using Kind = SplitSummary::Kind;

// Also limits the ranks of `eachBarsOwn`. `SplitSummary::rankLabel` has names for ranks 0 to 3 and
// calls any later one "Fourth", so a larger value here needs more names there.
constexpr std::size_t topCount = 4;
constexpr std::string_view cameraSeparator = " \u00B7 ";

// An absent `value` is a key of its own: it finds the count of the items without a split value.
std::int64_t cellOf(const SplitSummary::Cells& cells, const std::optional<std::string>& value)
{
    const auto found = cells.find(value);
    return found != cells.end() ? found->second : 0;
}

// Returns a reference in both cases; the shared empty map outlives the call, so a bar without
// cells needs no special treatment.
const SplitSummary::Cells& cellsOf(const BarCells& cells, const std::string& barKey)
{
    static const SplitSummary::Cells none;
    const auto found = cells.find(barKey);
    return found != cells.end() ? found->second : none;
}

// Every series' total is the sum of its segments over the chart's bars.
void addTotals(Result& result)
{
    for (Series& series : result.series) {
        series.total = 0;
    }
    for (const auto& [bar, segments] : result.segments) {
        // Segment i belongs to series i. A rule that wrote segments in another order, or more of
        // them than there are series, would add to the wrong total or past the end.
        for (std::size_t index = 0; index < segments.size(); ++index) {
            result.series[index].total += segments[index].value;
        }
    }
}

// Changes an ASCII letter only; a word that starts with a multi-byte character is returned as it
// is.
std::string capitalisedFirst(std::string word)
{
    if (!word.empty() && word.front() >= 'a' && word.front() <= 'z') {
        word.front() = static_cast<char>(word.front() - 'a' + 'A');
    }
    return word;
}

// Cuts at the first separator: "A · B" gives "B" and "A · B · C" gives "B · C". A key without a
// separator is taken whole. The result points into `barKey`.
std::string_view modelPart(std::string_view barKey)
{
    const std::size_t at = barKey.find(cameraSeparator);
    return at == std::string_view::npos ? barKey : barKey.substr(at + cameraSeparator.size());
}

} // namespace

std::vector<std::pair<std::string, std::int64_t>> ranked(const SplitSummary::Cells& cells)
{
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (const auto& [value, count] : cells) {
        if (value && count > 0) {
            values.emplace_back(*value, count);
        }
    }
    // The cells are already in byte order of their values; a stable sort by count keeps it for ties.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return values;
}

std::string segmentLabel(
    std::string_view value, const Split& split, std::string_view barKey, const Statistic& statistic)
{
    // The short form is used only when the phone named in the lens label is the bar's own model.
    // Under any other bar the role alone would not tell whose lens it is, so the full label stays.
    if (split.dimension.id == "lensName" && statistic.dimension.id == "camera") {
        const auto phoneLens = splitPhoneLensLabel(value);
        if (phoneLens && phoneLens->first == modelPart(barKey)) {
            return capitalisedFirst(phoneLens->second);
        }
    }
    return split.labels.keyLabel(value);
}

// The first entries of `orderValues` become the named series as they come, without another sort,
// so the caller must pass them largest first.
Result sharedSeries(const std::vector<std::string>& barKeys, const BarCells& cells, const Split& split,
    const std::vector<GroupCount>& orderValues, std::int64_t orderUnknown)
{
    std::vector<std::string> tops;
    for (std::size_t index = 0; index < orderValues.size() && index < topCount; ++index) {
        tops.push_back(orderValues[index].key);
    }
    const std::set<std::string> topSet(tops.begin(), tops.end());
    // The explicit return type avoids a string copy per cell. The reference points to a static key
    // or into the cell itself, so the cells must outlive its use.
    const auto seriesKeyOf = [&](const std::optional<std::string>& value) -> const std::string& {
        if (!value) {
            return SplitSummary::unknownKey;
        }
        return topSet.contains(*value) ? *value : SplitSummary::otherKey;
    };

    // A fifth order value is enough for an other series, even if no bar on the chart holds it; its
    // total is then 0. The loop below adds the opposite case: a value or an absence found in the
    // cells but not announced by the order, whose count would otherwise have no series to go to.
    bool hasOther = orderValues.size() > topCount;
    bool hasUnknown = orderUnknown >= 1;
    for (const auto& [bar, barCells] : cells) {
        for (const auto& [value, count] : barCells) {
            const std::string& key = seriesKeyOf(value);
            hasOther = hasOther || key == SplitSummary::otherKey;
            hasUnknown = hasUnknown || key == SplitSummary::unknownKey;
        }
    }

    Result result;
    for (std::size_t rank = 0; rank < tops.size(); ++rank) {
        result.series.push_back(
            Series{tops[rank], Kind::named(static_cast<int>(rank)), split.labels.keyLabel(tops[rank]), 0});
    }
    if (hasOther) {
        result.series.push_back(Series{SplitSummary::otherKey, Kind::other(), split.otherLabel, 0});
    }
    if (hasUnknown) {
        result.series.push_back(Series{SplitSummary::unknownKey, Kind::unknown(), split.unknownLabel, 0});
    }

    for (const std::string& bar : barKeys) {
        std::map<std::string, std::int64_t> perSeries;
        for (const auto& [value, count] : cellsOf(cells, bar)) {
            // Several values can share one series: with A to D on top, a bar with 3 of E and 2 of
            // F gets 5 in the other series.
            perSeries[seriesKeyOf(value)] += count;
        }
        std::vector<Segment>& segments = result.segments[bar];
        // A bar key listed twice is rebuilt instead of getting a second run of segments, which
        // would break the match by position.
        segments.clear();
        for (const Series& series : result.series) {
            const bool named = series.kind.kind == Kind::Case::named;
            const auto count = perSeries.find(series.id);
            segments.push_back(Segment{series.id, series.kind, named ? std::optional(series.id) : std::nullopt,
                series.label, count != perSeries.end() ? count->second : 0});
        }
    }
    addTotals(result);
    return result;
}

Result eachBarsOwn(
    const std::vector<std::string>& barKeys, const BarCells& cells, const Split& split, const Statistic& statistic)
{
    struct Bar {
        std::vector<std::pair<std::string, std::int64_t>> tops;
        std::int64_t otherSum = 0;
        std::int64_t unknownSum = 0;
    };
    std::vector<Bar> bars;
    std::size_t rankCount = 0;
    bool hasOther = false;
    bool hasUnknown = false;
    // The number of rank series depends on all bars, so a first pass collects them and a second
    // writes the segments. `bars` runs parallel to `barKeys`.
    for (const std::string& key : barKeys) {
        const SplitSummary::Cells& barCells = cellsOf(cells, key);
        std::vector<std::pair<std::string, std::int64_t>> values = ranked(barCells);
        Bar bar;
        // Must come before the list is cut: counts of 9, 7, 5, 4, 3 and 2 keep the first four and
        // leave 5 for the other series.
        for (std::size_t index = topCount; index < values.size(); ++index) {
            bar.otherSum += values[index].second;
        }
        values.resize(std::min(values.size(), topCount));
        bar.tops = std::move(values);
        bar.unknownSum = cellOf(barCells, std::nullopt);
        // The bar with the most values decides: bars with two and three values give three rank
        // series.
        rankCount = std::max(rankCount, bar.tops.size());
        hasOther = hasOther || bar.otherSum > 0;
        hasUnknown = hasUnknown || bar.unknownSum > 0;
        bars.push_back(std::move(bar));
    }

    Result result;
    for (std::size_t rank = 0; rank < rankCount; ++rank) {
        const int n = static_cast<int>(rank);
        result.series.push_back(Series{SplitSummary::rankKey(n), Kind::named(n), SplitSummary::rankLabel(n), 0});
    }
    if (hasOther) {
        result.series.push_back(Series{SplitSummary::otherKey, Kind::other(), split.otherLabel, 0});
    }
    if (hasUnknown) {
        result.series.push_back(Series{SplitSummary::unknownKey, Kind::unknown(), split.unknownLabel, 0});
    }

    for (std::size_t index = 0; index < barKeys.size(); ++index) {
        const Bar& bar = bars[index];
        std::vector<Segment>& segments = result.segments[barKeys[index]];
        segments.clear();
        for (std::size_t rank = 0; rank < rankCount; ++rank) {
            const Series& series = result.series[rank];
            if (rank < bar.tops.size()) {
                const auto& [value, count] = bar.tops[rank];
                // The series is just a rank, so the segment carries the split value and its label
                // for this bar.
                segments.push_back(Segment{
                    series.id, series.kind, value, segmentLabel(value, split, barKeys[index], statistic), count});
            } else {
                // A bar with fewer values still fills the rank with an empty segment, so that
                // later segments stay at their series' position.
                segments.push_back(Segment{series.id, series.kind, std::nullopt, series.label, 0});
            }
        }
        // Behind the ranks come at most the other and the unknown series, so whatever is not other
        // here is unknown.
        for (std::size_t extra = rankCount; extra < result.series.size(); ++extra) {
            const Series& series = result.series[extra];
            const bool other = series.kind.kind == Kind::Case::other;
            segments.push_back(
                Segment{series.id, series.kind, std::nullopt, series.label, other ? bar.otherSum : bar.unknownSum});
        }
    }
    addTotals(result);
    return result;
}

Result ordered(const std::vector<std::string>& barKeys, const BarCells& cells, const Split& split)
{
    // Summed over all bars first, because a step becomes a series when at least one bar has items
    // in it.
    std::map<std::optional<std::string>, std::int64_t> totals;
    for (const auto& [bar, barCells] : cells) {
        for (const auto& [value, count] : barCells) {
            totals[value] += count;
        }
    }
    const std::vector<std::string>& fixed = split.dimension.ordering.fixedKeys();
    const int steps = static_cast<int>(fixed.size());

    Result result;
    std::set<std::string> listed;
    for (std::size_t position = 0; position < fixed.size(); ++position) {
        // The step is the position in the fixed list, not among the series shown: with steps a, b
        // and c and no items in b, c keeps step 2 of 3. The insert keeps a key that the list
        // repeats from becoming two series.
        if (cellOf(totals, fixed[position]) > 0 && listed.insert(fixed[position]).second) {
            result.series.push_back(Series{fixed[position], Kind::ordered(static_cast<int>(position), steps),
                split.labels.keyLabel(fixed[position]), 0});
        }
    }
    // Values outside the fixed list follow in byte order and share its last step.
    for (const auto& [value, total] : totals) {
        if (value && total > 0 && !listed.contains(*value)) {
            result.series.push_back(Series{*value, Kind::ordered(steps - 1, steps), split.labels.keyLabel(*value), 0});
        }
    }
    if (cellOf(totals, std::nullopt) > 0) {
        result.series.push_back(Series{SplitSummary::unknownKey, Kind::unknown(), split.unknownLabel, 0});
    }

    for (const std::string& bar : barKeys) {
        const SplitSummary::Cells& barCells = cellsOf(cells, bar);
        std::vector<Segment>& segments = result.segments[bar];
        segments.clear();
        for (const Series& series : result.series) {
            const bool unknown = series.kind.kind == Kind::Case::unknown;
            // Here the series id is the split value itself, so it finds the cell directly; the
            // unknown series looks up the absent value instead.
            const std::optional<std::string> value = unknown ? std::nullopt : std::optional(series.id);
            segments.push_back(Segment{series.id, series.kind, value, series.label, cellOf(barCells, value)});
        }
    }
    addTotals(result);
    return result;
}

// The share is of all items, including those without a split value, but such items never win
// against a named value: 3 of A, 1 of B and 4 without a value give A with 3 / 8 = 0.375.
std::optional<SplitSummary::Mostly> mostlyOfBar(
    const SplitSummary::Cells& cells, const Split& split, std::string_view barKey, const Statistic& statistic)
{
    std::int64_t total = 0;
    for (const auto& [value, count] : cells) {
        total += count;
    }
    if (total < 1) {
        return std::nullopt;
    }
    const auto values = ranked(cells);
    // There are items but none has a split value, so the unknown label stands for the whole bar.
    if (values.empty()) {
        return SplitSummary::Mostly{std::nullopt, split.unknownLabel, total, 1.0};
    }
    const auto& [value, count] = values.front();
    return SplitSummary::Mostly{value, segmentLabel(value, split, barKey, statistic), count,
        static_cast<double>(count) / static_cast<double>(total)};
}

} // namespace corvel::SplitSeriesRules
