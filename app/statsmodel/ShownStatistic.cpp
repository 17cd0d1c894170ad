/*
 * Gathers everything drawn for the selected statistic into one value and caches it for one model
 * and accent. A model change in one of shownFields, or a new accent, drops the cached value and
 * signals changed; the next read of value() builds it again from the model.
 */
#include "statsmodel/ShownStatistic.h"

namespace corvel {

ShownStatistic ShownStatistic::of(const StatisticsModel& model, const AccentColors& accent)
{
    const Statistic& selected = model.selected();
    ShownStatistic shown{selected, model.drawnChartStyle(selected), model.summary(selected),
        model.splitSummary(selected), model.overTimeSummary(selected),
        ChartPalette(accent, model.shownStatistic(selected), model.brandOrder(), model.lensBrands()), {}, {}, {}, {}};
    // Without a summary both colour maps stay empty, while the split colours below are still
    // worked out.
    if (shown.summary) {
        shown.listColors = shown.palette.rowColors(shown.summary->summary.listRows, shown.style);
        shown.chartColors = shown.palette.rowColors(shown.summary->summary.chartRows, shown.style);
    }
    shown.splitColors = shown.palette.splitColors(shown.split);
    shown.splitTextColors = shown.palette.splitTextColors(shown.split);
    return shown;
}

ShownStatisticCache::ShownStatisticCache(const StatisticsModel& model, AccentColors accent, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_accent(accent)
{
    connect(&model, &StatisticsModel::changed, this, [this](StatisticsModel::Fields fields, bool animated) {
        if (fields & StatisticsModel::shownFields) {
            invalidate(animated);
        }
    });
}

const ShownStatistic& ShownStatisticCache::value() const
{
    if (!m_value) {
        m_value = ShownStatistic::of(m_model, m_accent);
    }
    return *m_value;
}

void ShownStatisticCache::setAccent(const AccentColors& accent)
{
    if (accent == m_accent) {
        return;
    }
    m_accent = accent;
    invalidate(false);
}

void ShownStatisticCache::invalidate(bool animated)
{
    // Dropped before the signal, so that a slot reading value() gets the new state; references
    // handed out earlier end here.
    m_value.reset();
    emit changed(animated);
}

} // namespace corvel
