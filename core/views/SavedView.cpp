/*
 * Builds saved views and puts them into words. Names go through one normalising step, which the
 * matching key builds on, so whatever compares or stores names shares the same rule. The
 * descriptive texts look up statistic and split ids, word the range with the help of the month
 * histogram, and join the parts that are present with a middle dot. The suggested name must fit
 * the name limit and so tries several forms; the kept text has no limit.
 */
#include "views/SavedView.h"

#include <utility>
#include <vector>

#include "stats/Split.h"
#include "stats/Statistic.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {
namespace {

// The months the stored "YYYY-MM" form holds: January of year 0 to December of year 9999.
constexpr Month firstStorable{0};
// Months count from January of year 0, so December 9999 is 119999.
constexpr Month lastStorable{9999 * 12 + 11};

std::string joined(const std::vector<std::optional<std::string>>& parts)
{
    std::string text;
    for (const std::optional<std::string>& part : parts) {
        if (!part) {
            continue;
        }
        if (!text.empty()) {
            text += " · ";
        }
        text += *part;
    }
    return text;
}

// An unknown id is shown as it stands, so a title is there in any case; `splitName` gives nothing
// instead.
std::string statisticTitle(const std::string& id)
{
    const Statistic* statistic = Statistic::byId(id);
    return statistic == nullptr ? id : statistic->title;
}

std::optional<std::string> splitName(const std::optional<std::string>& id)
{
    if (!id) {
        return std::nullopt;
    }
    const std::optional<Split> split = Split::byId(*id);
    return split ? std::optional<std::string>(split->name) : std::nullopt;
}

std::string chartWord(ChartStyle style)
{
    switch (style) {
    case ChartStyle::pie:
        return "Pie";
    case ChartStyle::bar:
        return "Bars";
    case ChartStyle::overTime:
        return "Over time";
    }
    return {};
}

// Takes the first key, and so relies on `counts` being kept in month order.
std::optional<Month> earliestCounted(const MonthHistogram& histogram)
{
    if (histogram.counts.empty()) {
        return std::nullopt;
    }
    return histogram.counts.begin()->first;
}

bool storable(const std::optional<Month>& month)
{
    return !month || (*month >= firstStorable && *month <= lastStorable);
}

} // namespace

SavedView SavedView::make(std::string name, std::string statistic, std::optional<ChartStyle> chartKind,
    std::optional<std::string> split, std::optional<DateRange> range, std::optional<std::string> lens)
{
    if (statistic != lensStatistic) {
        lens.reset();
    }
    return SavedView{std::move(name), std::move(statistic), chartKind, std::move(split), range, std::move(lens)};
}

std::string SavedView::normalizedName(std::string_view name)
{
    // The first trim keeps leading space from using up the limit. The second is needed because the
    // cut can end on a space: 39 letters, a space and another word are cut to 40 characters and
    // trimmed to 39.
    return UnicodeText::trimmed(UnicodeText::leadingCharacters(UnicodeText::trimmed(name), nameLimit));
}

std::string SavedView::matchingKey(std::string_view name)
{
    // Names are cut before they are compared, so two long names that share their first 40
    // characters match.
    return UnicodeText::lower(normalizedName(name));
}

std::string SavedView::rangeText(const DateRange& range, const MonthHistogram& histogram)
{
    const std::optional<Month> start = range.first ? range.first : earliestCounted(histogram);
    const std::optional<Month> end = range.last ? range.last : histogram.end;
    if (!start && !end) {
        return "All time";
    }
    if (!start) {
        return "to " + end->shortLabel();
    }
    if (!end) {
        return "from " + start->shortLabel();
    }
    // Whole years are named by year alone, also when an end came from the histogram: an open start
    // whose earliest counted month is January 2019, with a last month of December 2020, gives
    // "2019 – 2020".
    if (start->monthNumber() == 1 && end->monthNumber() == 12) {
        const std::string first = std::to_string(start->year());
        return start->year() == end->year() ? first : first + " – " + std::to_string(end->year());
    }
    if (*start == *end) {
        return start->shortLabel();
    }
    return start->shortLabel() + " – " + end->shortLabel();
}

std::string SavedView::suggestedName(const MonthHistogram& histogram) const
{
    const std::string title = statisticTitle(statistic);
    const std::optional<std::string> splitWords = splitName(split);
    const std::string plainHead = title + (chartKind == ChartStyle::overTime ? " over time" : "");
    const std::string head = splitWords ? title + " by " + *splitWords : plainHead;
    const std::optional<std::string> rangeWords
        = range ? std::optional<std::string>(rangeText(*range, histogram)) : std::nullopt;
    // Tried in order: everything, then without the range, then without the split. A 20-character
    // title with a 15-character split makes a head of 39; an 11-character range with its separator
    // would make 53, so with no lens the second form is taken.
    const std::vector<std::string> candidates{
        joined({head, lens, rangeWords}), joined({head, lens}), joined({plainHead, lens})};
    for (const std::string& candidate : candidates) {
        if (UnicodeText::characterCount(candidate) <= nameLimit) {
            return normalizedName(candidate);
        }
    }
    // Even the last form was too long, so it is cut to the limit.
    return normalizedName(candidates.back());
}

std::string SavedView::keptText(const MonthHistogram& histogram) const
{
    std::optional<std::string> look;
    // A split takes the place of the chart word. If its id is unknown, neither is shown.
    if (split) {
        const std::optional<std::string> splitWords = splitName(split);
        look = splitWords ? std::optional<std::string>("split by " + *splitWords) : std::nullopt;
    } else if (chartKind) {
        look = chartWord(*chartKind);
    }
    return joined({statisticTitle(statistic), look, lens, range ? rangeText(*range, histogram) : "All time"});
}

bool SavedView::isStorable() const
{
    // An open end has no month to write and counts as storable.
    return !range || (storable(range->first) && storable(range->last));
}

bool SavedView::sameState(const SavedView& other) const
{
    // The fields are listed by hand, so a new one must be added here, while `operator==` picks it
    // up by itself.
    return statistic == other.statistic && chartKind == other.chartKind && split == other.split && range == other.range
           && lens == other.lens;
}

} // namespace corvel
