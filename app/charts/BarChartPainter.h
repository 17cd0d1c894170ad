#pragma once

#include <vector>

#include "charts/BarGeometry.h"
#include "charts/ChartPainter.h"
#include "charts/PlacedText.h"

namespace corvel {

/// The bar chart: one bar per row in the row's colour, upright or lying by the statistic's bar
/// direction; with a split, each bar a stack of coloured pieces, a series' name written inside a
/// piece where it fits whole. The bar under the pointer is hovered, and with a split the piece too.
class BarChartPainter final : public ChartPainter {
public:
    explicit BarChartPainter(ChartInput input);

    const BarGeometry::Frame& frame() const { return m_frame; }
    const ValueAxis& axis() const { return m_axis; }
    /// The count that two pixels stand for on the count axis.
    double gap() const { return m_gap; }

    /// A piece of a split bar as laid out, with its name where the name fits.
    struct LaidPiece {
        BarGeometry::Piece piece;
        QRectF rect;
        std::optional<PlacedText> name;
    };
    struct LaidBar {
        QRectF rect; ///< the whole bar, without a split
        std::vector<LaidPiece> pieces;
    };
    const std::vector<LaidBar>& bars() const { return m_bars; }
    /// The numbers along the count axis, as drawn.
    const std::vector<PlacedText>& countLabels() const { return m_countLabels; }
    /// The row names as drawn, with their rows.
    const std::vector<std::pair<std::size_t, PlacedText>>& names() const { return m_names; }

    ChartScene scene() const override;
    std::vector<ChartMark> marksOf(const ChartScene& scene) const override;
    ChartHover hoverAt(QPointF point) const override;
    ChartHover hoverLeft() const override;
    QString accessibleName() const override;
    std::vector<ChartPart> accessibleParts() const override;

protected:
    void arrange() override;
    void drawUnder(QPainter& painter) const override;
    void drawRowTexts(QPainter& painter, bool litOnly) const override;
    void drawOver(QPainter& painter) const override;
    bool isLit(const ChartMark& mark) const override;

private:
    BarGeometry::Measures measure();
    void placeCountLabels();
    void placeNames(const BarGeometry::Measures& measures);
    void placeBars();
    std::optional<PlacedText> segmentName(const BarGeometry::Piece& piece, const QRectF& rect) const;
    QString summary() const;

    ValueAxis m_axis;
    std::vector<PlacedText> m_countLabels;
    BarGeometry::Frame m_frame;
    double m_gap = 0;
    std::vector<LaidBar> m_bars;
    std::vector<std::pair<std::size_t, PlacedText>> m_names;
};

} // namespace corvel
