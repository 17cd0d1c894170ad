#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

#include "stats/ChartStyle.h"
#include "stats/Statistic.h"

namespace corvel {

/// The chart kinds a statistic offers, as one outlined row of segments ("Pie", "Bars", "Over
/// time"); the chosen one is inverted. With a split on, only "Bars" can be pressed. Pressing a
/// segment, the chosen one too, picks its kind. Assistive technology finds a "Chart kind" group
/// whose segments are buttons, the chosen one checked.
class ChartSwitch : public QWidget {
    Q_OBJECT

public:
    static constexpr int segmentPadding = 16;

    explicit ChartSwitch(std::function<void(ChartStyle)> pick, QWidget* parent = nullptr);

    /// Shows the kinds `statistic` offers, `style` chosen.
    void setChoices(const Statistic& statistic, ChartStyle style, bool splitOn);

    /// The label of a kind's segment.
    static QString title(ChartStyle style);
    /// Whether a kind's segment can be pressed.
    static bool isEnabled(const Statistic& statistic, ChartStyle style, bool splitOn);

    const std::vector<QAbstractButton*>& segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(ChartStyle)> m_pick;
    std::vector<ChartStyle> m_styles;
    std::vector<QAbstractButton*> m_segments;
};

} // namespace corvel
