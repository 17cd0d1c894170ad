#pragma once

#include <vector>

#include "charts/ChartPainter.h"
#include "charts/FocalGeometry.h"
#include "charts/PlacedText.h"
#include "stats/ValueAxis.h"

namespace corvel {

/// The focal-lengths chart: one thin bar per focal length on a logarithmic millimetre axis, dashed
/// marks at the classic focal lengths with their numbers above the plot, the shorter and longer
/// tails at the axis ends and, with a lens picked, the counts over the taller bars. The bar nearest
/// the pointer, in ratio, is hovered.
class FocalLengthsPainter final : public ChartPainter {
public:
    /// Room on the trailing side for the count labels.
    static constexpr double valueRoom = 48;
    static constexpr double leastPlotWidth = 100;

    explicit FocalLengthsPainter(ChartInput input);

    const FocalAxis& axis() const { return m_axis; }
    const std::vector<FocalGeometry::Point>& points() const { return m_points; }
    const std::vector<FocalGeometry::Reference>& references() const { return m_references; }
    const std::vector<double>& ticks() const { return m_ticks; }
    const QRectF& plot() const { return m_plot; }
    double barWidth() const { return m_barWidth; }
    /// Where `millimetres` is drawn across the plot.
    double x(double millimetres) const;
    /// The bar of one point as drawn.
    QRectF barRect(const FocalGeometry::Point& point) const;
    /// Every text the chart writes around its plot and over its bars, where it is placed.
    std::vector<const PlacedText*> labels() const;

    ChartScene scene() const override;
    std::vector<ChartMark> marksOf(const ChartScene& scene) const override;
    ChartHover hoverAt(QPointF point) const override;
    ChartHover hoverLeft() const override;
    QString accessibleName() const override;

protected:
    void arrange() override;
    void drawUnder(QPainter& painter) const override;
    void drawRowTexts(QPainter& painter, bool litOnly) const override;
    void drawOver(QPainter& painter) const override;
    bool isLit(const ChartMark& mark) const override;

private:
    void makeLabels();
    void placeLabels();
    double padding() const;
    double y(double count) const;

    FocalAxis m_axis;
    std::vector<FocalGeometry::Point> m_points;
    std::int64_t m_maxCount = 0;
    ValueAxis m_valueAxis;
    double m_crop = 1;
    bool m_showsEquivalent = false;

    double m_plotWidth = 0;
    double m_barWidth = 10;
    std::vector<FocalGeometry::Reference> m_references;
    std::vector<double> m_ticks;
    QRectF m_plot;

    std::vector<PlacedText> m_referenceLabels;
    std::vector<PlacedText> m_tickLabels;
    std::vector<PlacedText> m_equivalentLabels;
    std::vector<PlacedText> m_countLabels;
    std::vector<std::pair<std::size_t, PlacedText>> m_barCounts;
    std::optional<PlacedText> m_shorter;
    std::optional<PlacedText> m_longer;
    PlacedText m_title;
};

} // namespace corvel
