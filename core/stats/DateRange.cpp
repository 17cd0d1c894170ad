/*
 * Fits a chosen month range to the months a histogram holds, or turns it into an SQL condition.
 * `clamped` opens ends that cut nothing off, `bounds` fills open ends in, and `fitsMonthAxis`
 * needs both results; `sqlClause` works without a histogram.
 */
#include "stats/DateRange.h"

#include <algorithm>

#include "stats/Dimension.h"

namespace corvel {

std::optional<DateRange> DateRange::clamped(const MonthHistogram& histogram) const
{
    if (!histogram.start || !histogram.end) {
        return std::nullopt;
    }
    const Month start = *histogram.start;
    const Month end = *histogram.end;
    DateRange result;
    if (first) {
        const Month value = std::clamp(*first, start, end);
        // A start equal to the first month becomes open only when `earlier` is zero; otherwise it
        // stays explicit.
        if (!(value == start && histogram.earlier == 0)) {
            result.first = value;
        }
    }
    if (last) {
        const Month value = std::max(*last, start);
        if (value < end) {
            result.last = value;
        }
    }
    // Crossed ends collapse to one month: 2018-05 to 2015-01 within 2010-01 to 2020-12 becomes
    // 2018-05 to 2018-05.
    if (result.first && result.last) {
        result.last = std::max(*result.first, *result.last);
    }
    if (!result.first && !result.last) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::pair<Month, Month>> DateRange::bounds(const MonthHistogram& histogram) const
{
    if (!histogram.start || !histogram.end) {
        return std::nullopt;
    }
    const Month start = *histogram.start;
    const Month end = *histogram.end;
    const Month lower = std::min(!first || *first < start ? start : *first, end);
    const Month upper = last ? std::max(std::min(*last, end), lower) : end;
    return std::pair{lower, upper};
}

bool DateRange::fitsMonthAxis(const MonthHistogram& histogram) const
{
    if (!clamped(histogram)) {
        return false;
    }
    const auto span = bounds(histogram);
    // Both ends count, hence the + 1: 2019-01 to 2020-12 lie 23 months apart but span 24, which
    // still fits.
    return span && span->first.distance(span->second) + 1 <= monthAxisLimit;
}

DateRange::SqlClause DateRange::sqlClause() const
{
    const std::string cap = monthKeyCap();
    std::string upper = cap;
    if (last) {
        // Year-first month texts of equal width sort as dates do, so the smaller string is the
        // earlier month.
        upper = std::min(last->description(), cap);
    }
    return SqlClause{
        "(m.capture_month >= ? AND m.capture_month <= ?)", first ? first->description() : "1975-01", std::move(upper)};
}

} // namespace corvel
