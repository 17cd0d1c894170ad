/*
 * Checks the geometry of a month histogram on a track of a given width: how months group into
 * bars, where year ticks go, and how pixels, slots and date ranges convert into one another. Slots
 * count months from the histogram's start; slot -1 is the strip at the leading edge and exists
 * when there are earlier photos. Most tests pin single cases with hand-worked numbers, and the
 * last builds long histograms and checks that the conversions undo each other.
 */
#include "band/RangeTrack.h"

#include <QDate>
#include <QTest>

#include <random>

namespace corvel {

namespace {

const Month jan2020 = Month::of(2020, 1);

/// `months` months from `start` with photos in the given slots; earlier photos sit three months
/// before `start`, as the store's histogram keeps them.
MonthHistogram histogram(Month start, int months, const std::map<int, std::int64_t>& bySlot = {},
    std::int64_t earlier = 0, std::int64_t undated = 0)
{
    MonthHistogram made;
    // With 0 months start and end stay unset while earlier and undated are still filled in, which
    // gives a histogram with photos but no axis.
    if (months > 0) {
        made.start = start;
        made.end = start.advanced(months - 1);
    }
    for (const auto& [slot, photos] : bySlot) {
        made.counts[start.advanced(slot)] = photos;
    }
    if (earlier > 0) {
        made.counts[start.advanced(-3)] = earlier;
    }
    made.earlier = earlier;
    made.undated = undated;
    return made;
}

DateRange range(std::optional<Month> first, std::optional<Month> last)
{
    return DateRange{first, last};
}

// Puts a range into words for failure messages, because QVERIFY2 prints the text it is given and
// not the values compared.
QByteArray describe(const std::optional<DateRange>& range)
{
    if (!range) {
        return "all time";
    }
    const auto end = [](const std::optional<Month>& month) {
        return month ? QByteArray::fromStdString(month->description()) : QByteArray("open");
    };
    return end(range->first) + " … " + end(range->last);
}

} // namespace

class RangeTrackTest : public QObject {
    Q_OBJECT

private slots:
    // The width of a month decides the grouping: 4.9 px gives one month a bar, 0.8 px three, 0.5
    // px twelve. Earlier photos first take 12 px: (600 - 12) / 120 is 4.9. The months together
    // keep at least 1 px, so four months in 10 px beside the strip get 0.25 px each.
    void monthsPerBar_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<double>("width");
        QTest::addColumn<qint64>("earlier");
        QTest::addColumn<int>("expected");
        QTest::newRow("5 px a month") << 120 << 600.0 << qint64(0) << 1;
        QTest::newRow("4.9 px a month beside the earlier strip") << 120 << 600.0 << qint64(4) << 1;
        QTest::newRow("1.5 px a month") << 200 << 300.0 << qint64(0) << 3;
        QTest::newRow("0.5 px a month") << 1000 << 500.0 << qint64(0) << 12;
        QTest::newRow("1,500 months in 1,200 px") << 1500 << 1200.0 << qint64(0) << 3;
        QTest::newRow("no months") << 0 << 600.0 << qint64(0) << 12;
        QTest::newRow("one month in 0 px") << 1 << 0.0 << qint64(0) << 3;
        QTest::newRow("earlier photos in 10 px: from 1 px") << 4 << 10.0 << qint64(2) << 12;
    }

    void monthsPerBar()
    {
        QFETCH(int, months);
        QFETCH(double, width);
        QFETCH(qint64, earlier);
        QFETCH(int, expected);
        const MonthHistogram made = histogram(jan2020, months, {}, earlier);
        QCOMPARE(RangeTrack(made, width).monthsPerBar(), expected);
    }

    // A bar of 3 px or more gives up 1 px as a gap; a narrower one keeps its width. In the first
    // case a month is 1 px, so three months make 3 px, drawn as 2, and slot 12 alone stays 1 px.
    // In the second, (52 - 12) / 4 leaves 10 px a month, so slot 0 starts at 12 and is 9 px wide.
    void bars()
    {
        using Bar = RangeTrack::Bar;
        struct Case {
            const char* name;
            MonthHistogram histogram;
            double width;
            std::vector<Bar> expected;
        };
        const Case cases[] = {
            {"13 months, 3 a bar: the last covers one month", histogram(jan2020, 13, {{0, 1}, {4, 2}, {12, 5}}), 13,
                {{0, 2, 1, 0, 2}, {3, 5, 2, 3, 2}, {6, 8, 0, 6, 2}, {9, 11, 0, 9, 2}, {12, 12, 5, 12, 1}}},
            {"the earlier bar first, 6 px at the leading edge", histogram(jan2020, 4, {{1, 3}}, 7), 52,
                {{-1, -1, 7, 0, 6}, {0, 0, 0, 12, 9}, {1, 1, 3, 22, 9}, {2, 2, 0, 32, 9}, {3, 3, 0, 42, 9}}},
            {"bars under 3 px keep their width", histogram(jan2020, 2, {{0, 4}}), 5.8,
                {{0, 0, 4, 0, 2.9}, {1, 1, 0, 2.9, 2.9}}},
            {"a bar of exactly 3 px is drawn 2 px wide", histogram(jan2020, 2), 6, {{0, 0, 0, 0, 2}, {1, 1, 0, 3, 2}}},
            {"one month", histogram(jan2020, 1, {{0, 9}}), 100, {{0, 0, 9, 0, 99}}},
            {"no months, even with earlier photos", histogram(jan2020, 0, {}, 5), 100, {}},
        };
        for (const Case& c : cases) {
            const std::vector<Bar> bars = RangeTrack(c.histogram, c.width).bars();
            // Must come before the loop, which indexes expected by the position in bars; a failed
            // QVERIFY2 leaves the test function.
            QVERIFY2(bars.size() == c.expected.size(), c.name);
            for (std::size_t i = 0; i < bars.size(); ++i) {
                const Bar& bar = bars[i];
                const Bar& expected = c.expected[i];
                QVERIFY2(bar.first == expected.first && bar.last == expected.last, c.name);
                QVERIFY2(bar.photos == expected.photos, c.name);
                // qFuzzyCompare is relative and does not work against 0, so 1 is added to x, which
                // is 0 for a first bar. The widths are above 0 and need no shift.
                QVERIFY2(qFuzzyCompare(1 + bar.x, 1 + expected.x) && qFuzzyCompare(bar.width, expected.width), c.name);
            }
        }
    }

    // The earlier bar counts like the others: its 7 beats the 3 in slot 1. An empty list gives 1,
    // so the result can serve as a divisor.
    void theLargestBarCountsTheEarlierOneAndIsAtLeastOne()
    {
        const MonthHistogram made = histogram(jan2020, 4, {{1, 3}}, 7);
        QCOMPARE(RangeTrack::largestBar(RangeTrack(made, 52).bars()), std::int64_t{7});
        QCOMPARE(RangeTrack::largestBar({}), std::int64_t{1});
    }

    // A January is kept if it lies at least 40 px from the last kept tick and its 30 px label ends
    // no more than 2 px past the edge. At 3 px a month Januaries fall on 0, 36 and 72: 36 is
    // dropped, and 72 is measured from 0. In 336 px, January 2021 starts at 308 and its label ends
    // at 338, just allowed; in 335 px it would end at about 337.08, past 337.
    void yearTicks_data()
    {
        QTest::addColumn<int>("startMonth");
        QTest::addColumn<int>("months");
        QTest::addColumn<double>("width");
        QTest::addColumn<qint64>("earlier");
        QTest::addColumn<QList<qint64>>("years");
        QTest::addColumn<QList<double>>("xs");
        QTest::newRow("every January") << 1 << 36 << 360.0 << qint64(0) << QList<qint64>{2020, 2021, 2022}
                                       << QList<double>{0, 120, 240};
        QTest::newRow("a January within 40 px of the last kept one")
            << 1 << 36 << 108.0 << qint64(0) << QList<qint64>{2020, 2022} << QList<double>{0, 72};
        QTest::newRow("after the earlier strip")
            << 1 << 24 << 252.0 << qint64(3) << QList<qint64>{2020, 2021} << QList<double>{12, 132};
        QTest::newRow("a label ending 2 px past the edge")
            << 2 << 12 << 336.0 << qint64(0) << QList<qint64>{2021} << QList<double>{308};
        QTest::newRow("a label ending further out")
            << 2 << 12 << 335.0 << qint64(0) << QList<qint64>{} << QList<double>{};
        QTest::newRow("no months") << 1 << 0 << 300.0 << qint64(4) << QList<qint64>{} << QList<double>{};
    }

    void yearTicks()
    {
        QFETCH(int, startMonth);
        QFETCH(int, months);
        QFETCH(double, width);
        QFETCH(qint64, earlier);
        QFETCH(QList<qint64>, years);
        QFETCH(QList<double>, xs);
        const MonthHistogram made = histogram(Month::of(2020, startMonth), months, {}, earlier);
        const std::vector<RangeTrack::YearTick> ticks = RangeTrack(made, width).yearTicks(40);
        QCOMPARE(ticks.size(), static_cast<std::size_t>(years.size()));
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            QCOMPARE(qint64(ticks[i].year), years[static_cast<qsizetype>(i)]);
            QCOMPARE(ticks[i].x, xs[static_cast<qsizetype>(i)]);
        }
    }

    // Both ends are clamped to the axis, and the end is kept at or after the start and at 0 or
    // above. June to March gives {5, 5}; an open start ending in 2010 gives {-1, 0}. Slot -1
    // stands for an open start: a first month of June 2019 goes to slot 0 even with earlier
    // photos.
    void slotsOfARange()
    {
        struct Case {
            const char* name;
            std::int64_t earlier;
            std::optional<DateRange> range;
            RangeTrack::Slots expected;
        };
        const Month jun2020 = Month::of(2020, 6);
        const Month mar2020 = Month::of(2020, 3);
        const Case cases[] = {
            {"all time", 0, std::nullopt, {0, 11}},
            {"all time with earlier photos", 5, std::nullopt, {-1, 11}},
            {"both ends", 0, range(mar2020, jun2020), {2, 5}},
            {"open start", 0, range(std::nullopt, jun2020), {0, 5}},
            {"open start with earlier photos", 5, range(std::nullopt, jun2020), {-1, 5}},
            {"open end", 0, range(mar2020, std::nullopt), {2, 11}},
            {"a first month before the start is never the earlier slot", 5, range(Month::of(2019, 6), std::nullopt),
                {0, 11}},
            {"a last month after the end", 0, range(mar2020, Month::of(2030, 1)), {2, 11}},
            {"a range after the end", 0, range(Month::of(2030, 1), Month::of(2031, 1)), {11, 11}},
            {"a last month before the first", 0, range(jun2020, mar2020), {5, 5}},
            {"a range before the start", 0, range(Month::of(2010, 1), Month::of(2010, 12)), {0, 0}},
            {"an open start ending before the start", 5, range(std::nullopt, Month::of(2010, 12)), {-1, 0}},
        };
        for (const Case& c : cases) {
            const MonthHistogram made = histogram(jan2020, 12, {}, c.earlier);
            QVERIFY2(RangeTrack(made, 240).slotsOf(c.range) == c.expected, c.name);
        }
        // Without months the pair is {0, 0}, and earlier photos do not turn the start into -1.
        const MonthHistogram none = histogram(jan2020, 0, {}, 5);
        QVERIFY(RangeTrack(none, 240).slotsOf(range(mar2020, jun2020)) == (RangeTrack::Slots{0, 0}));
        QVERIFY(RangeTrack(none, 240).slotsOf(std::nullopt) == (RangeTrack::Slots{0, 0}));
    }

    // The way back from slotsOf(): the lowest slot becomes an open start, the last slot an open
    // end, and both together nullopt. Earlier photos make -1 the lowest slot, so {0, 11} is all
    // time in the first case but starts at January 2020 in the second, leaving the earlier photos
    // out.
    void rangeOfSlots()
    {
        struct Case {
            const char* name;
            std::int64_t earlier;
            RangeTrack::Slots pair;
            std::optional<DateRange> expected;
        };
        const Case cases[] = {
            {"every month", 0, {0, 11}, std::nullopt},
            {"every month but the earlier photos", 5, {0, 11}, range(jan2020, std::nullopt)},
            {"from the earlier strip", 5, {-1, 11}, std::nullopt},
            {"from the earlier strip to May", 5, {-1, 4}, range(std::nullopt, Month::of(2020, 5))},
            {"March to June", 0, {2, 5}, range(Month::of(2020, 3), Month::of(2020, 6))},
            {"from the first month to June", 0, {0, 5}, range(std::nullopt, Month::of(2020, 6))},
            {"April to the last month", 0, {3, 11}, range(Month::of(2020, 4), std::nullopt)},
        };
        for (const Case& c : cases) {
            const MonthHistogram made = histogram(jan2020, 12, {}, c.earlier);
            const std::optional<DateRange> found = RangeTrack(made, 240).range(c.pair);
            QVERIFY2(found == c.expected, c.name + QByteArray(": ") + describe(found));
        }
        const MonthHistogram none = histogram(jan2020, 0, {}, 5);
        QVERIFY(!RangeTrack(none, 240).range({0, 0}));
    }

    void positions()
    {
        // Ten months after the earlier strip: slot 0 starts at 12, ten pixels a month.
        const MonthHistogram made = histogram(jan2020, 10, {}, 3);
        const RangeTrack track(made, 112);
        QCOMPARE(track.slotStart(-1), 0.0);
        QCOMPARE(track.slotStart(0), 12.0);
        QCOMPARE(track.slotStart(3), 42.0);
        // The strip's slot reaches up to the first month at 12, although its bar is drawn 6 px
        // wide.
        QCOMPARE(track.slotEnd(-1), 12.0);
        QCOMPARE(track.slotEnd(9), 112.0);
        // boundary() rounds to the nearest month edge: 16.9 is 0.49 of a month past 12 and gives
        // 0, 17 is half a month and gives 1. It goes up to 10, one more than the last slot,
        // because the end of slot 9 is an edge too.
        const std::pair<double, int> boundaries[] = {{5, 0}, {16.9, 0}, {17, 1}, {64, 5}, {500, 10}, {-100, 0}};
        for (const auto& [x, expected] : boundaries) {
            QVERIFY2(track.boundary(x) == expected, qPrintable(QString::number(x)));
        }
        // slot() rounds down, so 21.9 is still slot 0. A position counts as the strip up to 9 and
        // not up to 12; from 9 on it belongs to the first month.
        const std::pair<double, int> under[] = {{8.9, -1}, {-50, -1}, {9, 0}, {21.9, 0}, {22, 1}, {1000, 9}};
        for (const auto& [x, expected] : under) {
            QVERIFY2(track.slot(x) == expected, qPrintable(QString::number(x)));
        }
    }

    // With a count of 0 the month width and the boundary are 0. The strip still answers when there
    // are earlier photos, so position 5 is slot -1 there and slot 0 in the empty histogram.
    void withoutMonthsEveryPositionIsTheFirst()
    {
        const MonthHistogram withEarlier = histogram(jan2020, 0, {}, 5);
        const RangeTrack track(withEarlier, 300);
        QCOMPARE(track.count(), 0);
        QCOMPARE(track.monthWidth(), 0.0);
        QCOMPARE(track.boundary(150), 0);
        QCOMPARE(track.slot(5), -1);
        QCOMPARE(track.slot(150), 0);
        const MonthHistogram empty;
        QCOMPARE(RangeTrack(empty, 300).slot(5), 0);
        QVERIFY(RangeTrack(empty, 300).bars().empty());
    }

    // The 12 px strip leaves no room at these widths, so the four months share 1 px behind it.
    // Position 12.5 is then 0.5 / 0.25 = 2 months in. At 0.25 px a month twelve months go into a
    // bar, so one bar holds all four and the earlier bar makes two.
    void narrowTracksKeepAPixelForTheMonths()
    {
        for (const double width : {10.0, 0.0, -4.0}) {
            const MonthHistogram made = histogram(jan2020, 4, {{0, 1}}, 2);
            const RangeTrack track(made, width);
            QCOMPARE(track.monthWidth(), 0.25);
            QCOMPARE(track.boundary(12.5), 2);
            QCOMPARE(track.slot(12.6), 2);
            QCOMPARE(track.bars().size(), std::size_t(2));
        }
    }

    // The store's whole span, and a made-up one of 1,500 months: the bars cover every month once,
    // hold every photo, stay on the track; the ticks are Januaries that fit; slots and ranges,
    // positions and boundaries turn into each other.
    void longHistogramsHoldTogether_data()
    {
        QTest::addColumn<int>("startYear");
        QTest::addColumn<int>("months");
        QTest::addColumn<double>("width");
        QTest::addColumn<qint64>("earlier");
        // The first two rows grow with the clock, as they run to December of the current year:
        // 2024 would give 50 * 12 = 600 months.
        const int thisYear = QDate::currentDate().year();
        QTest::newRow("1975 to this year") << 1975 << (thisYear - 1975 + 1) * 12 << 1200.0 << qint64(0);
        QTest::newRow("1975 to this year, earlier photos, 300 px")
            << 1975 << (thisYear - 1975 + 1) * 12 << 300.0 << qint64(40);
        QTest::newRow("1,500 months in 1,200 px") << 1900 << 1500 << 1200.0 << qint64(0);
        QTest::newRow("1,500 months in 11 px") << 1900 << 1500 << 11.0 << qint64(9);
    }

    void longHistogramsHoldTogether()
    {
        QFETCH(int, startYear);
        QFETCH(int, months);
        QFETCH(double, width);
        QFETCH(qint64, earlier);
        // A fixed seed gives mt19937 the same sequence on any standard library, so a failure can
        // be repeated. Remainders keep it that way; the results of a distribution class may differ
        // between libraries.
        std::mt19937 random(7);
        std::map<int, std::int64_t> bySlot;
        std::int64_t total = earlier;
        // Steps of 1 to 5 leave empty months between the filled ones.
        for (int slot = 0; slot < months; slot += 1 + static_cast<int>(random() % 5)) {
            bySlot[slot] = 1 + static_cast<std::int64_t>(random() % 900);
            total += bySlot[slot];
        }
        const MonthHistogram made = histogram(Month::of(startYear, 1), months, bySlot, earlier);
        const RangeTrack track(made, width);
        QCOMPARE(track.count(), months);

        const std::vector<RangeTrack::Bar> bars = track.bars();
        std::int64_t photos = 0;
        // Holds the slot the next bar must start with. Running from lowestSlot() to months, it
        // makes a gap, an overlap or a missing last month fail.
        int next = track.lowestSlot();
        for (const RangeTrack::Bar& bar : bars) {
            QCOMPARE(bar.first, next);
            next = bar.last + 1;
            photos += bar.photos;
            // On a track narrower than the strip plus 1 px the months still keep that pixel, so at
            // 11 px the bars may reach 12 + 1 = 13. The 1e-6 absorbs rounding.
            QVERIFY(bar.x + bar.width <= std::max(width, RangeTrack::earlierStrip + 1) + 1e-6);
        }
        QCOMPARE(next, months);
        QCOMPARE(photos, total);

        double previous = -1e9;
        for (const RangeTrack::YearTick& tick : track.yearTicks(40)) {
            QVERIFY(tick.x - previous >= 40);
            QVERIFY(tick.x + 30 <= width + 2);
            // Asks for the middle of the month, since at its very edge a rounding error could give
            // the month before.
            const int slot = track.slot(tick.x + track.monthWidth() / 2);
            QCOMPARE(Month::of(startYear, 1).advanced(slot), Month::of(tick.year, 1));
            previous = tick.x;
        }

        for (int k = 0; k < months; ++k) {
            QCOMPARE(track.boundary(track.slotStart(k)), k);
            QCOMPARE(track.slot(track.slotStart(k) + track.monthWidth() / 2), k);
        }
        QCOMPARE(track.boundary(track.slotEnd(months - 1)), months);
        const int picks[] = {track.lowestSlot(), 0, 1, months / 2, months - 2, months - 1};
        for (const int lower : picks) {
            for (const int upper : picks) {
                // Leaves out pairs that cannot come back unchanged: slotsOf() keeps the end at 0
                // or above and not before the start.
                if (upper >= std::max(lower, 0)) {
                    const RangeTrack::Slots pair{lower, upper};
                    QVERIFY(track.slotsOf(track.range(pair)) == pair);
                }
            }
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::RangeTrackTest)
#include "RangeTrackTest.moc"
