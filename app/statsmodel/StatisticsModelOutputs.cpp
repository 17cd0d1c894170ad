// What the statistics screen, the menu and the share card draw, computed from the counts on hand.
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// A split statistic is drawn as bars whatever style is stored for it. The stored style is left
// alone and shows again once the split is gone.
ChartStyle StatisticsModel::chartStyle(const Statistic& statistic) const
{
    return split(statistic) ? ChartStyle::bar : storedChartStyle(statistic);
}

// The table has to be counted by the same dimension as the groups on hand. If a recount moves the
// groups from years to months while the table still holds years, the two don't belong together and
// this is false until they match again.
bool StatisticsModel::overTimeReady(const Statistic& statistic) const
{
    const auto table = m_counts.overTimeCounted().find(statistic.id);
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    return chartStyle(statistic) == ChartStyle::overTime && table != m_counts.overTimeCounted().end()
           && countedBy != m_counts.countedBy().end() && table->second.dimension == countedBy->second;
}

// While an over-time table is still missing, the chart keeps the style drawn before over time was
// chosen, or bars if none was noted. Callers that draw should use this and not chartStyle(), which
// may name a style whose counts aren't there yet.
ChartStyle StatisticsModel::drawnChartStyle(const Statistic& statistic) const
{
    const ChartStyle style = chartStyle(statistic);
    if (style != ChartStyle::overTime || overTimeReady(statistic)) {
        return style;
    }
    const auto before = m_drawnBeforeOverTime.find(statistic.id);
    return before == m_drawnBeforeOverTime.end() ? ChartStyle::bar : before->second;
}

Statistic StatisticsModel::shownStatistic(const Statistic& statistic) const
{
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    if (statistic.fillsYearGaps && countedBy != m_counts.countedBy().end()
        && countedBy->second == Dimension::month().id) {
        return statistic.byMonth();
    }
    return statistic;
}

// Gives an axis only to a statistic that fills year gaps, with a date range set and a histogram
// that has a start. By years the timeline carries just that start; by months it also carries the
// bounds of the range.
std::optional<StatisticSummary::Timeline> StatisticsModel::yearAxisSpan(const Statistic& statistic, bool byMonth) const
{
    if (!statistic.fillsYearGaps || !m_counts.filters().dateRange || !m_counts.histogram().start) {
        return std::nullopt;
    }
    StatisticSummary::Timeline timeline{*m_counts.histogram().start, std::nullopt};
    if (byMonth) {
        timeline.span = m_counts.filters().dateRange->bounds(m_counts.histogram());
    }
    return timeline;
}

// An empty result means the statistic hasn't been counted; a counted one with no groups still gets
// a summary.
std::optional<StatisticsModel::Summary> StatisticsModel::summary(const Statistic& statistic) const
{
    const auto groups = m_counts.groups().find(statistic.id);
    if (groups == m_counts.groups().end()) {
        return std::nullopt;
    }
    const Statistic shown = shownStatistic(statistic);
    const bool byMonth = shown.dimension.id == Dimension::month().id;
    // Month counts keep the month dimension. Otherwise the dimension is the one the statistic is
    // counted by under the present lens, so the labels fit the keys in the groups.
    const Statistic counted
        = byMonth ? shown : shown.replacingDimension(shown.countedDimension(m_counts.filters().lens));
    StatisticSummary built(groups->second, counted, drawnChartStyle(statistic), yearAxisSpan(statistic, byMonth));
    return Summary{counted, std::move(built)};
}

// Two things must agree before a split is drawn: the counted split is the one now chosen, and its
// dimension is the one the groups were counted by. After either changes there is no split summary
// until a matching count lands, and the caller can still draw summary().
std::optional<SplitSummary> StatisticsModel::splitSummary(const Statistic& statistic) const
{
    const std::optional<Split> chosen = split(statistic);
    const auto entry = m_counts.splitCounted().find(statistic.id);
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    if (!chosen || entry == m_counts.splitCounted().end() || entry->second.split != chosen->dimension.id
        || countedBy == m_counts.countedBy().end() || countedBy->second != entry->second.dimension) {
        return std::nullopt;
    }
    const std::optional<Summary> shown = summary(statistic);
    if (!shown) {
        return std::nullopt;
    }
    return SplitSummary(shown->counted, shown->summary, entry->second.counts, entry->second.order, *chosen);
}

std::optional<OverTimeSummary> StatisticsModel::overTimeSummary(const Statistic& statistic) const
{
    if (!overTimeReady(statistic)) {
        return std::nullopt;
    }
    // The lookup can't throw, because overTimeReady() has just found this entry.
    const OverTimeCounted& table = m_counts.overTimeCounted().at(statistic.id);
    const std::optional<Summary> shown = summary(statistic);
    if (!shown) {
        return std::nullopt;
    }
    // The time axis follows the table's own time unit, which is separate from the dimension of the
    // statistic. A table by month gets the month form of the years statistic and a month span.
    const bool byMonth = table.time == Dimension::month().id;
    const Statistic& years = StatisticsCounting::yearsStatistic();
    const Statistic time = byMonth ? years.byMonth() : years;
    const StatisticSummary timeSummary(table.years, time, ChartStyle::bar, yearAxisSpan(years, byMonth));
    return OverTimeSummary(shown->summary, timeSummary, table.counts);
}

std::optional<ShareCard> StatisticsModel::shareCard() const
{
    const std::optional<Summary> shown = summary(m_selected);
    if (!shown || shown->summary.total < 1) {
        return std::nullopt;
    }
    // Taken from the counted summary and not from the stored choice, so the card names a split
    // only when its counts are on hand.
    const std::optional<SplitSummary> split = splitSummary(m_selected);
    ShareCard::Input input;
    input.statistic = shownStatistic(m_selected);
    input.rows = shown->summary.listRows;
    input.chartRows = shown->summary.chartRows;
    input.total = shown->summary.total;
    input.span = ShareCard::monthSpan(m_counts.countedRange(), m_counts.histogram());
    input.hasCountedRange = m_counts.countedRange().has_value();
    input.isSample = m_isSample;
    input.isPartial = m_isPartial;
    // The lens goes on the card only for a statistic that it narrows; for the others the counts
    // don't depend on it.
    input.lens = m_selected.traits.narrowsByLens ? m_counts.filters().lens : std::nullopt;
    input.split = split ? std::optional<Split>(split->split) : std::nullopt;
    input.style = drawnChartStyle(m_selected);
    return ShareCard(input);
}

// Has a value only while a date range is set and undated items exist. With a range and 12 undated
// items it gives 12; with no range, or with 0 undated, it gives nothing.
std::optional<std::int64_t> StatisticsModel::undatedOutsideRange() const
{
    if (!m_counts.filters().dateRange || m_counts.histogram().undated <= 0) {
        return std::nullopt;
    }
    return m_counts.histogram().undated;
}

} // namespace corvel
