/*
 * Turns the statistics screen's figures into the finished text and rows of one picture card. The
 * constructor does the work in one pass: it picks year rows or folded rows, notes which keys were
 * folded away, and joins the context line from the parts that apply. It doesn't call monthSpan(),
 * whose result has the type of Input::span; the constructor takes the span from its input and has
 * dateText() word it.
 */
#include "views/ShareCard.h"

#include <algorithm>
#include <iterator>

#include "stats/NumberText.h"
#include "stats/StatisticSummary.h"

namespace corvel {
namespace {

// A folded list keeps this many rows before its "Smaller items" row; a year list prints as many.
constexpr std::ptrdiff_t keptBeforeFold = 6;

// This is the earliest month only while counts runs in month order; months with a count of zero
// are passed over.
std::optional<Month> earliestWithPhotos(const MonthHistogram& histogram)
{
    const auto found = std::find_if(
        histogram.counts.begin(), histogram.counts.end(), [](const auto& entry) { return entry.second > 0; });
    if (found == histogram.counts.end()) {
        return std::nullopt;
    }
    return found->first;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += separator;
        }
        text += part;
    }
    return text;
}

} // namespace

ShareCard::ShareCard(const Input& input)
    : headline(input.statistic.headline)
    , lens(input.lens)
    , chartRows(input.chartRows)
    , total(input.total)
    , layout(
          input.statistic.fillsYearGaps || input.style == ChartStyle::overTime ? Layout::tallPanel : Layout::standard)
{
    if (input.statistic.fillsYearGaps) {
        rows = yearRows(input.rows);
    } else {
        rows = foldedRows(input.rows, input.total);
        // The test and the offset must match foldedRows(), or the keys would not be those behind
        // the folded row. With nine rows, six are kept and foldedKeys gets the last three. A year
        // list leaves foldedKeys empty even when years are dropped.
        if (input.rows.size() > printedRows) {
            for (auto row = input.rows.begin() + keptBeforeFold; row != input.rows.end(); ++row) {
                foldedKeys.push_back(row->key);
            }
        }
    }
    std::vector<std::string> parts;
    if (input.isSample) {
        parts.emplace_back("Sample library");
    }
    std::string photos = NumberText::count(input.total) + (input.total == 1 ? " photo" : " photos");
    if (input.isPartial) {
        photos += " so far";
    }
    parts.push_back(std::move(photos));
    if (input.span) {
        parts.push_back(dateText(*input.span, input.hasCountedRange));
    }
    if (input.split) {
        parts.push_back("Split by " + input.split->name);
    }
    if (input.style == ChartStyle::overTime) {
        parts.emplace_back("Over time");
    }
    context = joined(parts, " · ");
}

std::vector<SummaryRow> ShareCard::foldedRows(const std::vector<SummaryRow>& rows, std::int64_t total)
{
    // Seven rows fit as they are; with eight, the last two are summed, so that seven rows are
    // printed again.
    if (rows.size() <= printedRows) {
        return rows;
    }
    std::vector<SummaryRow> folded(rows.begin(), rows.begin() + keptBeforeFold);
    std::int64_t rest = 0;
    for (auto row = rows.begin() + keptBeforeFold; row != rows.end(); ++row) {
        rest += row->value;
    }
    // The share is taken of the whole total: a rest of 30 in 200 gives 0.15. A total of zero gives
    // 0 instead of a division by zero.
    const double share = total > 0 ? static_cast<double>(rest) / static_cast<double>(total) : 0.0;
    folded.push_back(SummaryRow{std::string(AxisTails::other), std::string(StatisticSummary::otherLabel), rest, share});
    return folded;
}

std::vector<SummaryRow> ShareCard::yearRows(const std::vector<SummaryRow>& rows)
{
    std::vector<SummaryRow> years;
    // The other row is removed before sorting, so it can't take one of the six places.
    std::copy_if(
        rows.begin(), rows.end(), std::back_inserter(years), [](const SummaryRow& row) { return !row.isOther(); });
    std::stable_sort(
        years.begin(), years.end(), [](const SummaryRow& a, const SummaryRow& b) { return a.value > b.value; });
    if (years.size() > static_cast<std::size_t>(keptBeforeFold)) {
        years.resize(static_cast<std::size_t>(keptBeforeFold));
    }
    return years;
}

std::optional<ShareCard::MonthSpan> ShareCard::monthSpan(
    const std::optional<DateRange>& range, const MonthHistogram& histogram)
{
    // Without photos there is no span, even when a range is given.
    const std::optional<Month> earliest = earliestWithPhotos(histogram);
    if (!earliest || !histogram.end) {
        return std::nullopt;
    }
    Month first = *earliest;
    if (range) {
        first = range->first.value_or(*earliest);
    } else if (histogram.start) {
        first = *histogram.start;
    }
    // The end is never before the start: a range that starts in June 2024 and is open at its end,
    // with a histogram ending in March 2024, gives June 2024 for both.
    const Month last = std::max(range && range->last ? *range->last : *histogram.end, first);
    return MonthSpan{first, last};
}

std::string ShareCard::dateText(const MonthSpan& span, bool hasCountedRange)
{
    const auto& [first, last] = span;
    if (hasCountedRange) {
        return first == last ? first.shortLabel() : first.shortLabel() + " – " + last.shortLabel();
    }
    const std::string firstYear = std::to_string(first.year());
    // Equal years print once, so a span within 2024 reads "2024" rather than "2024 – 2024".
    return first.year() == last.year() ? firstYear : firstYear + " – " + std::to_string(last.year());
}

} // namespace corvel
