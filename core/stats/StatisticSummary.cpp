/*
 * Turns group counts into the rows a chart and its list show. The constructor passes the counts
 * through `foldTails`, splits off the unknown items and ranks the rest, then takes one of three
 * paths: pie, another chart ranked by count, or another chart along an axis. Smaller keys are
 * summed into one "other" row, and on a time axis the chart alone gets zero rows for the gaps.
 */
#include "stats/StatisticSummary.h"

#include <algorithm>

#include "stats/DecimalText.h"

namespace corvel {

namespace {

std::int64_t integerValue(const GroupCount& count)
{
    return static_cast<std::int64_t>(count.value);
}

SummaryRow makeRow(std::string key, std::int64_t value, const Statistic& statistic, std::int64_t total)
{
    // The label is made before the key is moved into the row. A total below 1 gives share 0, which
    // the gap rows rely on by passing 0; 3 of 12 gives 0.25.
    std::string label = StatisticSummary::rowLabel(key, statistic);
    const double share = total >= 1 ? static_cast<double>(value) / static_cast<double>(total) : 0;
    return SummaryRow{std::move(key), std::move(label), value, share};
}

std::vector<SummaryRow> rowsOf(const std::vector<GroupCount>& counts, const Statistic& statistic, std::int64_t total)
{
    std::vector<SummaryRow> rows;
    rows.reserve(counts.size());
    for (const GroupCount& count : counts) {
        rows.push_back(makeRow(count.key, integerValue(count), statistic, total));
    }
    return rows;
}

// The smaller keys go last, after the axis tails, which are always shown on their own.
std::vector<SummaryRow> limitedRows(
    const std::vector<GroupCount>& ranked, int limit, const Statistic& statistic, std::int64_t total)
{
    std::vector<GroupCount> tails;
    std::vector<GroupCount> body;
    for (const GroupCount& count : ranked) {
        (AxisTails::isTail(count.key) ? tails : body).push_back(count);
    }
    // Tails use up part of the limit: a limit of 10 with 2 tails leaves 8 body rows. The
    // subtraction is signed, so more tails than the limit give 0 instead of wrapping to a huge
    // count.
    const auto keep = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(limit) - static_cast<std::ptrdiff_t>(tails.size())));
    std::vector<SummaryRow> folded = StatisticSummary::fold(body, keep, statistic, total);
    std::optional<SummaryRow> other;
    // `fold` puts the other row last, so checking the back is enough to find it.
    if (!folded.empty() && folded.back().isOther()) {
        other = std::move(folded.back());
        folded.pop_back();
    }
    for (const SummaryRow& row : rowsOf(tails, statistic, total)) {
        folded.push_back(row);
    }
    if (other) {
        folded.push_back(std::move(*other));
    }
    return folded;
}

void fillYears(std::vector<SummaryRow>& rows, const Statistic& statistic)
{
    std::vector<std::int64_t> years;
    for (const SummaryRow& row : rows) {
        if (const auto year = DecimalText::integer(row.key)) {
            years.push_back(*year);
        }
    }
    if (years.empty()) {
        return;
    }
    // The range comes from the numeric keys alone: 2019 and 2022 add 2020 and 2021 with count 0.
    const auto [smallest, largest] = std::minmax_element(years.begin(), years.end());
    const std::int64_t from = *smallest;
    const std::int64_t to = *largest;
    for (std::int64_t year = from; year <= to; ++year) {
        if (std::find(years.begin(), years.end(), year) == years.end()) {
            rows.push_back(makeRow(DecimalText::format(year), 0, statistic, 0));
        }
    }
    // A key that is not a number sorts as 0, so the earlier row comes ahead of the years.
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
        return DecimalText::integer(a.key).value_or(0) < DecimalText::integer(b.key).value_or(0);
    });
}

// Rebuilds the rows from the span, both end months included. Rows outside it are dropped, except
// the earlier row, which goes first.
std::vector<SummaryRow> fillMonths(
    const std::vector<SummaryRow>& rows, std::pair<Month, Month> span, const Statistic& statistic)
{
    std::vector<SummaryRow> result;
    for (const SummaryRow& row : rows) {
        if (row.key == AxisTails::earlier) {
            result.push_back(row);
        }
    }
    for (Month month = span.first; month <= span.second; month = month.advanced(1)) {
        const std::string key = month.description();
        const auto found = std::find_if(rows.begin(), rows.end(), [&key](const SummaryRow& r) { return r.key == key; });
        result.push_back(found != rows.end() ? *found : makeRow(key, 0, statistic, 0));
    }
    return result;
}

} // namespace

std::string StatisticSummary::rowLabel(std::string_view key, const Statistic& statistic)
{
    if (key == AxisTails::other) {
        return std::string(otherLabel);
    }
    if (key == AxisTails::earlier) {
        return "Earlier";
    }
    if (key == AxisTails::longer) {
        return "Longer";
    }
    if (key == AxisTails::shorter) {
        return "Shorter";
    }
    return statistic.keyLabel(key);
}

// Keeps the first rows as given, so callers pass them largest first. Counts 5, 3, 2, 1 with `keep`
// 2 give 5, 3 and an other row of 3; when nothing is left over, no other row is added.
std::vector<SummaryRow> StatisticSummary::fold(
    const std::vector<GroupCount>& rows, std::size_t keep, const Statistic& statistic, std::int64_t total)
{
    if (keep >= rows.size()) {
        return rowsOf(rows, statistic, total);
    }
    std::vector<SummaryRow> result
        = rowsOf(std::vector<GroupCount>(rows.begin(), rows.begin() + keep), statistic, total);
    std::int64_t rest = 0;
    for (auto it = rows.begin() + static_cast<std::ptrdiff_t>(keep); it != rows.end(); ++it) {
        rest += integerValue(*it);
    }
    result.push_back(makeRow(std::string(AxisTails::other), rest, statistic, total));
    return result;
}

StatisticSummary::StatisticSummary(const std::vector<GroupCount>& counts, const Statistic& statistic, ChartStyle style,
    const std::optional<Timeline>& timeline)
{
    std::vector<GroupCount> keyed;
    for (const GroupCount& count : foldTails(counts, statistic, timeline)) {
        if (count.isUnknown) {
            // Unknown items stay out of `total`, so shares are of the items that have a key.
            unknown += integerValue(count);
        } else {
            total += integerValue(count);
            keyed.push_back(count);
        }
    }
    // `keyed` keeps the incoming order for the axis chart, and the stable sort leaves equal counts
    // in that order too.
    std::vector<GroupCount> ranked = keyed;
    std::stable_sort(
        ranked.begin(), ranked.end(), [](const GroupCount& a, const GroupCount& b) { return a.value > b.value; });
    const std::optional<int>& topN = statistic.dimension.topN;
    const int limit = topN && *topN < chartRowLimit ? *topN : chartRowLimit;
    const bool countOrdered = statistic.dimension.ordering.kind() == Dimension::Ordering::Kind::countDescending;

    if (style == ChartStyle::pie) {
        chartRows = fold(ranked, static_cast<std::size_t>(std::max(limit, 0)), statistic, total);
        listRows = countOrdered ? chartRows : limitedRows(ranked, limit, statistic, total);
        return;
    }
    if (countOrdered) {
        // Without a `topN` all keys keep their own rows, as `chartRowLimit` is not applied on this
        // path.
        const std::size_t keep = topN ? static_cast<std::size_t>(std::max(*topN, 0)) : ranked.size();
        chartRows = fold(ranked, keep, statistic, total);
        listRows = chartRows;
        return;
    }
    // The list is ranked and limited, while the chart shows all keys in their incoming order.
    listRows = limitedRows(ranked, limit, statistic, total);
    chartRows = rowsOf(keyed, statistic, total);
    if (!statistic.fillsYearGaps) {
        return;
    }
    // A span means the keys are months; without one they are read as years.
    if (timeline && timeline->span) {
        chartRows = fillMonths(chartRows, *timeline->span, statistic);
    } else {
        fillYears(chartRows, statistic);
    }
}

} // namespace corvel
