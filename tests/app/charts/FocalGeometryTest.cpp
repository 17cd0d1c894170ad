/*
 * Checks where focal lengths land on a logarithmic axis and what is drawn there. Row keys are
 * parsed into lengths, the axis is built from those lengths, and points, bar widths, reference
 * marks and the nearest bar are then worked out on that axis. Keys for the shorter and longer
 * tails stand just beyond the first and last length, while other keys that are not lengths get no
 * place. Most cases are tables in which -1 stands for a missing result.
 */
#include <QTest>

#include <cmath>

#include "ChartFixtures.h"
#include "charts/FocalGeometry.h"
#include "stats/AxisTails.h"

Q_DECLARE_METATYPE(std::vector<double>)

namespace corvel {

using namespace test;

namespace {

const std::string shorter(AxisTails::shorter);
const std::string longer(AxisTails::longer);
const std::string other(AxisTails::other);

// An axis from 1 to e, on which a length v lies ln v of the way along.
FocalAxis unitAxis()
{
    // Both flags are false, so the axis has no place for a shorter or longer tail.
    return FocalAxis({1, std::exp(1.0)}, false, false);
}

std::vector<FocalGeometry::Point> at(const std::vector<double>& fractions)
{
    std::vector<FocalGeometry::Point> points;
    for (std::size_t index = 0; index < fractions.size(); ++index) {
        // Undoes the logarithm of the unit axis: fraction 0.1 becomes a length of about 1.105,
        // which sits at pixel 10 of 100.
        points.push_back({index, std::exp(fractions[index])});
    }
    return points;
}

} // namespace

class FocalGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void onlyLengthsAboveZeroHaveAPlace_data()
    {
        // Keys travel as bytes with an explicit length, so the tail key is passed whole without
        // relying on a terminator.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<double>("millimetres");
        QTest::newRow("whole") << QByteArray("24") << 24.0;
        QTest::newRow("decimal") << QByteArray("4.2") << 4.2;
        QTest::newRow("huge but finite") << QByteArray("1e308") << 1e308;
        QTest::newRow("zero") << QByteArray("0") << -1.0;
        QTest::newRow("negative") << QByteArray("-5") << -1.0;
        // Standard C++ number parsers accept nan and inf, so being parsable is not enough: the
        // result must also be finite and above zero.
        QTest::newRow("not a number") << QByteArray("nan") << -1.0;
        QTest::newRow("infinite") << QByteArray("inf") << -1.0;
        // Beyond the largest double, about 1.8e308, which 1e308 above still fits under.
        QTest::newRow("too large") << QByteArray("1e309") << -1.0;
        QTest::newRow("with a unit") << QByteArray("24mm") << -1.0;
        QTest::newRow("empty") << QByteArray() << -1.0;
        QTest::newRow("the shorter tail") << QByteArray(shorter.data(), static_cast<qsizetype>(shorter.size())) << -1.0;
        QTest::newRow("unknown") << QByteArray("unknown") << -1.0;
    }

    void onlyLengthsAboveZeroHaveAPlace()
    {
        QFETCH(QByteArray, key);
        QFETCH(double, millimetres);
        const auto parsed
            = FocalGeometry::focalLength(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
        // -1 can stand for no length because a valid length is never negative.
        QCOMPARE(parsed.value_or(-1), millimetres);
    }

    void barsStandForLengthsAndTails()
    {
        // The rows that must get no bar count 9, more than any other, so one slipping through
        // would raise the maximum from 5 to 9.
        const auto counted = rows({{"24", 5}, {"0", 9}, {"-5", 9}, {"nan", 9}, {"inf", 9}, {shorter, 2}, {longer, 3},
            {other, 9}, {"unknown", 9}, {"50", 4}});
        const FocalAxis axis = FocalGeometry::axis(counted);
        QCOMPARE(axis.first, 24.0);
        QCOMPARE(axis.last, 50.0);
        QCOMPARE(axis.shorterAt, std::optional<double>(24 / 1.08));
        const auto points = FocalGeometry::points(counted, axis);
        // Each point keeps the index of its row, and points follow row order, not length: the
        // shorter tail at about 22.2 comes after 24. The tails stand a factor of 1.08 outside the
        // ends, so the longer one is at 54.
        const std::vector<FocalGeometry::Point> expected{{0, 24}, {5, 24 / 1.08}, {6, 50 * 1.08}, {9, 50}};
        QCOMPARE(points, expected);
        QCOMPARE(FocalGeometry::maxCount(counted, points), std::int64_t(5));
        for (const FocalGeometry::Point& point : points) {
            QVERIFY(std::isfinite(FocalGeometry::position(point.millimetres, axis, 500)));
        }
    }

    void aTailWithoutItsEndOfTheAxisHasNoBar()
    {
        FocalAxis axis({24, 70}, false, false);
        // These rows hold only tail keys, and an axis built without tails leaves them nowhere to
        // stand.
        QVERIFY(FocalGeometry::points(rows({{shorter, 1}, {longer, 1}}), axis).empty());
    }

    void withoutRowsTheAxisIsBuiltAround24()
    {
        const FocalAxis axis = FocalGeometry::axis({});
        // 24 sits in the middle by ratio: 24 / 18.97 and 30.36 / 24 are both about 1.265.
        QVERIFY(std::abs(axis.lower - 18.97) < 0.01);
        QVERIFY(std::abs(axis.upper - 30.36) < 0.01);
        QCOMPARE(FocalGeometry::barWidth({}, axis, 500), 10.0);
        const auto references = FocalGeometry::references(axis, 1, 500);
        // 28 also lies below the upper edge of 30.36, yet only 24 is expected: being between lower
        // and upper is not enough for a mark.
        QCOMPARE(references.size(), std::size_t(1));
        QCOMPARE(references[0].equivalent, 24.0);
    }

    void barsAreSixTenthsOfTheMiddleGap_data()
    {
        QTest::addColumn<std::vector<double>>("fractions");
        QTest::addColumn<double>("width");
        // On 100 pixels: positions 10, 90, 100 give gaps 10 and 80; the upper middle one is 80.
        QTest::newRow("wide gaps, at most 10") << std::vector<double>{0.1, 0.9, 1.0} << 10.0;
        // Gaps of 2, 3 and 4 pixels have 3 in the middle; six tenths of that is 1.8, raised to the
        // minimum of 3.
        QTest::newRow("narrow gaps, at least 3") << std::vector<double>{0, 0.02, 0.05, 0.09} << 3.0;
        // Gaps of 5, 10 and 30 give 10 × 0.6 = 6. Their mean, 15, would give 9, so this row tells
        // the middle gap from the average.
        QTest::newRow("in between") << std::vector<double>{0, 0.05, 0.15, 0.45} << 6.0;
        // A single bar has no gap to measure and takes the maximum width.
        QTest::newRow("one bar") << std::vector<double>{0.5} << 10.0;
        QTest::newRow("two bars on one length") << std::vector<double>{0.5, 0.5} << 3.0;
    }

    void barsAreSixTenthsOfTheMiddleGap()
    {
        QFETCH(std::vector<double>, fractions);
        QFETCH(double, width);
        // QCOMPARE allows doubles a small relative difference, which absorbs the rounding of
        // taking exp and then the logarithm.
        QCOMPARE(FocalGeometry::barWidth(at(fractions), unitAxis(), 100), width);
    }

    void theCropFactorInUse_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("crop");
        QTest::newRow("no lens") << false << 1.5 << 1.0;
        QTest::newRow("a lens") << true << 1.5 << 1.5;
        QTest::newRow("a lens without a factor") << true << -1.0 << 1.0;
        QTest::newRow("zero") << true << 0.0 << 1.0;
        QTest::newRow("not a number") << true << std::nan("") << 1.0;
        QTest::newRow("infinite") << true << HUGE_VAL << 1.0;
    }

    void theCropFactorInUse()
    {
        QFETCH(bool, picked);
        QFETCH(double, factor);
        QFETCH(double, crop);
        // The table's -1 becomes an absent factor here, so that row tests a lens without a factor,
        // not a negative one. NaN is unequal to -1 and passes through as it is.
        const std::optional<double> lens = factor == -1.0 ? std::nullopt : std::optional<double>(factor);
        QCOMPARE(FocalGeometry::cropInUse(picked, lens), crop);
    }

    void marksSitWhereTheClassicLengthsAreShot()
    {
        const FocalAxis axis({10, 200}, false, false);
        const auto references = FocalGeometry::references(axis, 1.5, 800);
        // A mark stands at its classic length divided by the crop factor: 24 / 1.5 = 16 at the
        // start and 135 / 1.5 = 90 at the end.
        const std::vector<double> asShot{16, 28 / 1.5, 35 / 1.5, 50 / 1.5, 85 / 1.5, 90};
        QCOMPARE(references.size(), asShot.size());
        for (std::size_t index = 0; index < asShot.size(); ++index) {
            QVERIFY(std::abs(references[index].asShot - asShot[index]) < 1e-9);
        }
        QCOMPARE(references.back().equivalent, 135.0);
    }

    void aLabelTooCloseToTheOneBeforeTakesTheNextLane()
    {
        // 24 and 28 lie 20 pixels apart on 300, less than their labels need; 35 clears 24 again.
        const FocalAxis axis({20, 200}, false, false);
        const auto references = FocalGeometry::references(axis, 1, 300);
        QCOMPARE(references[0].equivalent, 24.0);
        QCOMPARE(references[0].lane, 0);
        QCOMPARE(references[1].equivalent, 28.0);
        QCOMPARE(references[1].lane, 1);
        // 35 is only about 29 pixels from 28, but that label is in lane 1. What counts in lane 0
        // is the distance to 24: ln(35 / 24) / ln(10) × 300, about 49 pixels.
        QCOMPARE(references[2].equivalent, 35.0);
        QCOMPARE(references[2].lane, 0);
    }

    void theBarNearestInRatio_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<int>("point");
        // Bars at 24, 50 and 50 again: 35 is nearer 50 in ratio though nearer 24 in millimetres.
        QTest::newRow("nearer in ratio") << 35.0 << 1;
        QTest::newRow("the first of two equal") << 50.0 << 1;
        QTest::newRow("below every bar") << 1.0 << 0;
        // Zero has no finite logarithm and so no ratio to a bar; the answer is none rather than
        // the first bar.
        QTest::newRow("zero") << 0.0 << -1;
        QTest::newRow("not a number") << std::nan("") << -1;
    }

    void theBarNearestInRatio()
    {
        QFETCH(double, millimetres);
        QFETCH(int, point);
        const std::vector<FocalGeometry::Point> points{{0, 24}, {1, 50}, {2, 50}};
        const auto found = FocalGeometry::nearest(points, millimetres);
        QCOMPARE(found ? static_cast<int>(*found) : -1, point);
        QVERIFY(!FocalGeometry::nearest({}, 35));
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::FocalGeometryTest)
#include "FocalGeometryTest.moc"
