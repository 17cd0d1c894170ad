#include "views/ShareCard.h"

#include <algorithm>

#include "stats/NumberText.h"

namespace corvel {
namespace {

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
    , rows(input.rows)
    , chartRows(input.chartRows)
    , total(input.total)
    , layout(
          input.statistic.fillsYearGaps || input.style == ChartStyle::overTime ? Layout::tallPanel : Layout::standard)
{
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

std::optional<ShareCard::MonthSpan> ShareCard::monthSpan(
    const std::optional<DateRange>& range, const MonthHistogram& histogram)
{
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
    return first.year() == last.year() ? firstYear : firstYear + " – " + std::to_string(last.year());
}

} // namespace corvel
