#pragma once

#include <QWidget>

#include <functional>

#include "stats/Statistic.h"

namespace corvel {

class ShownStatisticCache;
class StatisticList;
class StatisticsModel;
struct ShownStatistic;

/// The lower part of the statistics screen once its statistic is counted: the ranked list, 430 px
/// wide, and beside it the chart panel, which takes the rest. Made for one statistic: a new
/// statistic gets a new row, so the list's scroll position starts afresh.
class MainRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int listWidth = 430;
    static constexpr int spacing = 32;

    struct Inputs {
        /// Opens the share sheet; the chart panel offers it only while `canShare`.
        std::function<void()> share;
        /// Adds iCloud camera details; empty while that is not offered.
        std::function<void()> addICloudDetails;
        bool scrolls = true;
        bool listAtEnd = false;
    };

    MainRow(StatisticsModel& model, const ShownStatisticCache& shown, Inputs inputs, QWidget* parent = nullptr);

    /// The statistic the row was made for.
    const Statistic& statistic() const { return m_statistic; }
    StatisticList& list() const { return *m_list; }
    QWidget& chartPanel() const { return *m_chartPanel; }

    void setAddICloudDetails(std::function<void()> add);

    /// Whether the shown statistic can be shared: it is counted, with a total of at least 1.
    static bool canShare(const ShownStatistic& shown);

private:
    /// The chart panel's place, beside the list.
    QWidget* makeChartPanel();

    StatisticsModel& m_model;
    const ShownStatisticCache& m_shown;
    Statistic m_statistic;
    Inputs m_inputs;
    StatisticList* m_list;
    QWidget* m_chartPanel;
};

} // namespace corvel
