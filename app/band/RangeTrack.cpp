/*
 * Maps between months, slots and pixels for one histogram at one width. Construction fixes the
 * number of months and the pixels per month, and the other calculations build on these two and on
 * the strip for earlier photos. Bars and year ticks go from slots to pixels, pointer positions go
 * from pixels to slots, and slotsOf and range convert between slots and dates. Without months the
 * results fall back to empty lists, slot 0 or no range, with few exceptions.
 */
#include "band/RangeTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {

namespace {

int monthCount(const MonthHistogram& histogram)
{
    if (!histogram.start || !histogram.end || *histogram.end < *histogram.start) {
        return 0;
    }
    // Both ends count, so January to March is a distance of 2 and 3 months. The 64-bit count is
    // capped before it is narrowed to int.
    const std::int64_t count = histogram.start->distance(*histogram.end) + 1;
    return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

} // namespace

RangeTrack::RangeTrack(const MonthHistogram& histogram, double width)
    : m_histogram(histogram)
    , m_width(width)
    , m_count(monthCount(histogram))
{
    if (m_count > 0) {
        // At least 1 px is shared out, so the month width stays positive on a track narrower than
        // the strip. A width of 492 with earlier photos and 48 months gives 480 / 48 = 10 px.
        m_monthWidth = std::max(1.0, m_width - offset()) / m_count;
    }
}

int RangeTrack::monthsPerBar() const
{
    if (m_count > 0 && m_monthWidth >= 2) {
        return 1;
    }
    if (m_count == 0) {
        return 12;
    }
    // At 0.7 px a month, three months make 2.1 px and suffice; at 0.5 px they make only 1.5, so a
    // bar takes twelve.
    return m_monthWidth * 3 >= 2 ? 3 : 12;
}

std::vector<RangeTrack::Bar> RangeTrack::bars() const
{
    std::vector<Bar> bars;
    if (m_count == 0) {
        return bars;
    }
    const int perBar = monthsPerBar();
    bars.reserve(static_cast<std::size_t>((m_count + perBar - 1) / perBar) + 1);
    if (hasEarlier()) {
        bars.push_back(Bar{earlierSlot, earlierSlot, m_histogram.earlier, 0, earlierBarWidth});
    }
    const std::size_t firstMonthBar = bars.size();
    for (int c = 0; c < m_count; c += perBar) {
        // The last bar may cover fewer months and is then narrower: 14 months in threes end with
        // slots 12 and 13.
        const int last = std::min(m_count - 1, c + perBar - 1);
        const double w = m_monthWidth * (last - c + 1);
        bars.push_back(Bar{c, last, 0, offset() + c * m_monthWidth, w >= 3 ? w - 1 : w});
    }
    // One walk over the months that have photos, rather than a look-up per slot.
    const Month start = *m_histogram.start;
    const auto end = m_histogram.counts.upper_bound(*m_histogram.end);
    for (auto it = m_histogram.counts.lower_bound(start); it != end; ++it) {
        const auto slot = static_cast<std::size_t>(start.distance(it->first));
        // With three months to a bar, slot 7 adds to month bar 2. Skipping the earlier bar and
        // walking only from start to end keeps the index inside the vector.
        bars[firstMonthBar + slot / static_cast<std::size_t>(perBar)].photos += it->second;
    }
    return bars;
}

std::int64_t RangeTrack::largestBar(const std::vector<Bar>& bars)
{
    // Starting at 1 lets the result serve as a divisor even without bars or photos.
    std::int64_t largest = 1;
    for (const Bar& bar : bars) {
        largest = std::max(largest, bar.photos);
    }
    return largest;
}

std::vector<RangeTrack::YearTick> RangeTrack::yearTicks(double minimumSpacing) const
{
    std::vector<YearTick> ticks;
    if (m_count == 0) {
        return ticks;
    }
    const std::int64_t start = m_histogram.start->index;
    // The second remainder keeps the result from 0 to 11 for a negative index too: −2 becomes 10,
    // so the first tick falls on slot 2.
    const std::int64_t intoYear = ((start % 12) + 12) % 12;
    for (std::int64_t slot = intoYear == 0 ? 0 : 12 - intoYear; slot < m_count; slot += 12) {
        const double x = offset() + static_cast<double>(slot) * m_monthWidth;
        if (x + yearLabelWidth > m_width + yearLabelOverhang) {
            break;
        }
        if (ticks.empty() || x - ticks.back().x >= minimumSpacing) {
            ticks.push_back(YearTick{Month{start + slot}.year(), x});
        }
    }
    return ticks;
}

RangeTrack::Slots RangeTrack::slotsOf(const std::optional<DateRange>& range) const
{
    if (m_count == 0) {
        return {0, 0};
    }
    if (!range) {
        return {lowestSlot(), m_count - 1};
    }
    const Month start = *m_histogram.start;
    const auto clampSlot
        = [this](std::int64_t slot) { return static_cast<int>(std::clamp<std::int64_t>(slot, 0, m_count - 1)); };
    const int lower = range->first ? clampSlot(start.distance(*range->first)) : lowestSlot();
    // A last month before the first is raised to it, leaving one slot. The clamp then lifts the
    // end to 0 if the start is the earlier slot.
    const int upper
        = range->last ? clampSlot(std::max<std::int64_t>(start.distance(*range->last), lower)) : m_count - 1;
    return {lower, upper};
}

std::optional<DateRange> RangeTrack::range(Slots pair) const
{
    if (m_count == 0) {
        return std::nullopt;
    }
    const Month start = *m_histogram.start;
    DateRange range;
    // With earlier photos, slot 0 lies above the lowest slot and gives an explicit first month,
    // which leaves those photos out; without them it gives an open start.
    if (pair.lower > lowestSlot()) {
        range.first = start.advanced(pair.lower);
    }
    if (pair.upper < m_count - 1) {
        range.last = start.advanced(pair.upper);
    }
    if (!range.first && !range.last) {
        return std::nullopt;
    }
    return range;
}

double RangeTrack::slotStart(int slot) const
{
    return slot < 0 ? 0 : offset() + slot * m_monthWidth;
}

double RangeTrack::slotEnd(int slot) const
{
    return offset() + (slot + 1) * m_monthWidth;
}

int RangeTrack::boundary(double x) const
{
    if (m_count == 0 || m_monthWidth <= 0) {
        return 0;
    }
    // std::round takes halves away from zero.
    const double nearest = std::round((x - offset()) / m_monthWidth);
    // Clamped while still a double, since a far position could overflow an int. With an offset of
    // 12 and 10 px a month, x = 48 is 3.6 months in: boundary 4, but slot 3.
    return static_cast<int>(std::clamp(nearest, 0.0, static_cast<double>(m_count)));
}

int RangeTrack::slot(double x) const
{
    // Tested before the month count, so a track with only earlier photos can still return −1.
    // Between the reach and the end of the strip, the clamp below gives slot 0.
    if (hasEarlier() && x < earlierReach) {
        return earlierSlot;
    }
    if (m_count == 0 || m_monthWidth <= 0) {
        return 0;
    }
    const double under = std::floor((x - offset()) / m_monthWidth);
    return static_cast<int>(std::clamp(under, 0.0, static_cast<double>(m_count - 1)));
}

} // namespace corvel
