/*
 * Draws the legend of a split as a heading and its entries, flowing over several lines. Every
 * variant is built and measured in the constructor, so heightFor and layout merely compare sizes
 * for a width and pick one. layout copies the chosen variant into m_heading and m_entries with
 * final positions, which painting, hit testing and the accessible part then read. It must run
 * before those three, and again when the rectangle changes.
 */
#include "charts/SplitLegendPainter.h"

#include <QPainter>

#include <algorithm>
#include <limits>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/FlowLayout.h"

namespace corvel {

namespace {

constexpr double uncounted = 0.4;

FlowLayout flow()
{
    return FlowLayout{SplitLegendLayout::spacing, SplitLegendLayout::lineSpacing};
}

} // namespace

// m_variants is initialised from m_split, not from the moved-from parameter, so m_split has to be
// initialised first. build also reads the font size and therefore waits for the body.
SplitLegendPainter::SplitLegendPainter(
    SplitSummary split, std::map<std::string, QColor> colors, int fontSize, bool onCard)
    : m_split(std::move(split))
    , m_colors(std::move(colors))
    , m_fontSize(fontSize)
    , m_variants(SplitLegendLayout::variants(m_split.split, onCard))
{
    for (const SplitLegendLayout::Variant& variant : m_variants) {
        m_built.push_back(build(variant));
    }
}

std::vector<QSizeF> SplitLegendPainter::Built::sizes() const
{
    // The heading goes first, so entry i sits at index i + 1 here and in the places layout gets
    // back.
    std::vector<QSizeF> result{heading.size()};
    for (const Entry& entry : entries) {
        result.push_back(entry.rect.size());
    }
    return result;
}

SplitLegendPainter::Built SplitLegendPainter::build(const SplitLegendLayout::Variant& variant) const
{
    const QFont headingFont = Fonts::capitals(Fonts::interfaceFont(m_fontSize, QFont::DemiBold), m_fontSize * 0.14);
    const QFont labelFont = Fonts::capitals(Fonts::interfaceFont(m_fontSize), m_fontSize * 0.08);
    Built built{PlacedText(SplitLegendLayout::heading(m_split.split, variant), headingFont, Palette::darkText), {}};
    for (const SplitSummary::Series& series : m_split.series) {
        PlacedText label(SplitLegendLayout::entryLabel(series, m_split.split, variant), labelFont, Palette::darkText);
        const QSizeF size(swatch + swatchSpacing + label.width(), std::max(swatch, label.height()));
        // The rectangle carries just a size for now; layout gives the entry its place and its
        // square.
        built.entries.push_back({series.id, QRectF(QPointF(), size), {}, std::move(label), series.total > 0});
    }
    return built;
}

double SplitLegendPainter::maxHeight() const
{
    return SplitLegendLayout::linesHeight(SplitLegendLayout::maxLines(m_variants), m_fontSize);
}

std::size_t SplitLegendPainter::choice(const std::vector<Built>& built, double width, double offered) const
{
    std::vector<double> heights;
    heights.reserve(built.size());
    for (const Built& variant : built) {
        // One height per built variant, in the order of m_variants, because the index chosen is
        // used for both lists.
        heights.push_back(flow().size(width, variant.sizes()).height());
    }
    return SplitLegendLayout::choose(m_variants, heights, m_fontSize, offered);
}

double SplitLegendPainter::heightFor(double width) const
{
    if (m_built.empty()) {
        return 0;
    }
    const std::size_t index = choice(m_built, width, maxHeight());
    // The last variant is taken even when it does not fit, so its height is capped here and paint
    // clips what runs over.
    return std::min(flow().size(width, m_built[index].sizes()).height(), maxHeight());
}

void SplitLegendPainter::layout(const QRectF& rect)
{
    m_rect = rect;
    m_entries.clear();
    if (m_built.empty()) {
        return;
    }
    // Capped like heightFor, so a taller rectangle does not bring in a variant that heightFor
    // ruled out. Given the same width and the height returned there, the choice is the same.
    m_chosen = choice(m_built, rect.width(), std::min(rect.height(), maxHeight()));
    const Built& built = m_built[m_chosen];
    const std::vector<QSizeF> sizes = built.sizes();
    const std::vector<QRectF> places = flow().place(rect, sizes);
    m_heading = built.heading;
    m_heading.at = places[0].topLeft();
    for (std::size_t index = 0; index < built.entries.size(); ++index) {
        // Works on a copy, so the built variants stay unplaced and can be laid out again at
        // another size.
        Entry entry = built.entries[index];
        entry.rect = places[index + 1];
        // Square and label are each centred on the entry's height, whichever of the two is taller.
        entry.square = QRectF(entry.rect.left(), entry.rect.center().y() - swatch / 2, swatch, swatch);
        entry.label.at
            = QPointF(entry.square.right() + swatchSpacing, entry.rect.center().y() - entry.label.height() / 2);
        m_entries.push_back(std::move(entry));
    }
}

void SplitLegendPainter::paint(QPainter& painter) const
{
    if (m_rect.isEmpty()) {
        return;
    }
    painter.save();
    // Intersecting keeps a clip the caller has already set, where replacing it could let the
    // legend paint outside.
    painter.setClipRect(m_rect, Qt::IntersectClip);
    m_heading.draw(painter);
    for (const Entry& entry : m_entries) {
        // A series whose total is zero stays in the legend but is faded to 0.4, square and label
        // alike.
        painter.setOpacity(entry.counted ? 1.0 : uncounted);
        const auto color = m_colors.find(entry.series);
        // A series without a colour of its own falls back to the text colour.
        painter.fillRect(entry.square, color == m_colors.end() ? Palette::darkText : color->second);
        entry.label.draw(painter);
    }
    painter.restore();
}

std::optional<std::string> SplitLegendPainter::seriesAt(QPointF point) const
{
    // An entry's rectangle spans its square, the gap and the label, so pointing at any of them
    // finds the series. The heading and the space between entries give nothing.
    for (const Entry& entry : m_entries) {
        if (entry.rect.contains(point)) {
            return entry.series;
        }
    }
    return std::nullopt;
}

ChartPart SplitLegendPainter::accessiblePart() const
{
    ChartPart legend{
        QAccessible::Grouping, QStringLiteral("statistics.legend"), m_heading.text.text(), m_rect, false, {}};
    // The heading names the group and each entry becomes a child with its own rectangle, worded as
    // drawn, including any cut.
    for (const Entry& entry : m_entries) {
        legend.children.push_back({QAccessible::StaticText, {}, entry.label.text.text(), entry.rect, false, {}});
    }
    return legend;
}

} // namespace corvel
