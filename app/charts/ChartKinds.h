#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "charts/ChartInput.h"
#include "charts/ChartPainter.h"
#include "stats/ChartStyle.h"
#include "stats/Statistic.h"

namespace corvel {

/// One way of drawing a statistic: its style, whether it draws a statistic, and the painter it
/// makes for an input. Whoever draws a chart finds the kind for the style in force, asks it whether
/// it supports the statistic, and only then fills the input and asks for a painter.
class ChartKind {
public:
    explicit ChartKind(ChartStyle style) : m_style(style) { }
    virtual ~ChartKind() = default;

    ChartStyle style() const { return m_style; }
    virtual bool supports(const Statistic& statistic) const;
    virtual std::unique_ptr<ChartPainter> painter(ChartInput input) const = 0;

private:
    ChartStyle m_style;
};

/// The donut.
class PieChartKind final : public ChartKind {
public:
    PieChartKind() : ChartKind(ChartStyle::pie) { }
    std::unique_ptr<ChartPainter> painter(ChartInput input) const override;
};

/// Bars; the focal-lengths statistic gets its logarithmic chart.
class BarChartKind final : public ChartKind {
public:
    BarChartKind() : ChartKind(ChartStyle::bar) { }
    std::unique_ptr<ChartPainter> painter(ChartInput input) const override;
};

/// The over-time grid; without an over-time table an empty chart that takes no hover.
class OverTimeChartKind final : public ChartKind {
public:
    OverTimeChartKind() : ChartKind(ChartStyle::overTime) { }
    bool supports(const Statistic& statistic) const override;
    std::unique_ptr<ChartPainter> painter(ChartInput input) const override;
};

/// The three kinds, made once: pie, bar, over time.
const std::vector<std::unique_ptr<ChartKind>>& chartKinds();

/// The kind drawing `style`; none when no kind does.
const ChartKind* chartKindFor(ChartStyle style);

} // namespace corvel
