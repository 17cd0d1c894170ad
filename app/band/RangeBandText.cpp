/*
 * Words the band's header, its notice and its handles' values from plain model data, without
 * touching a widget. The header joins a range label and a photo count, while a handle's value is
 * worked out from its slot.
 */
#include "band/RangeBandText.h"

#include "common/LocaleNumbers.h"

namespace corvel::RangeBandText {

QString rangeLabel(const MonthHistogram& histogram, const std::optional<DateRange>& countedRange)
{
    // Both histogram checks are needed even for a range with two bounds, because value_or
    // evaluates its fallback regardless: counts.begin() and *histogram.end are read either way.
    if (!countedRange || histogram.counts.empty() || !histogram.end) {
        return QStringLiteral("All time");
    }
    const Month first = countedRange->first.value_or(histogram.counts.begin()->first);
    const Month last = countedRange->last.value_or(*histogram.end);
    return QString::fromStdString(first.shortLabel()) + QStringLiteral(" \u2013 ")
           + QString::fromStdString(last.shortLabel());
}

QString countText(std::int64_t count, bool partial)
{
    // The namespace is spelled out because this function hides the one that formats the number.
    // Zero takes the plural.
    QString text = corvel::countText(count) + (count == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos"));
    if (partial) {
        text += QStringLiteral(" so far");
    }
    return text;
}

QString header(
    const MonthHistogram& histogram, const std::optional<DateRange>& countedRange, std::int64_t count, bool partial)
{
    return rangeLabel(histogram, countedRange) + QStringLiteral(" \u00b7 ") + countText(count, partial);
}

QString trackNotice(const MonthHistogram& histogram)
{
    return histogram.undated > 0 ? QStringLiteral("No dated photos") : QString();
}

QString handleName(BandHandle handle)
{
    return handle == BandHandle::lower ? QStringLiteral("Start of date range") : QStringLiteral("End of date range");
}

QString handleValue(const RangeTrack& track, RangeTrack::Slots pair, BandHandle handle)
{
    if (!track.histogram().start) {
        return {};
    }
    const Month start = *track.histogram().start;
    if (handle == BandHandle::upper) {
        return QString::fromStdString(start.advanced(pair.upper).longLabel());
    }
    // Tested before advancing, since this slot stands for the photos before the months on the
    // track and is not an offset from start.
    if (pair.lower == RangeTrack::earlierSlot) {
        return QStringLiteral("Earliest photos");
    }
    return QString::fromStdString(start.advanced(pair.lower).longLabel());
}

} // namespace corvel::RangeBandText
