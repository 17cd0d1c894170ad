#pragma once

#include <QColor>
#include <QObject>

#include <map>
#include <optional>
#include <string>

#include "appearance/AccentColors.h"
#include "charts/ChartPalette.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

/// What the statistics screen shows of its model's selected statistic, worked out in one place and
/// read by every view that draws it: the list, the chart, the legends and the share card.
struct ShownStatistic {
    Statistic selected;
    /// The chart kind that is drawn now.
    ChartStyle style = ChartStyle::bar;
    /// Absent until the statistic's counts are on hand.
    std::optional<StatisticsModel::Summary> summary;
    std::optional<SplitSummary> split;
    std::optional<OverTimeSummary> overTime;
    ChartPalette palette;
    /// The colour of every key of the list's rows and of the chart's rows.
    std::map<std::string, QColor> listColors;
    std::map<std::string, QColor> chartColors;
    /// The fill of every split series, and the colour of text on it.
    std::map<std::string, QColor> splitColors;
    std::map<std::string, QColor> splitTextColors;

    static ShownStatistic of(const StatisticsModel& model, const AccentColors& accent);
};

/// The `ShownStatistic` of one model in one accent, worked out again only when first read after the
/// model's shown state or the accent changed, so that each change costs one summary however many
/// views read it. Signals each change once, after the model's own signals, saying whether the
/// model's change was animated.
class ShownStatisticCache : public QObject {
    Q_OBJECT

public:
    ShownStatisticCache(const StatisticsModel& model, AccentColors accent, QObject* parent = nullptr);

    const ShownStatistic& value() const;
    const AccentColors& accent() const { return m_accent; }
    void setAccent(const AccentColors& accent);

signals:
    void changed(bool animated);

private:
    void invalidate(bool animated);

    const StatisticsModel& m_model;
    AccentColors m_accent;
    mutable std::optional<ShownStatistic> m_value;
};

} // namespace corvel
