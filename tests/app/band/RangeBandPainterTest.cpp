/*
 * Paints month tracks into small transparent images and reads single pixels back to check which
 * bars take the accent colour and how high they stand. No window is involved: a histogram becomes
 * a RangeTrack, the track gives its bars to paintTrack, and painting ends before the pixels are
 * read.
 */
#include "band/RangeBandPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include "appearance/Palette.h"

namespace corvel {

class RangeBandPainterTest : public QObject {
    Q_OBJECT

private:
    // The colour at the foot of each bar, just above the baseline.
    static std::vector<QColor> barFeet(RangeTrack::Slots live)
    {
        MonthHistogram made;
        made.start = Month::of(2020, 1);
        made.end = Month::of(2020, 4);
        made.counts
            = {{Month::of(2019, 6), 2}, {Month::of(2020, 1), 8}, {Month::of(2020, 2), 1}, {Month::of(2020, 4), 3}};
        // Photos before the start month add a bar for the strip in front of the months. It is slot
        // -1, so January is slot 0 and April slot 3.
        made.earlier = 2;
        const RangeTrack track(made, 52); // the strip, then 10 px a month
        QImage image(52, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const std::vector<RangeTrack::Bar> bars = track.bars();
        RangeBandPainter::paintTrack(
            painter, QRectF(0, 0, 52, 40), bars, RangeTrack::largestBar(bars), live, QColor(Qt::cyan));
        painter.end();
        std::vector<QColor> feet;
        for (const RangeTrack::Bar& bar : bars) {
            // Row 37 lies one above the lowest row of a bar, so a bar one pixel high would be
            // missed here; February, with 1 photo against 8, reaches it.
            feet.push_back(image.pixelColor(static_cast<int>(bar.x + bar.width / 2), 37));
        }
        feet.push_back(image.pixelColor(30, 39)); // the baseline
        return feet;
    }

private slots:
    void barsInTheLiveRangeTakeTheAccent()
    {
        const QColor accent(Qt::cyan);
        const QColor rule = Palette::rule;
        const QColor none(Qt::transparent);
        // Earlier, January, February, March (no photos), April; then the baseline.
        QCOMPARE(barFeet({-1, 3}), (std::vector<QColor>{accent, accent, accent, none, accent, rule}));
        QCOMPARE(barFeet({0, 1}), (std::vector<QColor>{rule, accent, accent, none, rule, rule}));
        QCOMPARE(barFeet({3, 3}), (std::vector<QColor>{rule, rule, rule, none, accent, rule}));
    }

    void theTallestBarStopsOnePixelBelowTheTop()
    {
        MonthHistogram made;
        made.start = Month::of(2020, 1);
        made.end = Month::of(2020, 2);
        made.counts = {{Month::of(2020, 1), 1000}, {Month::of(2020, 2), 1}};
        // Without earlier photos there is no strip, so each month gets 10 px: x = 4 falls in
        // January and x = 14 in February.
        const RangeTrack track(made, 20);
        QImage image(20, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const std::vector<RangeTrack::Bar> bars = track.bars();
        RangeBandPainter::paintTrack(painter, QRectF(0, 0, 20, 40), bars, 1000, {0, 1}, QColor(Qt::cyan));
        painter.end();
        QCOMPARE(image.pixelColor(4, 0), QColor(Qt::transparent));
        // Row 39 belongs to the baseline, which leaves rows 1 to 38 for the tallest bar.
        QCOMPARE(image.pixelColor(4, 1), QColor(Qt::cyan));
        // A bar of one photo in a thousand is still 1 px high.
        QCOMPARE(image.pixelColor(14, 38), QColor(Qt::cyan));
        QCOMPARE(image.pixelColor(14, 37), QColor(Qt::transparent));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::RangeBandPainterTest)
#include "RangeBandPainterTest.moc"
