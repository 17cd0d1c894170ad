#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "stats/ChartStyle.h"
#include "stats/Statistic.h"

namespace corvel {

class OutlinedButton;

/// The chart kinds a statistic offers, as one outlined row of segments ("Pie", "Bars", "Over
/// time"); the chosen one is inverted. With a split on, only "Bars" can be pressed. Pressing a
/// segment, the chosen one too, picks its kind.
class ChartSwitch : public QWidget {
    Q_OBJECT

public:
    explicit ChartSwitch(std::function<void(ChartStyle)> pick, QWidget* parent = nullptr);

    /// Shows the kinds `statistic` offers, `style` chosen.
    void setChoices(const Statistic& statistic, ChartStyle style, bool splitOn);

    /// The label of a kind's segment.
    static QString title(ChartStyle style);
    /// Whether a kind's segment can be pressed.
    static bool isEnabled(const Statistic& statistic, ChartStyle style, bool splitOn);

    const std::vector<OutlinedButton*>& segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(ChartStyle)> m_pick;
    std::vector<ChartStyle> m_styles;
    std::vector<OutlinedButton*> m_segments;
};

} // namespace corvel
