#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "stats/DateRange.h"
#include "stats/MonthHistogram.h"

namespace corvel {

/// The geometry of the date band: the months of a histogram laid out across a width, grouped into
/// bars, positions turned into month slots and back, a date range into a pair of slots and back,
/// and the year ticks. Slot s is the month `start` + s; slot −1 stands for every photo dated before
/// `start` and exists only while there are such photos. Positions are pixels from the track's
/// leading edge. Made afresh for every layout; it reads the histogram it was made with, which must
/// outlive it.
class RangeTrack {
public:
    static constexpr int earlierSlot = -1;
    /// The leading strip that stands for the earlier photos.
    static constexpr double earlierStrip = 12;
    static constexpr double earlierBarWidth = 6;
    /// With earlier photos, a pointer left of this stands for the earlier slot.
    static constexpr double earlierReach = 9;
    /// How wide a year label is taken to be, and how far it may pass the trailing edge.
    static constexpr double yearLabelWidth = 30;
    static constexpr double yearLabelOverhang = 2;

    struct Bar {
        int first = 0; ///< first slot covered; −1 for the earlier bar
        int last = 0; ///< last slot covered
        std::int64_t photos = 0;
        double x = 0; ///< leading edge
        double width = 0; ///< drawn width

        friend bool operator==(const Bar&, const Bar&) = default;
    };

    struct YearTick {
        std::int64_t year = 0;
        double x = 0;

        friend bool operator==(const YearTick&, const YearTick&) = default;
    };

    struct Slots {
        int lower = 0;
        int upper = 0;

        friend bool operator==(const Slots&, const Slots&) = default;
    };

    RangeTrack(const MonthHistogram& histogram, double width);

    const MonthHistogram& histogram() const { return m_histogram; }
    double width() const { return m_width; }
    /// The months from `start` through `end`; 0 when either is absent or `end` is earlier.
    int count() const { return m_count; }
    bool hasEarlier() const { return m_histogram.earlier > 0; }
    /// −1 with earlier photos, else 0.
    int lowestSlot() const { return hasEarlier() ? earlierSlot : 0; }
    /// Where slot 0 begins: after the earlier strip when there is one.
    double offset() const { return hasEarlier() ? earlierStrip : 0; }
    /// Pixels per month; 0 without months.
    double monthWidth() const { return m_monthWidth; }

    /// 1, 3 or 12: the most months a bar needs to be at least 2 px wide.
    int monthsPerBar() const;
    /// The earlier bar first (when there is one and there are months), then the month bars in slot
    /// order; a bar of 3 px or more leaves a 1 px gap before its neighbour.
    std::vector<Bar> bars() const;
    /// The largest bar's photos, at least 1: the height the bars are scaled to.
    static std::int64_t largestBar(const std::vector<Bar>& bars);
    /// The Januaries whose year label fits: each at least `minimumSpacing` after the last kept one,
    /// and ending before the trailing edge.
    std::vector<YearTick> yearTicks(double minimumSpacing) const;

    /// The slots of a range, clamped to the track; all time spans every slot. An explicit first
    /// month never maps to the earlier slot.
    Slots slotsOf(const std::optional<DateRange>& range) const;
    /// The range of a pair of slots: an open start at or below the lowest slot, an open end on the
    /// last month, absent (all time) when both are open.
    std::optional<DateRange> range(Slots pair) const;

    double slotStart(int slot) const;
    double slotEnd(int slot) const;
    /// The month boundary nearest to `x`, 0 … count.
    int boundary(double x) const;
    /// The slot under `x`, −1 … count − 1.
    int slot(double x) const;

private:
    const MonthHistogram& m_histogram;
    double m_width;
    int m_count = 0;
    double m_monthWidth = 0;
};

} // namespace corvel
