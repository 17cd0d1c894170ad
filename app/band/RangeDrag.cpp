/*
 * Turns one pointer drag on the band's track into a date range. A drag chooses what it moves once,
 * at the press, and keeps the slots of that moment; each later range is worked out from those
 * slots and the current pointer, so repeated calls never add up rounding errors. For a press
 * beside the span, the click tolerance separates a click from a drag that moves the range. Steps
 * by whole months go through a separate function that keeps the handles from crossing as well.
 */
#include "band/RangeDrag.h"

#include <algorithm>
#include <cmath>

namespace corvel {

RangeDrag RangeDrag::begin(const RangeTrack& track, RangeTrack::Slots live, double x)
{
    const double lowerX = track.slotStart(live.lower);
    const double upperX = track.slotEnd(live.upper);
    const double toLower = std::abs(x - lowerX);
    const double toUpper = std::abs(x - upperX);
    RangeDrag drag;
    drag.start = live;
    drag.startX = x;
    if (std::min(toLower, toUpper) <= grabDistance) {
        // Both handles can be in reach on a short span, and the nearer one wins. With edges at 100
        // and 106, a press at 102 takes the start; at 103 the distances are equal and the end is
        // taken.
        const bool takesLower = toUpper > toLower || (toUpper == toLower && x < (lowerX + upperX) / 2);
        drag.target = takesLower ? Target::lower : Target::upper;
    } else if (lowerX < x && x < upperX) {
        drag.target = Target::span;
    } else {
        drag.target = x <= lowerX ? Target::lower : Target::upper;
        drag.outside = true;
    }
    return drag;
}

std::optional<BandHandle> RangeDrag::focusedHandle() const
{
    switch (target) {
    case Target::lower:
        return BandHandle::lower;
    case Target::upper:
        return BandHandle::upper;
    case Target::span:
        break;
    }
    return std::nullopt;
}

bool RangeDrag::follows(double translation) const
{
    return !outside || std::abs(translation) >= clickTolerance;
}

bool RangeDrag::isClick(double translation) const
{
    return outside && std::abs(translation) < clickTolerance;
}

std::optional<DateRange> RangeDrag::range(const RangeTrack& track, double x, double translation, bool click) const
{
    RangeTrack::Slots pair = start;
    const int lowest = track.lowestSlot();
    const int last = track.count() - 1;
    switch (target) {
    case Target::lower: {
        int v = click ? track.slot(x) : track.boundary(x);
        if (!click && track.hasEarlier() && x < RangeTrack::earlierReach) {
            v = RangeTrack::earlierSlot;
        }
        pair.lower = std::min(std::max(v, lowest), start.upper);
        break;
    }
    case Target::upper: {
        // A boundary is the leading edge of the slot with its number, so the end handle closes the
        // slot before it: boundary 5 ends the range on slot 4.
        const int v = click ? track.slot(x) : track.boundary(x) - 1;
        pair.upper = std::min(last, std::max(0, std::max(v, start.lower)));
        break;
    }
    case Target::span: {
        // std::round takes halves away from zero; the shift is limited before it becomes an integer.
        const double shift = track.count() == 0 ? 0 : std::round(translation / track.monthWidth());
        // With slots 3 to 5 of 10 and no earlier photos, the shift is held between −3 and 4.
        // Limiting the shift, not each slot, keeps the length.
        const int limited
            = static_cast<int>(std::max<double>(lowest - start.lower, std::min<double>(shift, last - start.upper)));
        pair.lower += limited;
        pair.upper += limited;
        break;
    }
    }
    return track.range(pair);
}

RangeTrack::Slots steppedSlots(const RangeTrack& track, RangeTrack::Slots pair, BandHandle handle, int months)
{
    if (handle == BandHandle::upper) {
        // The floor of 0 keeps the end off the earlier slot, even when the start stands there.
        pair.upper = std::min(track.count() - 1, std::max(0, std::max(pair.upper + months, pair.lower)));
    } else {
        pair.lower = std::min(pair.upper, std::max(track.lowestSlot(), pair.lower + months));
    }
    return pair;
}

} // namespace corvel
