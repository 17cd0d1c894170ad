#pragma once

#include <QColor>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appearance/AccentColors.h"
#include "appearance/RGB.h"
#include "stats/ChartStyle.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"

namespace corvel {

/// The colours of one statistic's rows, split series and over-time steps for one accent, the same
/// on screen and on the share card. Made for each drawing; the same inputs always give the same
/// colours.
///
/// Rows are coloured by family (the rows of one brand share related colours, by the brand's place in
/// `brandOrder`), by rank (the accent for the largest, then a cycle of chart colours) or by peak (the
/// accent for the one largest bar, dark for the rest). The folded other row is always `otherColor`.
class ChartPalette {
public:
    ChartPalette(AccentColors accent, Statistic statistic, std::vector<std::string> brandOrder,
        std::map<std::string, std::string> lensBrands);

    const AccentColors& accent() const { return m_accent; }

    /// `Palette::chartColors`: c0 … c5.
    static const std::array<RGB, 6>& colors();
    /// c5, the colour of the folded other row.
    static RGB otherColor();
    /// The four steps of the over-time grid, faintest first: the accent mixed into the paper colour
    /// at 25, 50, 75 and 100 %.
    static std::array<QColor, 4> ramp(const RGB& accent);

    /// A colour for every key of `rows`, by the rule that `style` and the statistic call for.
    std::map<std::string, QColor> rowColors(const std::vector<SummaryRow>& rows, ChartStyle style) const;
    /// The fill of every series of the split, by series id; empty without a split.
    std::map<std::string, QColor> splitColors(const std::optional<SplitSummary>& split) const;
    std::map<std::string, QColor> splitColors(const std::vector<SplitSummary::Series>& series) const;
    /// The colour of text on every series' fill, by series id; empty without a split.
    std::map<std::string, QColor> splitTextColors(const std::optional<SplitSummary>& split) const;
    std::map<std::string, QColor> splitTextColors(const std::vector<SplitSummary::Series>& series) const;

private:
    using Family = std::optional<std::string>;

    bool hasFamilies() const;
    Family family(const std::string& key) const;
    RGB familyColor(std::size_t index, int position) const;
    RGB lightAccent() const;
    RGB seriesFill(const SplitSummary::Kind& kind) const;

    void colourByFamily(const std::vector<SummaryRow>& rows, std::map<std::string, RGB>& out) const;
    void colourByRank(const std::vector<SummaryRow>& rows, std::map<std::string, RGB>& out) const;
    void colourByPeak(const std::vector<SummaryRow>& rows, std::map<std::string, RGB>& out) const;

    AccentColors m_accent;
    Statistic m_statistic;
    std::vector<std::string> m_brandOrder;
    std::map<std::string, std::string> m_lensBrands;
};

} // namespace corvel
