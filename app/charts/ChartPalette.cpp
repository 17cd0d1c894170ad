/*
 * Computes colours as RGB and converts them to QColor only on the way out. For rows, rowColors
 * picks one of three passes by chart style and statistic; each pass fills the same map by row key,
 * and the folded other row is painted over last. Split fills and the text on them both go through
 * seriesFill, so a text colour is chosen for exactly the fill beneath it. The members are only
 * read after construction, so the methods can be called in any order.
 */
#include "charts/ChartPalette.h"

#include <algorithm>

#include "appearance/Palette.h"
#include "stats/OrderedRamp.h"
#include "vocabulary/CleanUp.h"

namespace corvel {

namespace {

const RGB paper(243.0 / 255, 241.0 / 255, 236.0 / 255);
const RGB ink(17.0 / 255, 17.0 / 255, 17.0 / 255);

// Sorts a copy, so the caller's drawing order stays as it is. The sort is stable, so rows of equal
// value keep their input order and with it their colours: 5, 9, 5 becomes 9, first 5, second 5.
std::vector<SummaryRow> sortedByValue(const std::vector<SummaryRow>& rows)
{
    std::vector<SummaryRow> sorted = rows;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const SummaryRow& a, const SummaryRow& b) { return a.value > b.value; });
    return sorted;
}

std::map<std::string, QColor> toColors(const std::map<std::string, RGB>& rgbs)
{
    std::map<std::string, QColor> colors;
    for (const auto& [key, rgb] : rgbs) {
        colors.emplace(key, RGBs::color(rgb));
    }
    return colors;
}

} // namespace

ChartPalette::ChartPalette(AccentColors accent, Statistic statistic, std::vector<std::string> brandOrder,
    std::map<std::string, std::string> lensBrands)
    : m_accent(accent)
    , m_statistic(std::move(statistic))
    , m_brandOrder(std::move(brandOrder))
    , m_lensBrands(std::move(lensBrands))
{ }

const std::array<RGB, 6>& ChartPalette::colors()
{
    return Palette::chartColors();
}

RGB ChartPalette::otherColor()
{
    return colors()[5];
}

std::array<QColor, 4> ChartPalette::ramp(const RGB& accent)
{
    std::array<QColor, 4> steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double t = 0.25 * static_cast<double>(i + 1);
        // The last step takes the accent itself instead of a mix at 1.0, so it matches the accent
        // exactly.
        steps[i] = RGBs::color(i + 1 == steps.size() ? accent : SRGBColor::mix(paper, t, accent));
    }
    return steps;
}

std::map<std::string, QColor> ChartPalette::rowColors(const std::vector<SummaryRow>& rows, ChartStyle style) const
{
    std::map<std::string, RGB> colours;
    // Only a chart that is neither a pie nor ordered by falling count is coloured by peak.
    const bool byCount = m_statistic.dimension.ordering == Dimension::Ordering::countDescending();
    if (style == ChartStyle::pie || byCount) {
        if (hasFamilies()) {
            colourByFamily(rows, colours);
        } else {
            colourByRank(rows, colours);
        }
    } else {
        colourByPeak(rows, colours);
    }
    // This has to run after the passes: the family and rank passes leave the other row out, so it
    // gets its entry here, while the peak pass colours it like an ordinary row and is overruled.
    for (const SummaryRow& row : rows) {
        if (row.isOther()) {
            colours[row.key] = otherColor();
        }
    }
    return toColors(colours);
}

bool ChartPalette::hasFamilies() const
{
    return m_statistic.traits.colourFamily != Statistic::ColourFamily::none;
}

// A brand key is its own family, a camera key yields its brand by splitting, and a lens key is
// looked up in m_lensBrands. A lens missing there has no family, which colourByFamily must allow
// for.
ChartPalette::Family ChartPalette::family(const std::string& key) const
{
    switch (m_statistic.traits.colourFamily) {
    case Statistic::ColourFamily::brand:
        return key;
    case Statistic::ColourFamily::cameraBrand:
        return CleanUp::splitCameraKey(key).first;
    case Statistic::ColourFamily::lensBrand:
    case Statistic::ColourFamily::none:
        break;
    }
    const auto brand = m_lensBrands.find(key);
    return brand == m_lensBrands.end() ? Family() : Family(brand->second);
}

RGB ChartPalette::lightAccent() const
{
    return SRGBColor::mix(paper, 0.45, m_accent.rgb);
}

// `index` is the family's place in the brand order; `position` is how many rows of that family
// came before this one, largest first.
RGB ChartPalette::familyColor(std::size_t index, int position) const
{
    const auto& c = colors();
    if (m_statistic.traits.colourFamily == Statistic::ColourFamily::brand) {
        // With brands as rows each family is a single row, so `position` plays no part and the
        // index alone picks the colour. Index 7 and everything above it share c5.
        const std::array<RGB, 8> brands{m_accent.rgb, c[0], c[1], c[2], lightAccent(), c[3], c[4], c[5]};
        return brands[std::min<std::size_t>(index, 7)];
    }
    const bool odd = position % 2 != 0;
    // Families from the fifth on share one pair of colours. The check also keeps `index` within
    // the four entries of the arrays below.
    if (index > 3) {
        return odd ? c[4] : c[3];
    }
    const std::array<RGB, 4> base{m_accent.rgb, c[0], c[1], c[2]};
    const std::array<RGB, 4> light{lightAccent(), c[3], c[4], c[5]};
    // Rows of one family alternate between its two colours: at index 1, positions 0, 1 and 2 give
    // c0, c3 and c0.
    return odd ? light[index] : base[index];
}

void ChartPalette::colourByFamily(const std::vector<SummaryRow>& rows, std::map<std::string, RGB>& out) const
{
    std::map<std::string, int> counters;
    for (const SummaryRow& row : sortedByValue(rows)) {
        if (row.isOther()) {
            continue;
        }
        const Family name = family(row.key);
        const auto found = name ? std::find(m_brandOrder.begin(), m_brandOrder.end(), *name) : m_brandOrder.end();
        // A row without a family, or whose family is not in the order, gets the index one past the
        // last brand: 3 for an order of three brands.
        const auto index = static_cast<std::size_t>(found - m_brandOrder.begin());
        // Rows are visited by falling value, so the largest of each family finds its counter at 0
        // and gets the family's base colour. Rows without a family share one counter.
        int& counter = counters[name.value_or(std::string())];
        out[row.key] = familyColor(index, counter);
        ++counter;
    }
}

void ChartPalette::colourByRank(const std::vector<SummaryRow>& rows, std::map<std::string, RGB>& out) const
{
    std::size_t rank = 0;
    for (const SummaryRow& row : sortedByValue(rows)) {
        if (row.isOther()) {
            continue;
        }
        // The cycle runs over c0 to c4 and leaves c5 to the other row: rank 5 gets c4 and rank 6
        // starts again at c0. The other row does not use up a rank.
        out[row.key] = rank == 0 ? m_accent.rgb : colors()[(rank - 1) % 5];
        ++rank;
    }
}

void ChartPalette::colourByPeak(const std::vector<SummaryRow>& rows, std::map<std::string, RGB>& out) const
{
    if (rows.empty()) {
        return;
    }
    const SummaryRow* peak = &rows.front();
    for (const SummaryRow& row : rows) {
        // The strict comparison keeps the first of equal peaks, so 4, 7, 7 accents the second row
        // alone.
        if (row.value > peak->value) {
            peak = &row;
        }
    }
    for (const SummaryRow& row : rows) {
        out[row.key] = row.key == peak->key ? m_accent.rgb : colors()[0];
    }
}

RGB ChartPalette::seriesFill(const SplitSummary::Kind& kind) const
{
    const auto& c = colors();
    switch (kind.kind) {
    case SplitSummary::Kind::Case::named: {
        const std::array<RGB, 4> named{m_accent.rgb, c[0], c[1], c[4]};
        // Clamping keeps the rank inside the array: a negative rank gets the accent, and rank 3 or
        // more gets c4.
        return named[static_cast<std::size_t>(std::clamp(kind.rank, 0, 3))];
    }
    case SplitSummary::Kind::Case::ordered:
        return OrderedRamp::color(kind.step, kind.steps, m_accent.rgb, paper, ink, 86, 22);
    case SplitSummary::Kind::Case::other:
        return c[2];
    case SplitSummary::Kind::Case::unknown:
        // Unknown series leave the switch for c5, apart from the split's own other series, which
        // has c2.
        break;
    }
    return c[5];
}

std::map<std::string, QColor> ChartPalette::splitColors(const std::optional<SplitSummary>& split) const
{
    return split ? splitColors(split->series) : std::map<std::string, QColor>();
}

std::map<std::string, QColor> ChartPalette::splitColors(const std::vector<SplitSummary::Series>& series) const
{
    std::map<std::string, QColor> fills;
    for (const SplitSummary::Series& each : series) {
        // Should an id occur twice, emplace keeps the colour of its first series.
        fills.emplace(each.id, RGBs::color(seriesFill(each.kind)));
    }
    return fills;
}

std::map<std::string, QColor> ChartPalette::splitTextColors(const std::optional<SplitSummary>& split) const
{
    return split ? splitTextColors(split->series) : std::map<std::string, QColor>();
}

std::map<std::string, QColor> ChartPalette::splitTextColors(const std::vector<SplitSummary::Series>& series) const
{
    std::map<std::string, QColor> texts;
    for (const SplitSummary::Series& each : series) {
        texts.emplace(each.id, Palette::textOn(seriesFill(each.kind)));
    }
    return texts;
}

} // namespace corvel
