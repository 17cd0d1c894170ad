#pragma once

#include <optional>
#include <vector>

#include "charts/ChartLabels.h"
#include "charts/ChartPainter.h"
#include "charts/OverTimeGeometry.h"
#include "charts/OverTimeLegendPainter.h"
#include "charts/PlacedText.h"

namespace corvel {

/// The over-time heat grid: one row per row of the table, one column per year or month, oldest
/// first and folded into "Earlier" where they do not fit, each cell coloured by its heat level, the
/// key above. Row names are fitted once per layout, so painting measures no text.
class OverTimeChartPainter final : public ChartPainter {
public:
    /// `input.overTime` must hold the table.
    explicit OverTimeChartPainter(ChartInput input);

    /// The table as shown, its oldest columns folded to fit.
    const OverTimeSummary& shown() const { return *m_shown; }
    const OverTimeGeometry::Grid& grid() const { return m_grid; }
    /// The grid's origin in the chart's coordinates.
    QPointF gridOrigin() const { return m_gridOrigin; }
    const std::vector<PlacedText>& rowLabels() const { return m_rowLabels; }
    const std::vector<std::pair<std::size_t, PlacedText>>& columnLabels() const { return m_columnLabels; }
    const OverTimeLegendPainter& legend() const { return *m_legend; }

    ChartScene scene() const override;
    std::vector<ChartMark> marksOf(const ChartScene& scene) const override;
    ChartHover hoverAt(QPointF point) const override;
    ChartHover hoverLeft() const override;
    QString accessibleName() const override;
    QString accessibleIdentifier() const override;
    std::vector<ChartPart> accessibleParts() const override;

protected:
    void arrange() override;
    void drawUnder(QPainter& painter) const override;
    void drawRowTexts(QPainter& painter, bool litOnly) const override;
    void drawOver(QPainter& painter) const override;
    bool isLit(const ChartMark& mark) const override;
    bool dims(const std::vector<ChartMark>& marks) const override;
    void hoverSet() override;

private:
    std::optional<std::size_t> hoveredColumn() const;
    /// The fill of a cell at heat `level`, 1 to 4 and anywhere between.
    QColor heat(double level) const;

    std::optional<OverTimeSummary> m_shown;
    std::optional<OverTimeLegendPainter> m_legend;
    OverTimeGeometry::Grid m_grid;
    QPointF m_gridOrigin;
    std::vector<PlacedText> m_rowLabels;
    std::vector<std::pair<std::size_t, PlacedText>> m_columnLabels;
    OverTimeEmphasis m_emphasis;
};

} // namespace corvel
