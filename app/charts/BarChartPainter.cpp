/*
 * Lays out and paints a bar chart whose bars may be split into stacked pieces. Construction fixes
 * the value axis and its labels; arrange then derives the frame from the measured texts and places
 * labels, names and bars in it. The scene holds counts and weights but no positions, and marksOf
 * turns such a scene, even one between two states, into rectangles in the arranged frame. Drawing
 * and hovering read that same frame, so arrange has to come before them and again after the area
 * changes.
 */
#include "charts/BarChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/ChartLabels.h"
#include "common/LocaleNumbers.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {

namespace {

constexpr double countLabelGap = 6;
constexpr double nameTop = 4;

QFont nameFont()
{
    return Fonts::interfaceFont(11, QFont::DemiBold);
}

} // namespace

BarChartPainter::BarChartPainter(ChartInput input)
    : ChartPainter(std::move(input))
    , m_axis(BarGeometry::valueAxis(m_input.rows))
{
    // One label for each tick, in tick order; placeCountLabels pairs the two lists by index.
    for (const std::int64_t tick : m_axis.ticks()) {
        m_countLabels.emplace_back(countText(tick), ChartLabels::labelFont(), Palette::dimText);
    }
}

BarGeometry::Measures BarChartPainter::measure()
{
    BarGeometry::Measures measures;
    for (const PlacedText& label : m_countLabels) {
        measures.widestCount = std::max(measures.widestCount, label.width());
    }
    // Only horizontal bars have their names in a column beside the plot, so only they need the
    // widest name.
    if (m_input.statistic.barDirection == Statistic::BarDirection::horizontal) {
        for (const SummaryRow& row : m_input.rows) {
            measures.widestName
                = std::max(measures.widestName, ChartLabels::labelWidth(QString::fromStdString(row.label)));
        }
    }
    return measures;
}

// The order matters: the frame needs the measures, the gap needs the frame's extent, and the
// placing steps read the frame or the gap.
void BarChartPainter::arrange()
{
    const BarGeometry::Measures measures = measure();
    m_frame = BarGeometry::frame(m_rect, m_input.statistic.barDirection, m_input.rows, measures);
    // Two pixels expressed as a count, because pieces are stacked in counts: an axis up to 500
    // over 250 px gives 4. The lower bound of 1 avoids a division by zero in an empty area.
    m_gap = 2 * static_cast<double>(m_axis.upper) / std::max(1.0, m_frame.extent());
    placeCountLabels();
    placeNames(measures);
    placeBars();
}

void BarChartPainter::placeCountLabels()
{
    const std::vector<std::int64_t> ticks = m_axis.ticks();
    const double upper = static_cast<double>(m_axis.upper);
    for (std::size_t index = 0; index < ticks.size(); ++index) {
        PlacedText& label = m_countLabels[index];
        const double at = m_frame.countPosition(static_cast<double>(ticks[index]), upper);
        // Upright charts have the counts to the right of the plot, centred on their grid line;
        // horizontal ones have them below it.
        label.placeInside(m_frame.upright ? QPointF(m_frame.plot.right() + countLabelGap, at - label.height() / 2)
                                          : QPointF(at - label.width() / 2, m_frame.plot.bottom() + nameTop),
            m_rect);
    }
}

void BarChartPainter::placeNames(const BarGeometry::Measures& measures)
{
    m_names.clear();
    const QFont font = ChartLabels::labelFont();
    if (m_frame.upright) {
        // Not every row need be labelled here, so each name is stored with the index of its row
        // rather than found by its position in the list.
        for (const std::size_t index : BarGeometry::labelledRows(m_input.rows.size(), m_input.axisLabels)) {
            PlacedText name(BarGeometry::categoryLabel(m_input.rows[index], m_input.statistic), font, Palette::dimText);
            name.placeInside(
                QPointF(m_frame.bandRect(index).center().x() - name.width() / 2, m_frame.plot.bottom() + nameTop),
                m_rect);
            m_names.emplace_back(index, std::move(name));
        }
        return;
    }
    // Outside the thin layout the column is as wide as the widest name, up to 40 percent of the
    // area: in 300 px, names get at most 120 and longer ones are fitted to that.
    const double column = m_frame.thin ? BarGeometry::labelWidth(m_input.rows)
                                       : std::min(measures.widestName, std::floor(m_rect.width() * 0.4));
    const double right = m_frame.plot.left() - BarGeometry::labelGap;
    for (std::size_t index = 0; index < m_input.rows.size(); ++index) {
        const QString label = QString::fromStdString(m_input.rows[index].label);
        PlacedText name(m_frame.thin ? ChartLabels::shortened(label) : ChartLabels::fittedLabel(label, column), font,
            Palette::darkText);
        // Names end at a common right edge, one label gap before the plot, and sit at the middle
        // of their band.
        name.placeInside(
            QPointF(right - name.width(), m_frame.bandRect(index).center().y() - name.height() / 2), m_rect);
        m_names.emplace_back(index, std::move(name));
    }
}

// Keeps one entry for each input row, in the same order, which drawRowTexts relies on when it
// looks up a row's key by index.
void BarChartPainter::placeBars()
{
    m_bars.clear();
    m_bars.reserve(m_input.rows.size());
    const double upper = static_cast<double>(m_axis.upper);
    for (std::size_t index = 0; index < m_input.rows.size(); ++index) {
        const SummaryRow& row = m_input.rows[index];
        LaidBar bar;
        if (!m_input.split) {
            bar.rect = m_frame.barRect(index, 0, static_cast<double>(row.value), upper);
        }
        for (BarGeometry::Piece& piece : BarGeometry::pieces(row, m_gap, m_input)) {
            const QRectF rect = m_frame.barRect(index, piece.start, piece.end, upper);
            // Has to be made before the next statement moves the piece away.
            std::optional<PlacedText> name = segmentName(piece, rect);
            bar.pieces.push_back({std::move(piece), rect, std::move(name)});
        }
        m_bars.push_back(std::move(bar));
    }
}

ChartScene BarChartPainter::scene() const
{
    ChartScene scene;
    scene.upper = static_cast<double>(m_axis.upper);
    scene.rows.reserve(m_input.rows.size());
    for (std::size_t index = 0; index < m_input.rows.size(); ++index) {
        ChartScene::Row drawn = ChartScene::rowOf(m_input, index);
        // A bar without a split is a stack of one piece, so that a split can grow out of it.
        if (!m_input.split) {
            drawn.pieces.push_back({{}, drawn.value, drawn.color});
        }
        // The gap is 0 and the plain segment counts are stored, because marksOf adds the gap
        // itself for the scene it is given.
        for (const BarGeometry::Piece& piece : BarGeometry::pieces(m_input.rows[index], 0, m_input)) {
            drawn.pieces.push_back({piece.id, static_cast<double>(piece.segment.value), piece.color});
        }
        scene.rows.push_back(std::move(drawn));
    }
    return scene;
}

std::vector<ChartMark> BarChartPainter::marksOf(const ChartScene& scene) const
{
    // Rows on their way in or out take part of a band, so that the bands always fill the plot.
    double weights = 0;
    for (const ChartScene::Row& row : scene.rows) {
        weights += row.weight;
    }
    // Pixels for a row of full weight. Two full rows and one at 0.5 in a plot 250 px wide give 250
    // / 2.5 = 100, so the third row gets 50. Without any weight the unit is 0 instead of a
    // division by zero.
    const double unit = weights > 0 ? (m_frame.upright ? m_frame.plot.width() : m_frame.plot.height()) / weights : 0;
    // Uses the scene's own upper value, not the axis of this painter, so that the gap stays 2 px
    // while a scene has a different scale.
    const double gap = 2 * scene.upper / std::max(1.0, m_frame.extent());
    std::vector<ChartMark> marks;
    marks.reserve(scene.rows.size());
    double offset = 0;
    std::vector<double> values;
    for (const ChartScene::Row& row : scene.rows) {
        values.clear();
        for (const ChartScene::Piece& piece : row.pieces) {
            values.push_back(piece.value);
        }
        // Spans are matched to the row's pieces by index, so both have to keep the same order.
        const std::vector<BarGeometry::Span> spans = BarGeometry::stacked(values, gap);
        for (std::size_t index = 0; index < spans.size(); ++index) {
            const ChartScene::Piece& piece = row.pieces[index];
            marks.push_back({row.key, piece.key, ChartMark::Shape::rect,
                {m_frame.barRect(offset * unit, row.weight * unit, spans[index].start, spans[index].end, scene.upper)},
                piece.color});
        }
        // Advances by weight even for a row without pieces, so the rows after it keep their
        // places.
        offset += row.weight;
    }
    return marks;
}

std::optional<PlacedText> BarChartPainter::segmentName(const BarGeometry::Piece& piece, const QRectF& rect) const
{
    using Case = SplitSummary::Kind::Case;
    // Pieces for the rest and for unknown values stay unnamed, however much room they have.
    if (piece.segment.kind.kind == Case::other || piece.segment.kind.kind == Case::unknown) {
        return std::nullopt;
    }
    // A piece without a text colour of its own falls back to the general one.
    const auto ink = m_input.splitTextColors.find(piece.id);
    PlacedText name(QString::fromStdString(piece.segment.label), nameFont(),
        ink == m_input.splitTextColors.end() ? Palette::text : ink->second);
    // The name shows whole or not at all, 6 px clear of the piece's ends and 2 px of its sides.
    if (name.width() > rect.width() - 12 || name.height() > rect.height() - 4) {
        return std::nullopt;
    }
    name.at = rect.center() - QPointF(name.width() / 2, name.height() / 2);
    return name;
}

// Without a split the marks from scene carry an empty part key, so the row key alone decides.
bool BarChartPainter::isLit(const ChartMark& mark) const
{
    return m_input.split ? BarGeometry::isPieceHighlighted(mark.part, mark.key, m_input)
                         : m_input.isHighlighted(mark.key);
}

void BarChartPainter::drawUnder(QPainter& painter) const
{
    const QRectF& plot = m_frame.plot;
    painter.setPen(QPen(Palette::chartText, 1));
    const double upper = static_cast<double>(m_axis.upper);
    for (const std::int64_t tick : m_axis.ticks()) {
        // The same position that placeCountLabels uses, so each line meets its label.
        const double at = m_frame.countPosition(static_cast<double>(tick), upper);
        if (m_frame.upright) {
            painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        } else {
            painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        }
    }
}

void BarChartPainter::drawRowTexts(QPainter& painter, bool litOnly) const
{
    for (std::size_t index = 0; index < m_bars.size(); ++index) {
        const std::string& key = m_input.rows[index].key;
        for (const LaidPiece& piece : m_bars[index].pieces) {
            // With litOnly, just the names of highlighted pieces are drawn; names that did not fit
            // are absent in either case.
            if (piece.name && (!litOnly || BarGeometry::isPieceHighlighted(piece.piece.id, key, m_input))) {
                piece.name->draw(painter);
            }
        }
    }
}

void BarChartPainter::drawOver(QPainter& painter) const
{
    for (const PlacedText& label : m_countLabels) {
        label.draw(painter);
    }
    for (const auto& [index, name] : m_names) {
        name.draw(painter);
    }
}

ChartHover BarChartPainter::hoverAt(QPointF point) const
{
    // The whole band of a row counts as a hit, not only its bar, so short bars can be hovered too.
    const std::optional<std::size_t> index = m_frame.rowAt(point);
    if (!index) {
        return hoverLeft();
    }
    // Starts from the current hover, so whatever it holds besides the key and the segment is kept.
    ChartHover hover = m_input.hover;
    const SummaryRow& row = m_input.rows[*index];
    hover.key = row.key;
    if (!m_input.split) {
        return hover;
    }
    // Cleared first, so a point in the band but on no piece keeps the row and drops the former
    // segment.
    hover.segment.reset();
    // Taken without a gap, unlike the drawn pieces, since the pointer is compared as a plain
    // count.
    const std::vector<BarGeometry::Piece> pieces = BarGeometry::pieces(row, 0, m_input);
    if (const auto piece = BarGeometry::pieceAt(pieces, m_frame.countAt(point, static_cast<double>(m_axis.upper)))) {
        hover.segment = HoveredSegment{pieces[*piece].id, std::nullopt};
        // When each bar has its own split, the piece id alone does not tell which bar is meant, so
        // the row key goes with it.
        if (m_input.split->rule == Split::Rule::eachBarsOwn) {
            hover.segment->row = row.key;
        }
    }
    return hover;
}

ChartHover BarChartPainter::hoverLeft() const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    hover.segment.reset();
    return hover;
}

QString BarChartPainter::summary() const
{
    return QStringLiteral("Bar chart of photos by ")
           + QString::fromStdString(UnicodeText::lower(m_input.statistic.headline));
}

QString BarChartPainter::accessibleName() const
{
    if (!m_input.split) {
        return summary();
    }
    // Reads, for example, "Bar chart of photos by camera, split by year".
    return summary() + QStringLiteral(", split by ")
           + QString::fromStdString(UnicodeText::lower(m_input.split->split.name));
}

std::vector<ChartPart> BarChartPainter::accessibleParts() const
{
    // An unsplit chart offers no parts of its own here.
    if (!m_input.split) {
        return {};
    }
    std::vector<ChartPart> parts;
    parts.reserve(m_input.rows.size());
    for (std::size_t index = 0; index < m_input.rows.size(); ++index) {
        const SummaryRow& row = m_input.rows[index];
        // Each part covers the row's whole band, so even a row with a count of 0 has an area to
        // point at.
        parts.push_back({QAccessible::StaticText, QStringLiteral("bar.") + ChartLabels::identifierKey(row.key),
            BarGeometry::spokenLabel(row, m_input.split), m_frame.bandRect(index), false, {}});
    }
    return parts;
}

} // namespace corvel
