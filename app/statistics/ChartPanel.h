#pragma once

#include <QWidget>

#include <functional>

#include "charts/ChartInput.h"

class QLabel;
class QStackedLayout;

namespace corvel {

class ChartEmptyState;
class ChartReadout;
class ChartSwitch;
class ChartView;
class ShareImageButton;
class ShownStatisticCache;
class SplitLegend;
class SplitPicker;
class StatisticsModel;
struct ShownStatistic;

/// The light card beside the ranked list that holds everything about the selected statistic's
/// chart: a header (what the pointer rests on, or a key or a crosshair; the split picker, the share
/// button and the chart switch), the split legend, the chart itself or why it is empty, and a footer
/// with the statistic's number and what a bar stands for. It keeps no state of its own: it shows
/// what the model and its shown statistic hold, and every choice goes back to the model.
class ChartPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 24;
    static constexpr int spacing = 12;

    /// `share` makes the share image and opens its sheet; it is offered while something is counted.
    ChartPanel(StatisticsModel& model, const ShownStatisticCache& shown, std::function<void()> share,
        QWidget* parent = nullptr);

    /// What the chart is drawn from, as the panel fills it for the model's selected statistic.
    static ChartInput chartInput(const StatisticsModel& model, const ShownStatistic& shown);
    /// The footer's caption of the chart drawn.
    static QString caption(const StatisticsModel& model, const ShownStatistic& shown);

    ChartReadout* readout() const { return m_readout; }
    SplitPicker* splitPicker() const { return m_splitPicker; }
    ShareImageButton* shareButton() const { return m_share; }
    ChartSwitch* chartSwitch() const { return m_switch; }
    SplitLegend* legend() const { return m_legend; }
    ChartView* chart() const { return m_chart; }
    ChartEmptyState* emptyState() const { return m_empty; }
    QLabel* number() const { return m_number; }
    QLabel* captionLabel() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLayout* makeHeader();
    QLayout* makeFooter();
    void rebuild(bool animated);
    void showChart(const ShownStatistic& shown, bool animated);
    void showHover();
    void writeHover(const ChartHover& hover);

    StatisticsModel& m_model;
    const ShownStatisticCache& m_shown;
    std::function<void()> m_shareAction;

    ChartReadout* m_readout;
    SplitPicker* m_splitPicker;
    ShareImageButton* m_share;
    ChartSwitch* m_switch;
    SplitLegend* m_legend;
    ChartView* m_chart;
    ChartEmptyState* m_empty;
    QStackedLayout* m_area;
    QLabel* m_number;
    QLabel* m_caption;
    /// The style of the chart drawn, while one is.
    ChartStyle m_drawnStyle = ChartStyle::bar;
};

} // namespace corvel
