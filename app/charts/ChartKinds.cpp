/*
 * Turns a chart style into a painter through a fixed list of kinds. The style alone settles the
 * pie painter, while the bar kind also looks at the statistic's dimension and the over-time kind
 * at whether the input carries a table. Each painter takes over the input by move.
 */
#include "charts/ChartKinds.h"

#include <algorithm>

#include "charts/BarChartPainter.h"
#include "charts/FocalLengthsPainter.h"
#include "charts/OverTimeChartPainter.h"
#include "charts/PieChartPainter.h"
#include "stats/Dimension.h"

namespace corvel {

namespace {

/// Draws nothing and leaves the hover as it is.
class EmptyChartPainter final : public ChartPainter {
public:
    using ChartPainter::ChartPainter;
    ChartHover hoverAt(QPointF) const override { return m_input.hover; }
    ChartHover hoverLeft() const override { return m_input.hover; }
    QString accessibleName() const override { return {}; }

protected:
    // The base class supplies an empty scene and no marks, so there is nothing to lay out.
    void arrange() override { }
};

} // namespace

bool ChartKind::supports(const Statistic& statistic) const
{
    return std::find(statistic.charts.begin(), statistic.charts.end(), m_style) != statistic.charts.end();
}

std::unique_ptr<ChartPainter> PieChartKind::painter(ChartInput input) const
{
    return std::make_unique<PieChartPainter>(std::move(input));
}

std::unique_ptr<ChartPainter> BarChartKind::painter(ChartInput input) const
{
    // The dimension has to be read before the input is moved away.
    if (input.statistic.dimension.id == Dimension::focalLength().id) {
        return std::make_unique<FocalLengthsPainter>(std::move(input));
    }
    return std::make_unique<BarChartPainter>(std::move(input));
}

// The statistic's own list of charts has no say here, unlike in the base version.
bool OverTimeChartKind::supports(const Statistic& statistic) const
{
    return statistic.offersOverTime();
}

std::unique_ptr<ChartPainter> OverTimeChartKind::painter(ChartInput input) const
{
    if (!input.overTime) {
        return std::make_unique<EmptyChartPainter>(std::move(input));
    }
    return std::make_unique<OverTimeChartPainter>(std::move(input));
}

const std::vector<std::unique_ptr<ChartKind>>& chartKinds()
{
    // Built at the first call and kept until the program ends, so pointers from chartKindFor()
    // stay valid.
    static const std::vector<std::unique_ptr<ChartKind>> kinds = [] {
        std::vector<std::unique_ptr<ChartKind>> made;
        made.push_back(std::make_unique<PieChartKind>());
        made.push_back(std::make_unique<BarChartKind>());
        made.push_back(std::make_unique<OverTimeChartKind>());
        return made;
    }();
    return kinds;
}

const ChartKind* chartKindFor(ChartStyle style)
{
    for (const std::unique_ptr<ChartKind>& kind : chartKinds()) {
        if (kind->style() == style) {
            return kind.get();
        }
    }
    return nullptr;
}

} // namespace corvel
