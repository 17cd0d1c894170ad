#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

#include "band/RangeTrack.h"
#include "widgets/EqualDigits.h"

class QPainter;

namespace corvel {

/// Draws the date band's parts from plain values: the bars of the track with the live range in the
/// accent, a handle, and the year labels under the track.
namespace RangeBandPainter {

inline constexpr double trackHeight = 40;
inline constexpr double handleWidth = 16;
inline constexpr double yearLabelsHeight = 14;
inline constexpr double yearTickSpacing = 40;

/// The baseline along the bottom of `area`, then every bar with photos standing on it, scaled so
/// that `largest` reaches 1 px below the top: accented when it overlaps the live slots, else in the
/// rule colour.
void paintTrack(QPainter& painter, const QRectF& area, const std::vector<RangeTrack::Bar>& bars, std::int64_t largest,
    RangeTrack::Slots live, const QColor& accent);

/// One handle centred in `frame` (16 × 40): a 2 px bar the frame's height, and over its middle a tab
/// 8 × 18 with a 2 × 8 slot cut into it.
void paintHandle(QPainter& painter, const QRectF& frame, const QColor& colour);

/// The font of the year labels: 11 px.
QFont yearFont();

/// Each tick's year from its x along the top of `area`, with digits of equal width, clipped to it.
void paintYearLabels(
    QPainter& painter, const QRectF& area, const std::vector<RangeTrack::YearTick>& ticks, const EqualDigits& digits);

/// A text centred in `area`: what the track area shows without months.
void paintNotice(QPainter& painter, const QRectF& area, const QString& text);

} // namespace RangeBandPainter

} // namespace corvel
