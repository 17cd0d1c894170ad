#pragma once

#include "charts/ChartPainter.h"
#include "charts/DonutGeometry.h"
#include "charts/PlacedText.h"

namespace corvel {

/// The donut: one sector per row, sized by its count, from straight up clockwise, with the number of
/// items written large in the hole. Pointing at a sector hovers its row.
class PieChartPainter final : public ChartPainter {
public:
    explicit PieChartPainter(ChartInput input);

    const QRectF& plot() const { return m_plot; }

    ChartScene scene() const override;
    std::vector<ChartMark> marksOf(const ChartScene& scene) const override;
    ChartHover hoverAt(QPointF point) const override;
    ChartHover hoverLeft() const override;
    QString accessibleName() const override;

protected:
    void arrange() override;
    void drawOver(QPainter& painter) const override;
    bool isLit(const ChartMark& mark) const override;

private:
    QRectF m_plot;
    PlacedText m_total;
    PlacedText m_caption;
};

} // namespace corvel
