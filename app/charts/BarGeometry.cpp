/*
 * Turns rows, counts and text measurements into the rectangles of a bar chart, and pointer
 * positions back into rows and counts. `frame` first carves the plot out of the given rectangle;
 * its bands then place each row, and `countPosition` maps counts to pixels. For a split bar
 * `pieces` gives spans in counts, which `barRect` can turn into pixels. `rowAt`, `countAt` and
 * `pieceAt` go the other way, so drawing and pointing agree only with the same `upper` and `gap`.
 */
#include "charts/BarGeometry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "appearance/Palette.h"
#include "charts/ChartLabels.h"
#include "common/LocaleNumbers.h"
#include "stats/Dimension.h"

namespace corvel::BarGeometry {

namespace {

constexpr double perCharacter = 6.6;
constexpr double lyingNameShare = 0.4;

// An `upper` below 0 counts as 0, because `std::clamp` needs its low bound not to exceed its high
// one.
double clamped(double value, double upper)
{
    return std::clamp(value, 0.0, std::max(upper, 0.0));
}

} // namespace

ValueAxis valueAxis(const std::vector<SummaryRow>& rows)
{
    std::int64_t largest = 0;
    for (const SummaryRow& row : rows) {
        largest = std::max(largest, row.value);
    }
    return ValueAxis(largest);
}

std::vector<std::size_t> labelledRows(std::size_t rows, int axisLabels)
{
    const std::size_t most = static_cast<std::size_t>(std::max(axisLabels, 1));
    // Division rounded up: 15 rows with room for 14 names give (15 + 13) / 14 = 2, so rows 0, 2 …
    // 14 are named, eight in all. `most` is at least 1, which keeps the divisor from being 0.
    const std::size_t stride = std::max<std::size_t>(1, (rows + most - 1) / most);
    std::vector<std::size_t> result;
    for (std::size_t index = 0; index < rows; index += stride) {
        result.push_back(index);
    }
    return result;
}

double labelWidth(const std::vector<SummaryRow>& rows)
{
    int longest = 0;
    for (const SummaryRow& row : rows) {
        longest = std::max(longest,
            std::min(ChartLabels::characterCount(QString::fromStdString(row.label)), ChartLabels::longLabelLimit));
    }
    return longest * perCharacter + 8;
}

QString categoryLabel(const SummaryRow& row, const Statistic& statistic)
{
    QString label = QString::fromStdString(row.label);
    if (statistic.dimension.id == Dimension::focalRange().id) {
        label.replace(QStringLiteral("Under "), QStringLiteral("<"));
        // This must come before the bare " mm" is removed, or "200 mm and over" would end as "200
        // and over".
        label.replace(QStringLiteral(" mm and over"), QStringLiteral("+"));
        label.remove(QStringLiteral(" mm"));
    }
    return label;
}

double Frame::band() const
{
    const double length = upright ? plot.width() : plot.height();
    // Without rows the one band takes the whole length, which avoids a division by 0.
    return std::max(length, 0.0) / static_cast<double>(std::max<std::size_t>(rows, 1));
}

QRectF Frame::bandRect(std::size_t index) const
{
    const double start = static_cast<double>(index) * band();
    if (upright) {
        return QRectF(plot.left() + start, plot.top(), band(), plot.height());
    }
    return QRectF(plot.left(), plot.top() + start, plot.width(), band());
}

QRectF Frame::barRect(std::size_t index, double start, double end, double upper) const
{
    return barRect(static_cast<double>(index) * band(), band(), start, end, upper);
}

QRectF Frame::barRect(double offset, double band, double start, double end, double upper) const
{
    const double thickness = band * barRatio;
    const double middle = (upright ? plot.left() : plot.top()) + offset + band / 2;
    const double from = countPosition(clamped(start, upper), upper);
    const double to = countPosition(std::max(clamped(end, upper), clamped(start, upper)), upper);
    // y grows downwards, so the larger count is the top edge: with the plot's bottom at 200, an
    // extent of 200 and `upper` 100, counts 0 to 50 give y = 100 and a height of 100.
    if (upright) {
        return QRectF(middle - thickness / 2, to, thickness, from - to);
    }
    return QRectF(from, middle - thickness / 2, to - from, thickness);
}

double Frame::extent() const
{
    return std::max(upright ? plot.height() : plot.width(), 0.0);
}

std::optional<std::size_t> Frame::rowAt(QPointF point) const
{
    if (rows == 0 || !plot.contains(point) || !(band() > 0)) {
        return std::nullopt;
    }
    const double offset = upright ? point.x() - plot.left() : point.y() - plot.top();
    const auto index = static_cast<std::size_t>(std::max(0.0, std::floor(offset / band())));
    // The plot's far edge still belongs to it: ten bands of 50 put offset 500 at index 10, which
    // is held at the last row, 9.
    return std::min(index, rows - 1);
}

// The inverse of `countPosition`. Nothing is clamped, so a point before the axis's start gives a
// count below 0, which `pieceAt` refuses.
double Frame::countAt(QPointF point, double upper) const
{
    if (!(extent() > 0)) {
        return 0;
    }
    const double along = upright ? plot.bottom() - point.y() : point.x() - plot.left();
    return along / extent() * upper;
}

double Frame::countPosition(double value, double upper) const
{
    const double share = upper > 0 ? value / upper : 0;
    return upright ? plot.bottom() - share * extent() : plot.left() + share * extent();
}

Frame frame(const QRectF& rect, Statistic::BarDirection direction, const std::vector<SummaryRow>& rows,
    const Measures& measures)
{
    Frame result;
    result.rows = rows.size();
    result.upright = direction == Statistic::BarDirection::vertical;
    if (result.upright) {
        const double valueRoom = std::max(uprightValueRoom, measures.widestCount + labelGap);
        result.plot = rect.adjusted(0, uprightTopRoom, -valueRoom, -uprightLabelRoom);
    } else {
        // A height of 324 with 10 rows leaves (324 - 24) / 10 = 30 a row, which is thin. A thin
        // chart's name column is estimated from character counts; otherwise the measured name
        // counts, up to 40 % of the width.
        const double rowHeight
            = (rect.height() - lyingLabelRoom) / static_cast<double>(std::max<std::size_t>(rows.size(), 1));
        result.thin = rowHeight < thinRow;
        const double names
            = result.thin ? labelWidth(rows) : std::min(measures.widestName, std::floor(rect.width() * lyingNameShare));
        const double leading = rows.empty() ? 0 : names + labelGap;
        const double trailing = std::max(lyingTrailingRoom, measures.widestCount / 2 + 4);
        result.plot = rect.adjusted(leading, 0, -trailing, -lyingLabelRoom);
    }
    // The margins can exceed a small rectangle. A length of 0 is what `rowAt` and `countAt` test
    // for before they divide.
    if (result.plot.width() < 0) {
        result.plot.setWidth(0);
    }
    if (result.plot.height() < 0) {
        result.plot.setHeight(0);
    }
    return result;
}

std::vector<Span> stacked(const std::vector<double>& values, double gap)
{
    std::vector<Span> result;
    result.reserve(values.size());
    const double half = std::max(gap, 0.0) * 0.5;
    double from = 0;
    // Insets are cut from each span while `from` moves on by the full length, so gaps neither
    // shift later pieces nor lengthen the stack. Values 100, 4 and 50 with a gap of 4 give 0–98,
    // 101–103 and 106–154: the short piece loses a quarter, 1, on each side instead of 2.
    for (std::size_t index = 0; index < values.size(); ++index) {
        const double length = std::max(values[index], 0.0);
        const double to = from + length;
        const double inset = std::min(length * 0.25, half);
        result.push_back({index == 0 ? from : from + inset, index + 1 == values.size() ? to : to - inset});
        from = to;
    }
    return result;
}

std::vector<Piece> pieces(const SummaryRow& row, double gap, const ChartInput& input)
{
    if (!input.split) {
        return {};
    }
    std::vector<SplitSummary::Segment> segments = input.split->barSegments(row.key);
    // Empty segments go before stacking, so that the first and last spans, which have no inset at
    // the stack's ends, belong to pieces that show.
    std::erase_if(segments, [](const SplitSummary::Segment& segment) { return segment.value <= 0; });
    std::vector<double> values;
    values.reserve(segments.size());
    for (const SplitSummary::Segment& segment : segments) {
        values.push_back(static_cast<double>(segment.value));
    }
    const std::vector<Span> spans = stacked(values, gap);
    std::vector<Piece> result;
    result.reserve(segments.size());
    for (std::size_t index = 0; index < segments.size(); ++index) {
        const auto color = input.splitColors.find(segments[index].series);
        result.push_back({segments[index].series, spans[index].start, spans[index].end,
            color == input.splitColors.end() ? Palette::darkText : color->second, segments[index]});
    }
    return result;
}

std::optional<std::size_t> pieceAt(const std::vector<Piece>& pieces, double value)
{
    if (!(value >= 0)) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // A value in the gap between two pieces belongs to neither.
        if (pieces[index].start <= value && value <= pieces[index].end) {
            return index;
        }
    }
    return std::nullopt;
}

bool isPieceHighlighted(const std::string& series, const std::string& rowKey, const ChartInput& input)
{
    const std::optional<HoveredSegment>& hovered = input.hover.segment;
    if (!hovered) {
        return input.isHighlighted(rowKey);
    }
    return series == hovered->series && (!hovered->row || *hovered->row == rowKey);
}

QString spokenLabel(const SummaryRow& row, const std::optional<SplitSummary>& split)
{
    QStringList parts{QString::fromStdString(row.label) + QStringLiteral(", ") + countText(row.value)
                      + (row.value == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos"))};
    if (split) {
        std::vector<SplitSummary::Segment> segments = split->barSegments(row.key);
        std::erase_if(segments, [](const SplitSummary::Segment& segment) { return segment.value <= 0; });
        // The stable sort keeps segments of equal count in the order `barSegments` gave them.
        std::stable_sort(segments.begin(), segments.end(),
            [](const SplitSummary::Segment& a, const SplitSummary::Segment& b) { return a.value > b.value; });
        for (const SplitSummary::Segment& segment : segments) {
            parts.append(QString::fromStdString(segment.label) + QStringLiteral(", ") + countText(segment.value));
        }
    }
    // A name from a file may hold a NUL; what assistive technology reads never does.
    QString spoken = parts.join(QStringLiteral(". ")) + QLatin1Char('.');
    return spoken.remove(QChar(u'\0'));
}

} // namespace corvel::BarGeometry
