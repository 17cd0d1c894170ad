#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats/FocalAxis.h"
#include "stats/OverTimeSummary.h"

namespace corvel {

/// The small texts the chart views draw into tight places: focal lengths, counts above focal-length
/// bars, the row names of the over-time grid, an over-time row in words, and where labels stay
/// inside their chart.
namespace ChartLabels {

/// A label of more than this many characters is cut to one less and "…".
inline constexpr int longLabelLimit = 22;

/// The interface font at 12 pixels; every label width is measured with it.
QFont labelFont();

/// A focal length in millimetres: whole from 10 up or when whole ("105", "6"), else one decimal
/// ("4.3", "9.96" gives "10.0").
QString focalText(double millimetres);

/// How far to move the count written above a focal-length bar so that it stays clear of the
/// nearest marker line: 0 when it is clear already or there are no lines, else to the bar's own
/// side of the line. `chartWidth` in pixels; `locale` as for `NumberText`.
double countLabelOffset(std::int64_t count, const std::vector<double>& markerLines, double focalLength,
    double chartWidth, const FocalAxis& axis, const std::string& locale = {});

/// The top-left corner that puts a label whose box, where it was wanted, is `label` wholly inside
/// `chart`: moved along each axis as little as it takes. A label longer than the chart along an
/// axis starts where the chart starts.
QPointF keptInside(const QRectF& label, const QRectF& chart);

/// The width of `text` in the label font, rounded up to a whole pixel.
double labelWidth(const QString& text);

/// The number of user-perceived characters (grapheme clusters) of `text`.
int characterCount(const QString& text);

/// `text` when it has at most `limit` characters, else its first `limit` − 1 and "…"; cuts fall
/// between characters, never inside one.
QString cut(const QString& text, int limit);

/// Cut to `longLabelLimit` characters (user-perceived, never splitting one).
QString shortened(const QString& text);

/// A row key as it may appear in an identifier: the NUL that marks the keys standing for several
/// rows is left out ("other", "unknown").
QString identifierKey(const std::string& key);

/// The row name that fits `available` pixels: shortened, then cut character by character with "…",
/// or empty when not even one character and "…" fit.
QString fittedLabel(const QString& text, double available);

/// The width of the over-time grid's label column: the widest shortened name plus 2, at most 40 %
/// of the grid.
double labelColumnWidth(const QStringList& names, double gridWidth);

/// "Canon, 1,234 photos, 2015 – 2024, most in 2019": label, count and span in words.
QString spokenRow(const OverTimeSummary::Row& row, const OverTimeSummary& summary, const std::string& locale = {});

} // namespace ChartLabels

/// Which parts of the over-time grid are drawn at full strength while a row or a column is hovered.
class OverTimeEmphasis {
public:
    OverTimeEmphasis() = default;
    /// The hovered row and column are the first whose key matches; an unmatched key hovers nothing.
    OverTimeEmphasis(const OverTimeSummary& summary, const std::optional<std::string>& hoveredRow,
        const std::optional<std::string>& hoveredColumn);

    /// Whether a row or a column is hovered.
    bool active() const { return m_row || m_column; }
    /// Row names are asked with no column. With nothing hovered everything is lit; else the hovered
    /// row and the cells of the hovered column are.
    bool isLit(std::size_t row, std::optional<std::size_t> column) const;

private:
    std::optional<std::size_t> m_row;
    std::optional<std::size_t> m_column;
};

} // namespace corvel
