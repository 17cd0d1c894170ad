#pragma once

#include <QColor>
#include <QRectF>

#include <optional>
#include <vector>

#include "charts/ChartPainter.h"
#include "charts/PlacedText.h"
#include "stats/OverTimeSummary.h"

class QPainter;

namespace corvel {

/// The one-line key above the over-time grid: "Fewer", the heat colours from faintest to
/// strongest, "More", and the busiest cell when there is one ("Most: 1,234 in 2019").
class OverTimeLegendPainter {
public:
    static constexpr double swatchWidth = 12;
    static constexpr double swatchHeight = 10;
    static constexpr double spacing = 6;
    static constexpr double captionGap = 12;

    OverTimeLegendPainter(const OverTimeSummary& summary, std::vector<QColor> ramp, int fontSize);

    /// Lays the line out from the leading edge of `rect`, centred on its height.
    void layout(const QRectF& rect);
    void paint(QPainter& painter) const;

    /// The swatches as laid out, faintest first.
    const std::vector<QRectF>& swatches() const { return m_swatches; }
    const PlacedText& fewer() const { return m_fewer; }
    const PlacedText& more() const { return m_more; }
    const std::optional<PlacedText>& caption() const { return m_caption; }
    /// The whole key, read as one element.
    ChartPart accessiblePart() const;

private:
    std::vector<QColor> m_ramp;
    PlacedText m_fewer;
    PlacedText m_more;
    std::optional<PlacedText> m_caption;
    std::vector<QRectF> m_swatches;
    QRectF m_rect;
};

} // namespace corvel
