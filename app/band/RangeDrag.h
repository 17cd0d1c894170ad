#pragma once

#include <optional>

#include "band/RangeTrack.h"
#include "stats/DateRange.h"

namespace corvel {

/// The two handles of the date band: the start and the end of the range.
enum class BandHandle { lower, upper };

/// One drag on the date band's track, decided when it begins: it moves the start handle, the end
/// handle or the whole span, and follows the pointer in whole months.
struct RangeDrag {
    enum class Target { lower, upper, span };

    /// A press this close to a handle takes that handle.
    static constexpr double grabDistance = 8;
    /// A press beside the span that travels less than this is a click.
    static constexpr double clickTolerance = 2;

    Target target = Target::span;
    RangeTrack::Slots start; ///< the live slots when the drag began
    bool outside = false; ///< began beside the span, farther than the grab distance from both handles
    double startX = 0;

    /// The drag that a press at `x` begins over the live slots.
    static RangeDrag begin(const RangeTrack& track, RangeTrack::Slots live, double x);

    /// The handle that takes keyboard focus as the drag begins; none for the span.
    std::optional<BandHandle> focusedHandle() const;
    /// Whether a change with this horizontal travel moves the range: a drag beside the span waits
    /// until the pointer has gone the click tolerance.
    bool follows(double translation) const;
    /// Whether a drag that ends with this travel is a click beside the span.
    bool isClick(double translation) const;
    /// The range with the pointer at `x`, `translation` from where the drag began. A handle snaps to
    /// the nearest month boundary (a click takes the month under the pointer) and never passes the
    /// other; the span keeps its length until it meets an end of the track.
    std::optional<DateRange> range(const RangeTrack& track, double x, double translation, bool click) const;
};

/// The slots after moving one handle by `months` (negative towards the past), kept within the
/// track and never past the other handle.
RangeTrack::Slots steppedSlots(const RangeTrack& track, RangeTrack::Slots pair, BandHandle handle, int months);

} // namespace corvel
