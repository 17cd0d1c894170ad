#pragma once

#include <QColor>
#include <QRectF>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartPainter.h"
#include "charts/PlacedText.h"
#include "charts/SplitLegendLayout.h"
#include "stats/SplitSummary.h"

class QPainter;

namespace corvel {

/// The key to a split chart: the split's name, then a colour square and a label for every series,
/// wrapped into as few lines as the space allows, in the first variant that fits. Drawn by the chart
/// panel and, with `onCard`, by the share card.
class SplitLegendPainter {
public:
    static constexpr double swatch = 10;
    static constexpr double swatchSpacing = 6;

    SplitLegendPainter(SplitSummary split, std::map<std::string, QColor> colors, int fontSize, bool onCard);

    const SplitSummary& split() const { return m_split; }
    const std::map<std::string, QColor>& colors() const { return m_colors; }
    const std::vector<SplitLegendLayout::Variant>& variants() const { return m_variants; }
    /// The tallest the legend is: its most lines.
    double maxHeight() const;
    /// The height the legend takes at `width`.
    double heightFor(double width) const;

    /// Chooses the variant for `rect` and places it from its top-left corner.
    void layout(const QRectF& rect);
    void paint(QPainter& painter) const;

    std::size_t chosen() const { return m_chosen; }
    const PlacedText& headingText() const { return m_heading; }
    /// One entry per series, in series order.
    struct Entry {
        std::string series;
        QRectF rect; ///< square and label
        QRectF square;
        PlacedText label;
        bool counted = true; ///< the series holds items
    };
    const std::vector<Entry>& entries() const { return m_entries; }

    /// The series whose entry lies under `point`.
    std::optional<std::string> seriesAt(QPointF point) const;

    /// The legend as a container of its entries.
    ChartPart accessiblePart() const;

private:
    struct Built {
        PlacedText heading;
        std::vector<Entry> entries;
        std::vector<QSizeF> sizes() const;
    };
    Built build(const SplitLegendLayout::Variant& variant) const;
    std::size_t choice(const std::vector<Built>& built, double width, double offered) const;

    SplitSummary m_split;
    std::map<std::string, QColor> m_colors;
    int m_fontSize;
    std::vector<SplitLegendLayout::Variant> m_variants;
    std::vector<Built> m_built;

    QRectF m_rect;
    std::size_t m_chosen = 0;
    PlacedText m_heading;
    std::vector<Entry> m_entries;
};

} // namespace corvel
