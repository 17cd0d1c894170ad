/*
 * Checks the texts of a date range band: the range label, the photo count, the header joining
 * both, the notice for a track without months, and the names and values of the two handles. Fixed
 * histograms and ranges go into RangeBandText functions, and the returned strings are compared
 * exactly. Handle values also need a RangeTrack, which ties a slot number to a month.
 */
#include "band/RangeBandText.h"

#include <QTest>

namespace corvel {

namespace {

/// Photos from March 2015 to December 2024 on a month axis that starts in January 2015, and a few
/// dated before it.
MonthHistogram spread(std::int64_t earlier)
{
    MonthHistogram made;
    made.start = Month::of(2015, 1);
    made.end = Month::of(2024, 12);
    made.counts[Month::of(2015, 3)] = 10;
    made.counts[Month::of(2024, 12)] = 5;
    if (earlier > 0) {
        // The earlier month goes into counts although it lies before start, because an open start
        // is labelled with the first month that has photos: spread(4) gives JUL 2012, spread(0)
        // MAR 2015.
        made.counts[Month::of(2012, 7)] = earlier;
    }
    made.earlier = earlier;
    return made;
}

} // namespace

class RangeBandTextTest : public QObject {
    Q_OBJECT

private slots:
    void theRangeLabelDescribesTheCountedRange()
    {
        struct Case {
            const char* name;
            MonthHistogram histogram;
            std::optional<DateRange> counted;
            QString expected;
        };
        // An open start resolves to the first counted month, an open end to the axis end. With no
        // counted month, or an open end and no axis end, the label falls back to "All time", even
        // though the range names February 2015.
        const Case cases[] = {
            {"no counted range", spread(0), std::nullopt, QStringLiteral("All time")},
            {"both ends", spread(0), DateRange{Month::of(2016, 2), Month::of(2019, 11)},
                QStringLiteral("FEB 2016 \u2013 NOV 2019")},
            {"an open start: the earliest month with photos, not the axis start", spread(0),
                DateRange{std::nullopt, Month::of(2019, 11)}, QStringLiteral("MAR 2015 \u2013 NOV 2019")},
            {"an open start with earlier photos", spread(4), DateRange{std::nullopt, Month::of(2019, 11)},
                QStringLiteral("JUL 2012 \u2013 NOV 2019")},
            {"an open end: the axis end", spread(0), DateRange{Month::of(2016, 2), std::nullopt},
                QStringLiteral("FEB 2016 \u2013 DEC 2024")},
            {"no month has photos", MonthHistogram{{}, Month::of(2015, 1), Month::of(2015, 12), 0, 3},
                DateRange{Month::of(2015, 2), std::nullopt}, QStringLiteral("All time")},
            {"no axis end", MonthHistogram{{{Month::of(2015, 3), 1}}, std::nullopt, std::nullopt, 1, 0},
                DateRange{Month::of(2015, 2), std::nullopt}, QStringLiteral("All time")},
        };
        for (const Case& c : cases) {
            QVERIFY2(RangeBandText::rangeLabel(c.histogram, c.counted) == c.expected, c.name);
        }
    }

    void countText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("expected");
        // The counts are wrapped in qint64 because a value must have exactly its column's type; a
        // plain 0 would be an int and fail at run time.
        QTest::newRow("none") << qint64(0) << false << "0 photos";
        QTest::newRow("one") << qint64(1) << false << "1 photo";
        QTest::newRow("one so far") << qint64(1) << true << "1 photo so far";
        QTest::newRow("grouped") << qint64(1000) << false << "1,000 photos";
        QTest::newRow("partial") << qint64(812) << true << "812 photos so far";
    }

    void countText()
    {
        QFETCH(qint64, count);
        QFETCH(bool, partial);
        QFETCH(QString, expected);
        QCOMPARE(RangeBandText::countText(count, partial), expected);
    }

    void theHeaderJoinsThemWithAMiddleDot()
    {
        QCOMPARE(RangeBandText::header(MonthHistogram{}, std::nullopt, 0, false),
            QStringLiteral("All time \u00b7 0 photos"));
        // The count is the caller's and not the histogram's sum: spread(0) holds 15 photos, yet
        // the text says 1,234.
        QCOMPARE(RangeBandText::header(spread(0), DateRange{std::nullopt, Month::of(2024, 12)}, 1234, true),
            QStringLiteral("MAR 2015 \u2013 DEC 2024 \u00b7 1,234 photos so far"));
    }

    void withoutMonthsTheTrackSaysWhy()
    {
        QCOMPARE(RangeBandText::trackNotice(MonthHistogram{{}, std::nullopt, std::nullopt, 0, 4}),
            QStringLiteral("No dated photos"));
        QCOMPARE(RangeBandText::trackNotice(MonthHistogram{}), QString());
    }

    void handlesReadTheirMonth()
    {
        const MonthHistogram withEarlier = spread(4);
        const RangeTrack track(withEarlier, 600);
        // Slot -1 is the strip of earlier photos and slot 0 the axis start, so slot 3 is April
        // 2015.
        QCOMPARE(RangeBandText::handleValue(track, {-1, 3}, BandHandle::lower), QStringLiteral("Earliest photos"));
        QCOMPARE(RangeBandText::handleValue(track, {0, 3}, BandHandle::lower), QStringLiteral("January 2015"));
        QCOMPARE(RangeBandText::handleValue(track, {-1, 3}, BandHandle::upper), QStringLiteral("April 2015"));
        const MonthHistogram none;
        QCOMPARE(RangeBandText::handleValue(RangeTrack(none, 600), {0, 0}, BandHandle::upper), QString());
        QCOMPARE(RangeBandText::handleName(BandHandle::lower), QStringLiteral("Start of date range"));
        QCOMPARE(RangeBandText::handleName(BandHandle::upper), QStringLiteral("End of date range"));
    }
};

} // namespace corvel

// The moc include below is needed because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(corvel::RangeBandTextTest)
#include "RangeBandTextTest.moc"
