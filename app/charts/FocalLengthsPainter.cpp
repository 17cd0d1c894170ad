/*
 * Lays out and paints a bar chart of counts over focal lengths. The constructor derives what
 * depends on the input alone: the axis, the points, the count scale and the texts for that scale,
 * the tails and the title. arrange() fits the rest to m_rect, making the labels before it sizes
 * the plot and placing them afterwards. scene() describes the bars in data terms and marksOf()
 * turns a scene into rectangles in the current plot, so positions it returned earlier are stale
 * after another arrange().
 */
#include "charts/FocalLengthsPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/ChartLabels.h"
#include "common/LocaleNumbers.h"
#include "stats/AxisTails.h"

namespace corvel {

namespace {

// Lanes stack upwards from the plot: the label in lane 0 ends 2 above it, the one in lane 1 ends
// 20 + 2 = 22 above it.
constexpr double laneHeight = 20;
constexpr double referenceLift = 2;
constexpr double countLift = 4;
constexpr double tickTop = 4;
constexpr double tailTop = 16;
constexpr double titleGap = 6;
constexpr double valueLabelGap = 6;
constexpr double equivalentSpacing = 1;

// Scales the largest count by the headroom and rounds up: 1.2 over a maximum of 41 gives 49.2, so
// the axis is asked for 50. A headroom that is not finite or not above 0 counts as 1. The bound of
// 9e18 lies just below the largest 64-bit integer, beyond which the conversion from double would
// be undefined.
ValueAxis countAxis(double headroom, std::int64_t maxCount)
{
    const double factor = std::isfinite(headroom) && headroom > 0 ? headroom : 1.0;
    const double wanted = std::ceil(factor * static_cast<double>(maxCount));
    // A headroom that would push the axis past what a count can hold keeps the counts as they are.
    return ValueAxis(wanted < 9e18 ? static_cast<std::int64_t>(wanted) : maxCount);
}

} // namespace

// The initialisers build on one another, so the members have to stay declared in this order:
// m_axis before m_points, then m_maxCount, then m_valueAxis, and m_crop before m_showsEquivalent.
// They read m_input because `input` has already been moved into the base.
FocalLengthsPainter::FocalLengthsPainter(ChartInput input)
    : ChartPainter(std::move(input))
    , m_axis(FocalGeometry::axis(m_input.rows))
    , m_points(FocalGeometry::points(m_input.rows, m_axis))
    , m_maxCount(FocalGeometry::maxCount(m_input.rows, m_points))
    , m_valueAxis(countAxis(m_input.headroom, m_maxCount))
    , m_crop(FocalGeometry::cropInUse(m_input.lensPicked, m_input.lensCropFactor))
    , m_showsEquivalent(m_input.lensPicked && std::abs(m_crop - 1) > 0.05)
    , m_title(m_input.lensPicked ? QStringLiteral("Focal length as shot, mm") : QStringLiteral("35mm equivalent, mm"),
          Fonts::capitals(Fonts::interfaceFont(11), 1.76), Palette::dimText)
{
    for (const std::int64_t tick : m_valueAxis.ticks()) {
        m_countLabels.emplace_back(countText(tick), ChartLabels::labelFont(), Palette::dimText);
    }
    if (m_axis.shorterAt) {
        m_shorter = PlacedText(QStringLiteral("Shorter"), ChartLabels::labelFont(), Palette::dimText);
    }
    if (m_axis.longerAt) {
        m_longer = PlacedText(QStringLiteral("Longer"), ChartLabels::labelFont(), Palette::dimText);
    }
}

// Without a lens the inset follows the bar width, so a bar at the very start of the axis keeps its
// left edge 2 inside the plot: a bar 10 wide gives 7. x() and hoverAt() both use it, so m_barWidth
// has to be set before either.
double FocalLengthsPainter::padding() const
{
    return m_input.lensPicked ? 32 : m_barWidth / 2 + 2;
}

double FocalLengthsPainter::x(double millimetres) const
{
    // m_plotWidth is 0 until arrange() has run; the floor keeps the span from going negative then.
    const double span = std::max(m_plotWidth - 2 * padding(), 0.0);
    return m_plot.left() + padding() + m_axis.fraction(millimetres) * span;
}

// Counts outside the axis are held to its ends, so nothing is placed above or below the plot.
double FocalLengthsPainter::y(double count) const
{
    const double upper = static_cast<double>(m_valueAxis.upper);
    return m_plot.bottom() - std::clamp(count, 0.0, upper) / upper * m_plot.height();
}

QRectF FocalLengthsPainter::barRect(const FocalGeometry::Point& point) const
{
    const double top = y(static_cast<double>(std::max<std::int64_t>(m_input.rows[point.row].value, 0)));
    return QRectF(x(point.millimetres) - m_barWidth / 2, top, m_barWidth, m_plot.bottom() - top);
}

// The pointers lead into this painter's own members. The next arrange() rebuilds several of the
// label lists, so they must not be kept across it.
std::vector<const PlacedText*> FocalLengthsPainter::labels() const
{
    std::vector<const PlacedText*> all{&m_title};
    for (const std::vector<PlacedText>* group :
        {&m_referenceLabels, &m_tickLabels, &m_equivalentLabels, &m_countLabels}) {
        for (const PlacedText& label : *group) {
            all.push_back(&label);
        }
    }
    for (const auto& [point, label] : m_barCounts) {
        all.push_back(&label);
    }
    for (const std::optional<PlacedText>* tail : {&m_shorter, &m_longer}) {
        if (*tail) {
            all.push_back(&**tail);
        }
    }
    return all;
}

// The order matters. The plot's width comes first because bar width, marks and ticks are worked
// out from it; the labels need those marks and ticks; the label heights decide how much room the
// plot leaves above and below; and only with m_plot known can the labels be placed.
void FocalLengthsPainter::arrange()
{
    m_plotWidth = std::max(leastPlotWidth, m_rect.width() - valueRoom);
    m_barWidth = FocalGeometry::barWidth(m_points, m_axis, m_plotWidth);
    m_references = FocalGeometry::references(m_axis, m_crop, m_plotWidth);
    m_ticks = m_axis.ticks(
        m_input.lensPicked ? std::vector<double>{m_axis.first, m_axis.last} : std::vector<double>{}, m_plotWidth);
    makeLabels();

    double top = 0;
    for (std::size_t index = 0; index < m_references.size(); ++index) {
        top = std::max(top, m_references[index].lane * laneHeight + referenceLift + m_referenceLabels[index].height());
    }
    // A bar that reaches the top of the plot still needs room for its count above it.
    for (const auto& [point, label] : m_barCounts) {
        top = std::max(top, countLift + label.height());
    }
    const double lineHeight = PlacedText(QStringLiteral("0"), ChartLabels::labelFont(), Palette::darkText).height();
    // Ticks with their equivalents and the tail names share the space below the plot, so the
    // deeper of the two counts. With labels 14 high and equivalents 13 high, the ticks need 4 + 14
    // + 1 + 13 = 32 and the tails 16 + 14 = 30, which leaves 32.
    double axisLabels = tickTop + lineHeight;
    if (m_showsEquivalent && !m_equivalentLabels.empty()) {
        axisLabels += equivalentSpacing + m_equivalentLabels.front().height();
    }
    if (m_shorter || m_longer) {
        axisLabels = std::max(axisLabels, tailTop + lineHeight);
    }
    const double bottom = axisLabels + titleGap + m_title.height();
    m_plot = QRectF(m_rect.left(), m_rect.top() + top, m_plotWidth, std::max(m_rect.height() - top - bottom, 0.0));
    placeLabels();
}

ChartScene FocalLengthsPainter::scene() const
{
    ChartScene scene;
    scene.upper = static_cast<double>(m_valueAxis.upper);
    // Bars stand in the order of their focal lengths, the same in every drawing: a move never sees them
    // change places.
    std::vector<std::size_t> order(m_points.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [this](std::size_t a, std::size_t b) { return m_points[a].millimetres < m_points[b].millimetres; });
    scene.rows.reserve(order.size());
    for (const std::size_t index : order) {
        const FocalGeometry::Point& point = m_points[index];
        ChartScene::Row drawn = ChartScene::rowOf(m_input, point.row);
        drawn.value = std::max(drawn.value, 0.0);
        // The scene carries millimetres, not a drawn position; marksOf() converts them with the
        // layout of the moment.
        drawn.at = point.millimetres;
        // This is the place in m_points, not the place in the sorted order.
        drawn.index = static_cast<std::uint32_t>(index);
        scene.rows.push_back(std::move(drawn));
    }
    return scene;
}

std::vector<ChartMark> FocalLengthsPainter::marksOf(const ChartScene& scene) const
{
    // The tallest bars are drawn first, so that a short bar beside a tall one shows.
    std::vector<std::size_t> order(scene.rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&scene](std::size_t a, std::size_t b) { return scene.rows[a].value > scene.rows[b].value; });
    std::vector<ChartMark> marks;
    marks.reserve(order.size());
    for (const std::size_t index : order) {
        const ChartScene::Row& row = scene.rows[index];
        // The scale is the scene's own upper end, not m_valueAxis. A value of 30 under an upper
        // end of 40 fills 0.75 of the plot, 150 of a height of 200; an upper end of 0 leaves every
        // bar flat.
        const double share = scene.upper > 0 ? std::clamp(row.value, 0.0, scene.upper) / scene.upper : 0;
        const double top = m_plot.bottom() - share * m_plot.height();
        marks.push_back({row.key, {}, ChartMark::Shape::rect,
            {QRectF(x(row.at) - m_barWidth / 2, top, m_barWidth, m_plot.bottom() - top)}, row.color});
    }
    return marks;
}

void FocalLengthsPainter::makeLabels()
{
    m_referenceLabels.clear();
    for (const FocalGeometry::Reference& reference : m_references) {
        m_referenceLabels.emplace_back(
            ChartLabels::focalText(reference.equivalent), Fonts::antonFont(16), Palette::dimText);
    }
    m_tickLabels.clear();
    m_equivalentLabels.clear();
    for (const double tick : m_ticks) {
        m_tickLabels.emplace_back(ChartLabels::focalText(tick), ChartLabels::labelFont(), Palette::darkText);
        // The equivalents run parallel to the ticks, and placeLabels() uses one index for both. At
        // a crop of 1.5 the tick at 50 gets the text for 75.
        if (m_showsEquivalent) {
            m_equivalentLabels.emplace_back(ChartLabels::focalText(tick * m_crop) + QStringLiteral(" eq"),
                Fonts::interfaceFont(11), Palette::dimText);
        }
    }
    m_barCounts.clear();
    if (!m_input.lensPicked) {
        return;
    }
    for (std::size_t index = 0; index < m_points.size(); ++index) {
        const std::int64_t count = m_input.rows[m_points[index].row].value;
        // Only bars with at least half the largest count are labelled: with a maximum of 41, a
        // count of 21 is and 20 is not. Doubling as a double cannot overflow as the integer could.
        if (2 * static_cast<double>(count) >= static_cast<double>(m_maxCount)) {
            m_barCounts.emplace_back(index, PlacedText(countText(count), Fonts::antonFont(24), Palette::darkText));
        }
    }
}

void FocalLengthsPainter::placeLabels()
{
    for (std::size_t index = 0; index < m_references.size(); ++index) {
        PlacedText& label = m_referenceLabels[index];
        const double bottom = m_plot.top() - (m_references[index].lane * laneHeight + referenceLift);
        label.placeInside(QPointF(x(m_references[index].asShot) - label.width() / 2, bottom - label.height()), m_rect);
    }
    for (std::size_t index = 0; index < m_ticks.size(); ++index) {
        PlacedText& label = m_tickLabels[index];
        const double centre = x(m_ticks[index]);
        label.placeInside(QPointF(centre - label.width() / 2, m_plot.bottom() + tickTop), m_rect);
        // Hangs from where the tick label was actually placed, so that label has to be placed
        // first.
        if (m_showsEquivalent) {
            PlacedText& equivalent = m_equivalentLabels[index];
            equivalent.placeInside(
                QPointF(centre - equivalent.width() / 2, label.at.y() + label.height() + equivalentSpacing), m_rect);
        }
    }
    // The sideways shift of a count is worked out from where the dashed marks stand, in
    // millimetres as shot.
    std::vector<double> lines;
    for (const FocalGeometry::Reference& reference : m_references) {
        lines.push_back(reference.asShot);
    }
    for (auto& [index, label] : m_barCounts) {
        const FocalGeometry::Point& point = m_points[index];
        const double shift = ChartLabels::countLabelOffset(
            m_input.rows[point.row].value, lines, point.millimetres, m_plotWidth, m_axis);
        label.placeInside(QPointF(x(point.millimetres) + shift - label.width() / 2,
                              barRect(point).top() - countLift - label.height()),
            m_rect);
    }
    // "Shorter" begins at its tail's position and "Longer" ends at its own, so the two names run
    // towards each other.
    if (m_shorter) {
        m_shorter->placeInside(QPointF(x(*m_axis.shorterAt), m_plot.bottom() + tailTop), m_rect);
    }
    if (m_longer) {
        m_longer->placeInside(QPointF(x(*m_axis.longerAt) - m_longer->width(), m_plot.bottom() + tailTop), m_rect);
    }
    // m_countLabels was filled from these same ticks in the constructor, so the indices match as
    // long as m_valueAxis stays unchanged.
    const std::vector<std::int64_t> ticks = m_valueAxis.ticks();
    for (std::size_t index = 0; index < ticks.size(); ++index) {
        PlacedText& label = m_countLabels[index];
        label.placeInside(
            QPointF(m_plot.right() + valueLabelGap, y(static_cast<double>(ticks[index])) - label.height() / 2), m_rect);
    }
    m_title.placeInside(QPointF(m_plot.center().x() - m_title.width() / 2, m_rect.bottom() - m_title.height()), m_rect);
}

void FocalLengthsPainter::drawUnder(QPainter& painter) const
{
    painter.setPen(QPen(Palette::chartText, 1));
    for (const std::int64_t tick : m_valueAxis.ticks()) {
        const double at = y(static_cast<double>(tick));
        painter.drawLine(QPointF(m_plot.left(), at), QPointF(m_plot.right(), at));
    }
    constexpr double width = 1.5;
    // Flat caps keep the dashes at 4 and the gaps at 5; round or square caps would lengthen each
    // dash into its gap.
    QPen dashes(Palette::dimText, width, Qt::CustomDashLine, Qt::FlatCap);
    // Qt measures a dash pattern in pen widths.
    dashes.setDashPattern({4 / width, 5 / width});
    dashes.setMiterLimit(10);
    for (std::size_t index = 0; index < m_references.size(); ++index) {
        const double at = x(m_references[index].asShot);
        // Set again for each mark, so that the line does not depend on the pen left behind by
        // drawing the label before it.
        painter.setPen(dashes);
        painter.drawLine(QPointF(at, m_plot.top()), QPointF(at, m_plot.bottom()));
        m_referenceLabels[index].draw(painter);
    }
}

bool FocalLengthsPainter::isLit(const ChartMark& mark) const
{
    return m_input.isHighlighted(mark.key);
}

// A label is tied to a point, the point to a row and the row to the key that decides whether it is
// lit.
void FocalLengthsPainter::drawRowTexts(QPainter& painter, bool litOnly) const
{
    for (const auto& [index, label] : m_barCounts) {
        if (!litOnly || m_input.isHighlighted(m_input.rows[m_points[index].row].key)) {
            label.draw(painter);
        }
    }
}

// The mark numbers are drawn by drawUnder() and the bar counts by drawRowTexts(). A new kind of
// label needs a place in one of the three and in labels().
void FocalLengthsPainter::drawOver(QPainter& painter) const
{
    for (const std::vector<PlacedText>* labels : {&m_tickLabels, &m_equivalentLabels, &m_countLabels}) {
        for (const PlacedText& label : *labels) {
            label.draw(painter);
        }
    }
    for (const std::optional<PlacedText>* tail : {&m_shorter, &m_longer}) {
        if (*tail) {
            (*tail)->draw(painter);
        }
    }
    m_title.draw(painter);
}

// Undoes x() to find the length under the pointer: halfway along an axis from 10 to 1000 lies 100.
// In the padding the fraction falls below 0 or above 1, which still gives a length, so the nearest
// bar is hovered anywhere in the plot, whatever the bar's height. Only the key of the current
// hover is replaced.
ChartHover FocalLengthsPainter::hoverAt(QPointF point) const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    const double span = m_plotWidth - 2 * padding();
    if (!m_plot.contains(point) || !(span > 0)) {
        return hover;
    }
    const double fraction = (point.x() - m_plot.left() - padding()) / span;
    const double millimetres
        = std::exp(std::log(m_axis.lower) + fraction * (std::log(m_axis.upper) - std::log(m_axis.lower)));
    if (const auto nearest = FocalGeometry::nearest(m_points, millimetres)) {
        hover.key = m_input.rows[m_points[*nearest].row].key;
    }
    return hover;
}

ChartHover FocalLengthsPainter::hoverLeft() const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    return hover;
}

QString FocalLengthsPainter::accessibleName() const
{
    return m_input.lensPicked ? QStringLiteral("Bar chart of photos by focal length for one lens")
                              : QStringLiteral("Bar chart of photos by focal length, 35mm equivalent");
}

} // namespace corvel
