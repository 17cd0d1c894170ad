/*
 * Checks how ListColumnLayout shares a height between a headline, notes, rows and a readout, and
 * where it then puts them. Fixed turns plain numbers into the Sections the layout works from, so
 * that each expected height can be worked out by hand. The readout and the gaps come off first,
 * then the rows held in reserve; the notes and the headline choose a size from what remains, and
 * the rows are counted last in the space left over.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "statistics/ListColumnLayout.h"

Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace corvel {

namespace {

/// Sections of fixed heights: a headline that takes `headline` when offered at least that and
/// `small` otherwise, notes likewise.
struct Fixed {
    double headline = 40;
    double smallHeadline = 20;
    double notes = 0;
    double smallNotes = 0;
    double readout = 16;
    std::vector<double> rows;

    // The lambdas capture copies, so the result doesn't follow later changes to this Fixed; a test
    // that alters a field has to call sections() again.
    ListColumnLayout::Sections sections() const
    {
        ListColumnLayout::Sections sections;
        const double big = headline;
        const double small = smallHeadline;
        // No height asks for the ideal. An offer of 40 gives 40, 39 gives 20, and an offer of 5
        // still gives 20, so the answer can exceed the offer.
        sections.headline
            = [big, small](std::optional<double> height) { return !height || *height >= big ? big : small; };
        const double notesBig = notes;
        const double notesSmall = smallNotes;
        sections.notes = [notesBig, notesSmall](std::optional<double> height) {
            return !height || *height >= notesBig ? notesBig : notesSmall;
        };
        sections.readout = readout;
        sections.rows = rows;
        return sections;
    }
};

} // namespace

class ListColumnLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void rowsTakeWhatTheHeadlineNotesAndReadoutLeave_data()
    {
        QTest::addColumn<std::vector<double>>("rows");
        QTest::addColumn<int>("reserved");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("headline");
        QTest::addColumn<double>("rowsHeight");

        // Headline 40 (20 when offered less), readout 16, no notes: two gaps of 10.
        const std::vector<double> four{30, 30, 30, 30};
        QTest::newRow("all fit") << four << 4 << false << 196.0 << 40.0 << 120.0;
        QTest::newRow("half a point over still fits")
            << std::vector<double>{30, 30, 30, 30.5} << 0 << false << 196.0 << 40.0 << 120.5;
        // The rows come to 120.6 in a space of 120, so the last one is dropped whole and 90
        // remains.
        QTest::newRow("more than half a point over does not")
            << std::vector<double>{30, 30, 30, 30.6} << 0 << false << 196.0 << 40.0 << 90.0;
        // 100 px left for rows: three of the four fit, from the start or from the end alike.
        QTest::newRow("three of four") << four << 0 << false << 176.0 << 40.0 << 90.0;
        QTest::newRow("three of four at the end") << four << 0 << true << 176.0 << 40.0 << 90.0;
        // Counting back from the end, 80 + 10 + 10 fills the 100 exactly; the first two rows never
        // both fit.
        QTest::newRow("from the end the last rows count first")
            << std::vector<double>{10, 10, 10, 80} << 0 << true << 176.0 << 40.0 << 100.0;
        // A height of 156 leaves 80: the three small rows take 30, and the row of 80 would make it
        // 110.
        QTest::newRow("from the start the first rows count first")
            << std::vector<double>{10, 10, 10, 80} << 0 << false << 156.0 << 40.0 << 30.0;
        // Keeping four rows in view costs the headline its big size.
        QTest::newRow("reserved rows shrink the headline") << four << 4 << false << 176.0 << 20.0 << 120.0;
        // A height of 136 leaves 60 for a row of 200; the rows then get the whole 60 instead of
        // nothing.
        QTest::newRow("no row fits: the rows take all there is")
            << std::vector<double>{200} << 0 << false << 136.0 << 40.0 << 60.0;
        // A reserve of four asks for nothing when there are no rows, so the headline keeps its big
        // size.
        QTest::newRow("no rows") << std::vector<double>{} << 4 << false << 300.0 << 40.0 << 0.0;
    }

    void rowsTakeWhatTheHeadlineNotesAndReadoutLeave()
    {
        QFETCH(std::vector<double>, rows);
        QFETCH(int, reserved);
        QFETCH(bool, atEnd);
        QFETCH(double, height);
        QFETCH(double, headline);
        QFETCH(double, rowsHeight);
        Fixed fixed;
        fixed.rows = rows;
        const ListColumnLayout layout{atEnd, reserved, 10};
        const ListColumnLayout::Heights heights = layout.measure(height, fixed.sections());
        QCOMPARE(heights.headline, headline);
        QCOMPARE(heights.rows, rowsHeight);
        QCOMPARE(heights.readout, 16.0);
    }

    void theReadoutAlwaysGetsItsIdealHeight()
    {
        Fixed fixed;
        fixed.rows = {30, 30};
        const ListColumnLayout layout{false, 4, 10};
        // Heights of 0 and 10 are below the readout's own 16, and 50 leaves only 14 after the
        // readout and two gaps, less than the small headline needs.
        for (const double height : {0.0, 10.0, 50.0, std::numeric_limits<double>::quiet_NaN()}) {
            const ListColumnLayout::Heights heights = layout.measure(height, fixed.sections());
            QCOMPARE(heights.readout, 16.0);
            QVERIFY(heights.rows >= 0 && heights.headline >= 0 && !std::isnan(heights.rows));
        }
    }

    void notesAreSizedBeforeTheHeadline()
    {
        Fixed fixed;
        fixed.notes = 60;
        fixed.smallNotes = 44;
        fixed.rows = {30, 30, 30, 30};
        const ListColumnLayout layout{false, 4, 10};
        // 40 + 60 + 120 + 16 + three gaps = 266: everything at its ideal.
        QCOMPARE(layout.measure(266, fixed.sections()), (ListColumnLayout::Heights{40, 60, 120, 16}));
        // Less room: the headline gives way while the notes still fit beside the smallest headline.
        QCOMPARE(layout.measure(250, fixed.sections()), (ListColumnLayout::Heights{20, 60, 120, 16}));
        // 240 - 16 - 120 - 30 leaves 74; beside a headline of 20 that is 54, short of 60, so the
        // notes fall to 44. At 250 the same sum leaves 64 and they keep their 60.
        QCOMPARE(layout.measure(240, fixed.sections()), (ListColumnLayout::Heights{20, 44, 120, 16}));
    }

    void theReserveCountsTheFirstRowsEvenFromTheEnd()
    {
        Fixed fixed;
        fixed.rows = {50, 10, 10, 10, 10};
        // Reserve 50 + 10 + 10 + 10 = 80: with 80 + 16 + 20 + 40 = 156 the big headline still fits.
        const ListColumnLayout layout{true, 4, 10};
        // After the headline the rows have 156 - 40 - 16 - 20 = 80; the row of 50 on top of the
        // four small ones would need 90.
        ListColumnLayout::Heights heights = layout.measure(156, fixed.sections());
        QCOMPARE(heights.headline, 40.0);
        QCOMPARE(heights.rows, 40.0); // from the end: the four small rows; the big first one does not fit
        heights = layout.measure(155, fixed.sections());
        QCOMPARE(heights.headline, 20.0);
    }

    void sizeAndPlaces()
    {
        Fixed fixed;
        fixed.rows = {30, 30};
        const ListColumnLayout layout{false, 4, 10};
        const auto at = [&](double) { return fixed.sections(); };
        // With nothing proposed the width falls back to 430 and the height is the sum of the
        // ideals and gaps.
        QCOMPARE(layout.size(std::nullopt, std::nullopt, at), QSizeF(430, 40 + 60 + 16 + 20));
        // A proposed height of 0 comes back as it is, while the infinite one below yields the
        // ideal 136.
        QCOMPARE(layout.size(300.0, 0.0, at), QSizeF(300, 0));
        QCOMPARE(layout.size(300.0, std::numeric_limits<double>::infinity(), at), QSizeF(300, 136));

        fixed.notes = 30;
        QCOMPARE(layout.size(std::nullopt, std::nullopt, at), QSizeF(430, 40 + 30 + 60 + 16 + 30));
        // The content needs 176 of the 400 and isn't stretched. The tops follow as 100 + 40 + 10 =
        // 150, then 150 + 30 + 10 = 190 and 190 + 60 + 10 = 260.
        const ListColumnLayout::Places places = layout.place(QRectF(5, 100, 430, 400), fixed.sections());
        QCOMPARE(places.headline, QRectF(5, 100, 430, 40));
        QCOMPARE(places.notes, QRectF(5, 150, 430, 30));
        QCOMPARE(places.rows, QRectF(5, 190, 430, 60));
        QCOMPARE(places.readout, QRectF(5, 260, 430, 16));

        // Empty notes take neither room nor gap; with no rows the readout stays a gap below.
        fixed.notes = 0;
        fixed.rows.clear();
        const ListColumnLayout::Places empty = layout.place(QRectF(0, 0, 430, 400), fixed.sections());
        QCOMPARE(empty.notes.height(), 0.0);
        QCOMPARE(empty.rows, QRectF(0, 50, 430, 0));
        QCOMPARE(empty.readout.top(), 60.0);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ListColumnLayoutTest)
#include "ListColumnLayoutTest.moc"
