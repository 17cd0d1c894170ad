/*
 * Measures, shortens and words the small chart texts, and decides what stays lit while the
 * over-time grid is hovered. Characters are counted as grapheme clusters but QString is cut at
 * UTF-16 offsets; boundaries() links the two for the functions that count or cut. fittedLabel()
 * and labelColumnWidth() both start from shortened() and measure with labelWidth(), so a name and
 * its column are sized alike.
 */
#include "charts/ChartLabels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

#include "appearance/Fonts.h"
#include "stats/NumberText.h"
#include "vocabulary/IcuText.h"

namespace corvel {

namespace ChartLabels {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// QString and ICU both hold UTF-16, so the units are copied without conversion; passing the length
// keeps embedded NULs.
icu::UnicodeString unicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

// Every grapheme boundary of `text` as a UTF-16 offset, 0 and the length included.
std::vector<int32_t> boundaries(const QString& text)
{
    return UnicodeText::graphemeBoundaries(unicode(text));
}

// Narrower than QString::trimmed(): line breaks and other white space stay.
QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [&](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    while (first < last && blank(first)) {
        ++first;
    }
    while (last > first && blank(last - 1)) {
        --last;
    }
    return text.mid(first, last - first);
}

QString withoutLastCharacter(const QString& text)
{
    // The last boundary is the text's length and the one before it is where the last character
    // starts: "abc" gives 0, 1, 2, 3 and is cut at 2.
    const std::vector<int32_t> cuts = boundaries(text);
    return cuts.size() < 2 ? QString() : text.left(cuts[cuts.size() - 2]);
}

} // namespace

QFont labelFont()
{
    return Fonts::interfaceFont(12);
}

QString focalText(double millimetres)
{
    // Infinity and NaN cannot be converted to an integer below.
    if (!std::isfinite(millimetres)) {
        return QString::number(millimetres);
    }
    const double whole = std::round(millimetres);
    if (millimetres >= 10 || millimetres == whole) {
        return QString::number(static_cast<qlonglong>(whole));
    }
    return QString::number(millimetres, 'f', 1);
}

double countLabelOffset(std::int64_t count, const std::vector<double>& markerLines, double focalLength,
    double chartWidth, const FocalAxis& axis, const std::string& locale)
{
    if (markerLines.empty()) {
        return 0;
    }
    // At least one pixel, so a narrow chart never gives a negative length that would mirror the
    // positions.
    const double length = std::max(chartWidth - 64, 1.0);
    const auto position = [&](double value) { return axis.fraction(value) * length; };
    const std::string countText = NumberText::count(count, locale);
    const auto characters = UnicodeText::graphemeBoundaries(UnicodeText::fromUtf8(countText)).size() - 1;
    // An estimate rather than a measurement: the five characters of "1,234" count as 41 pixels.
    const double width = 7 * static_cast<double>(characters) + 6;
    const double x = position(focalLength);
    double nearest = position(markerLines.front());
    for (const double line : markerLines) {
        // Only a strictly nearer line replaces the earlier one, so between two equally near lines
        // the first decides.
        if (std::abs(position(line) - x) < std::abs(nearest - x)) {
            nearest = position(line);
        }
    }
    if (width <= std::abs(nearest - x)) {
        return 0;
    }
    // The label ends up exactly its width away from the line. With width 41, x 100 and the line at
    // 120 the result is -21, which puts it at 79. A bar right on the line moves to the right.
    return x < nearest ? nearest - width - x : nearest + width - x;
}

QPointF keptInside(const QRectF& label, const QRectF& chart)
{
    const auto along = [](double start, double length, double from, double to) {
        // The start of the chart wins over its end. In a chart from 0 to 100, a label of 30 wanted
        // at 90 goes to 70; one of 120 would go to -20 and is held at 0.
        return std::max(from, std::min(start, to - length));
    };
    return {along(label.left(), label.width(), chart.left(), chart.right()),
        along(label.top(), label.height(), chart.top(), chart.bottom())};
}

double labelWidth(const QString& text)
{
    // Made at the first call and reused, so all widths come from the font as it was then.
    static const QFontMetricsF metrics(labelFont());
    return std::ceil(metrics.horizontalAdvance(text));
}

int characterCount(const QString& text)
{
    return static_cast<int>(boundaries(text).size()) - 1;
}

QString cut(const QString& text, int limit)
{
    const std::vector<int32_t> cuts = boundaries(text);
    if (static_cast<int>(cuts.size()) - 1 <= limit) {
        return text;
    }
    // With a limit of 22, a text of 30 characters is cut at boundary 21, and the ellipsis is the
    // 22nd character. A limit below 1 leaves just the ellipsis.
    return text.left(cuts[static_cast<std::size_t>(std::max(limit - 1, 0))]) + ellipsis;
}

QString shortened(const QString& text)
{
    return cut(text, longLabelLimit);
}

QString identifierKey(const std::string& key)
{
    QString readable = QString::fromStdString(key);
    readable.remove(QChar(u'\0'));
    return readable;
}

QString fittedLabel(const QString& text, double available)
{
    QString label = shortened(text);
    if (labelWidth(label) <= available) {
        return label;
    }
    // The ellipsis comes off first; otherwise the first round below would remove it instead of a
    // character of the name.
    if (label.endsWith(ellipsis)) {
        label.chop(ellipsis.size());
    }
    // Every round drops at least one character, so the loop ends at the latest with an empty
    // label. Trimming keeps a blank from standing before the ellipsis: "Canon E" becomes "Canon…".
    for (;;) {
        label = trimmedSpacesAndTabs(withoutLastCharacter(label));
        if (label.isEmpty()) {
            return {};
        }
        const QString candidate = label + ellipsis;
        if (labelWidth(candidate) <= available) {
            return candidate;
        }
    }
}

double labelColumnWidth(const QStringList& names, double gridWidth)
{
    double widest = 0;
    for (const QString& name : names) {
        widest = std::max(widest, labelWidth(shortened(name)));
    }
    // For a grid of 300 the limit is 120: a widest name of 80 gives 82, one of 150 gives 120.
    return std::max(0.0, std::min(std::floor(0.4 * gridWidth), 2 + widest));
}

QString spokenRow(const OverTimeSummary::Row& row, const OverTimeSummary& summary, const std::string& locale)
{
    QStringList parts{QString::fromStdString(row.row.label)};
    parts.append(row.row.value == 1
                     ? QStringLiteral("1 photo")
                     : QString::fromStdString(NumberText::count(row.row.value, locale)) + QStringLiteral(" photos"));
    if (const auto span = summary.spanLine(row)) {
        parts.append(QString::fromStdString(span->spoken));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace ChartLabels

OverTimeEmphasis::OverTimeEmphasis(const OverTimeSummary& summary, const std::optional<std::string>& hoveredRow,
    const std::optional<std::string>& hoveredColumn)
{
    // Keys are looked up once and kept as indexes, which fit only the row and column order of this
    // summary.
    if (hoveredRow) {
        const auto found = std::find_if(summary.rows.begin(), summary.rows.end(),
            [&](const OverTimeSummary::Row& row) { return row.row.key == *hoveredRow; });
        if (found != summary.rows.end()) {
            m_row = static_cast<std::size_t>(found - summary.rows.begin());
        }
    }
    if (hoveredColumn) {
        const auto found = std::find_if(summary.columns.begin(), summary.columns.end(),
            [&](const OverTimeSummary::Column& column) { return column.key == *hoveredColumn; });
        if (found != summary.columns.end()) {
            m_column = static_cast<std::size_t>(found - summary.columns.begin());
        }
    }
}

bool OverTimeEmphasis::isLit(std::size_t row, std::optional<std::size_t> column) const
{
    if (!active() || m_row == row) {
        return true;
    }
    // Two empty optionals compare equal, so without the first test every row name would be lit
    // while only a row is hovered.
    return column && m_column == column;
}

} // namespace corvel
