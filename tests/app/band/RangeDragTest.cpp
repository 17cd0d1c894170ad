/*
 * Checks how a press, a drag and key steps change the chosen months on a range track. begin()
 * takes the current slots and the press position and fixes what moves; follows() and isClick()
 * judge the distance travelled, and range() turns position and distance into a month range.
 * steppedSlots() covers the keys and needs no drag. Months are 10 px wide throughout, so expected
 * slots can be worked out by hand.
 */
#include "band/RangeDrag.h"

#include <QTest>

namespace corvel {

namespace {

using Target = RangeDrag::Target;
using Slots = RangeTrack::Slots;

// This is slot 0, so slot n is month n + 1 of 2020: slots 2 to 6 are March to July.
const Month jan2020 = Month::of(2020, 1);

/// Ten months from January 2020, ten pixels each; with earlier photos they follow the 12 px strip.
MonthHistogram tenMonths(std::int64_t earlier)
{
    MonthHistogram made;
    made.start = jan2020;
    made.end = jan2020.advanced(9);
    made.counts[jan2020] = 4;
    if (earlier > 0) {
        made.counts[jan2020.advanced(-5)] = earlier;
    }
    made.earlier = earlier;
    return made;
}

double widthFor(std::int64_t earlier)
{
    // 12 px of strip plus ten months of 10 px. The width must go with the histogram's earlier
    // count, or months would no longer be 10 px wide.
    return earlier > 0 ? 112 : 100;
}

// Takes month numbers of 2020, empty for an open end. Two open ends give nullopt rather than a
// DateRange with neither end set.
std::optional<DateRange> months(std::optional<int> first, std::optional<int> last)
{
    const auto month = [](std::optional<int> number) {
        return number ? std::optional<Month>(Month::of(2020, *number)) : std::nullopt;
    };
    if (!first && !last) {
        return std::nullopt;
    }
    return DateRange{month(first), month(last)};
}

} // namespace

class RangeDragTest : public QObject {
    Q_OBJECT

private slots:
    // A handle catches presses up to 8 px away: 12 is 8 px from the handle at 20, while 11.9
    // misses it and counts as outside, though it still moves that handle. With {4, 4} the handles
    // stand at 40 and 50; the nearer one wins, and at 45, 5 px from both, the end handle does.
    void aPressDecidesWhatTheDragMoves()
    {
        struct Case {
            const char* name;
            Slots live;
            double x;
            Target target;
            bool outside;
        };
        // Without earlier photos; the live slots 2…6 put the handles at 20 and 70.
        const Case cases[] = {
            {"near the start handle", {2, 6}, 25, Target::lower, false},
            {"8 px left of the start handle", {2, 6}, 12, Target::lower, false},
            {"near the end handle", {2, 6}, 64, Target::upper, false},
            {"inside the span, away from both", {2, 6}, 45, Target::span, false},
            {"left of the span", {2, 6}, 11.9, Target::lower, true},
            {"right of the span", {2, 6}, 90, Target::upper, true},
            {"handles on one month, nearer the start", {4, 4}, 44.9, Target::lower, false},
            {"handles on one month, at their midpoint", {4, 4}, 45, Target::upper, false},
        };
        const MonthHistogram made = tenMonths(0);
        const RangeTrack track(made, 100);
        for (const Case& c : cases) {
            const RangeDrag drag = RangeDrag::begin(track, c.live, c.x);
            QVERIFY2(drag.target == c.target && drag.outside == c.outside, c.name);
            QVERIFY2(drag.start == c.live && drag.startX == c.x, c.name);
            const std::optional<BandHandle> focus = drag.focusedHandle();
            QVERIFY2(c.target == Target::span
                         ? !focus
                         : focus == (c.target == Target::lower ? BandHandle::lower : BandHandle::upper),
                c.name);
        }
    }

    // Under 2 px in either direction, a press beside the span is still a click; from 2 px it is a
    // drag. A press on a handle follows at once and is no click even at distance 0.
    void aDragBesideTheSpanWaitsForTwoPixels()
    {
        const MonthHistogram made = tenMonths(0);
        const RangeTrack track(made, 100);
        const RangeDrag beside = RangeDrag::begin(track, {2, 6}, 5);
        QVERIFY(!beside.follows(1.9) && !beside.follows(-1.9));
        QVERIFY(beside.follows(2) && beside.follows(-2));
        QVERIFY(beside.isClick(1.9) && beside.isClick(-1.9) && !beside.isClick(2));
        const RangeDrag onHandle = RangeDrag::begin(track, {2, 6}, 20);
        QVERIFY(onHandle.follows(0));
        QVERIFY(!onHandle.isClick(0));
    }

    // Dragging the start to 33 gives 3.3, so boundary 3, April; dragging the end to 47 gives
    // boundary 5, which closes slot 4, May. A span moves by the rounded distance, 14 px being one
    // month and 15 px two, and keeps its length at the edges. A click picks the month under it: 11
    // lies in slot 1, February. The lowest and the last slot come back as open ends.
    void aDragGivesWholeMonths()
    {
        struct Case {
            const char* name;
            std::int64_t earlier;
            Slots live;
            double startX;
            double x;
            bool click;
            std::optional<DateRange> expected;
        };
        const Case cases[] = {
            // Without earlier photos: handles of 2…6 at 20 and 70.
            {"the start snaps to the nearest boundary", 0, {2, 6}, 20, 33, false, months(4, 7)},
            {"the start stops at the end's month", 0, {2, 6}, 20, 95, false, months(7, 7)},
            {"the start past the leading edge opens", 0, {2, 6}, 20, -40, false, months({}, 7)},
            {"the end snaps to the nearest boundary", 0, {2, 6}, 70, 47, false, months(3, 5)},
            {"the end left of the start leaves one month", 0, {2, 6}, 70, 0, false, months(3, 3)},
            {"the end past the trailing edge opens", 0, {2, 6}, 70, 500, false, months(3, {})},
            {"the span moves a month at 1.4 months", 0, {2, 6}, 45, 59, false, months(4, 8)},
            {"halves round away from zero", 0, {2, 6}, 45, 60, false, months(5, 9)},
            {"halves round away from zero, backwards", 0, {2, 6}, 45, 30, false, months({}, 5)},
            {"the span stops at the last month", 0, {2, 6}, 45, 145, false, months(6, {})},
            {"the span stops at the first month", 0, {2, 6}, 45, -55, false, months({}, 5)},
            {"a click left of the span starts at that month", 0, {2, 6}, 11, 11, true, months(2, 7)},
            {"a click on the first month opens the start", 0, {2, 6}, 5, 5, true, months({}, 7)},
            {"a click right of the span ends at that month", 0, {2, 6}, 85, 85, true, months(3, 9)},
            {"a click on the last month opens the end", 0, {2, 6}, 95, 95, true, months(3, {})},
            // With earlier photos: handles of 2…6 at 32 and 82.
            {"the start on the earlier strip opens", 5, {2, 6}, 32, 8.9, false, months({}, 7)},
            {"the start just right of the strip is January", 5, {2, 6}, 32, 9, false, months(1, 7)},
            {"a click on the earlier strip opens the start", 5, {2, 6}, 5, 5, true, months({}, 7)},
            {"a click just right of it is January", 5, {2, 6}, 9.5, 9.5, true, months(1, 7)},
            {"the span leaves the earlier strip for January", 5, {-1, 6}, 45, 55, false, months(1, 8)},
            {"the span stops at the last month", 5, {-1, 6}, 45, 1045, false, months(3, {})},
        };
        for (const Case& c : cases) {
            // With earlier photos the strip is the lowest slot and January becomes a closed start:
            // 9 px gives months(1, 7), 8.9 an open start. Moving {-1, 6} by 10 px gives slots 0 to
            // 7, January to August.
            const MonthHistogram made = tenMonths(c.earlier);
            const RangeTrack track(made, widthFor(c.earlier));
            const RangeDrag drag = RangeDrag::begin(track, c.live, c.startX);
            QVERIFY2(drag.range(track, c.x, c.x - c.startX, c.click) == c.expected, c.name);
        }
    }

    // A step stops at the other handle or at the end of the track: from {2, 6}, 6 - 12 leaves the
    // end at 2. The start gets below 0 only with earlier photos, and then to -1.
    void keysStepAHandle()
    {
        struct Case {
            const char* name;
            std::int64_t earlier;
            Slots pair;
            BandHandle handle;
            int months;
            Slots expected;
        };
        const Case cases[] = {
            {"the end a month on", 0, {2, 6}, BandHandle::upper, 1, {2, 7}},
            {"the end a year on from the last month stays", 0, {2, 9}, BandHandle::upper, 12, {2, 9}},
            {"the end a year back stops at the start", 0, {2, 6}, BandHandle::upper, -12, {2, 2}},
            {"the start a month back from the first", 0, {0, 6}, BandHandle::lower, -1, {0, 6}},
            {"the start a month back onto the earlier strip", 3, {0, 6}, BandHandle::lower, -1, {-1, 6}},
            {"the start a year on stops at the end", 0, {2, 6}, BandHandle::lower, 12, {6, 6}},
        };
        for (const Case& c : cases) {
            const MonthHistogram made = tenMonths(c.earlier);
            const RangeTrack track(made, widthFor(c.earlier));
            QVERIFY2(steppedSlots(track, c.pair, c.handle, c.months) == c.expected, c.name);
        }
    }
};

} // namespace corvel

// This defines main(), so the file cannot be linked into one program with another test that does
// the same.
QTEST_MAIN(corvel::RangeDragTest)
#include "RangeDragTest.moc"
