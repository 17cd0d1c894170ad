#pragma once

#include <QPolygonF>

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

    ChartHover hoverAt(QPointF point) const override;
    ChartHover hoverLeft() const override;
    QString accessibleName() const override;

protected:
    void arrange() override;
    void draw(QPainter& painter) const override;

private:
    void drawSectors(QPainter& painter, bool litOnly) const;
    bool anyDimmed() const;

    std::vector<DonutGeometry::Sector> m_sectors;
    QRectF m_plot;
    /// One outline per row, made when laid out; empty for a row that counts nothing.
    std::vector<QPolygonF> m_outlines;
    PlacedText m_total;
    PlacedText m_caption;
};

} // namespace corvel
