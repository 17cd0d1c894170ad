#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "band/RangeDrag.h"
#include "band/RangeTrack.h"
#include "stats/DateRange.h"
#include "stats/MonthHistogram.h"

namespace corvel {

/// The words of the date band: its header and what its handles read to assistive technology.
namespace RangeBandText {

/// The counted range as "MAR 2015 – DEC 2024": an open start is the earliest month with photos, an
/// open end the histogram's last month. "All time" without a counted range or without photos.
QString rangeLabel(const MonthHistogram& histogram, const std::optional<DateRange>& countedRange);

/// "1 photo", "1,234 photos", with " so far" while the counts are partial.
QString countText(std::int64_t count, bool partial);

/// The range label and the count text, joined by a middle dot.
QString header(
    const MonthHistogram& histogram, const std::optional<DateRange>& countedRange, std::int64_t count, bool partial);

/// What the track area says without months: "No dated photos" when only undated photos are there,
/// else nothing.
QString trackNotice(const MonthHistogram& histogram);

/// "Start of date range" and "End of date range".
QString handleName(BandHandle handle);

/// The month a handle stands on in words ("January 2024"), "Earliest photos" for a start on the
/// earlier strip, empty without months.
QString handleValue(const RangeTrack& track, RangeTrack::Slots pair, BandHandle handle);

} // namespace RangeBandText

} // namespace corvel
