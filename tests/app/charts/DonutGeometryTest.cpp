/*
 * Checks the arithmetic of a donut chart: the square it occupies, the angles its rows take, and
 * which row lies under a point. Angles start straight up and grow clockwise, and the hit tests
 * build their points by the same convention, on a fixed 200 × 200 plot. No widget or painting is
 * involved; counts go in as rows and sectors or row indexes come out.
 */
#include <QTest>

#include <cmath>
#include <numbers>

#include "ChartFixtures.h"
#include "charts/DonutGeometry.h"

Q_DECLARE_METATYPE(std::vector<std::int64_t>)

namespace corvel {

using namespace test;

namespace {

// A point `distance` from the centre of a 200 × 200 donut, `angle` radians clockwise from straight up.
QPointF at(double angle, double distance)
{
    // Screen y grows downwards, so the cosine is subtracted: at(0, 80) is (100, 20), and a quarter
    // turn gives (180, 100).
    return QPointF(100 + std::sin(angle) * distance, 100 - std::cos(angle) * distance);
}

const QRectF plot(0, 0, 200, 200);

} // namespace

class DonutGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void theDonutIsTheLargestCentredSquare()
    {
        QCOMPARE(DonutGeometry::plotRect(QRectF(0, 0, 300, 200)), QRectF(50, 0, 200, 200));
        // The shorter side, 100, sets the square, and the spare 300 of height is halved: 10 + 150
        // = 160.
        QCOMPARE(DonutGeometry::plotRect(QRectF(10, 10, 100, 400)), QRectF(10, 160, 100, 100));
        QCOMPARE(DonutGeometry::plotRect(QRectF(0, 0, -5, 20)).width(), 0.0);
    }

    void sectorsRunClockwiseFromStraightUp()
    {
        const auto sectors = DonutGeometry::sectors(rows({{"a", 3}, {"b", 0}, {"c", 1}}));
        QCOMPARE(sectors.size(), std::size_t(3));
        QCOMPARE(sectors[0], (DonutGeometry::Sector{0, 1.5 * std::numbers::pi}));
        // A row counting 0 keeps an empty sector, so sector indexes still match row indexes.
        QCOMPARE(sectors[1].start, sectors[1].end);
        QCOMPARE(sectors[2].end, 2 * std::numbers::pi);
        // With no positive count there is no total to divide by; every sector then stays at 0 to
        // 0.
        for (const auto& sector : DonutGeometry::sectors(rows({{"a", 0}, {"b", -4}}))) {
            QCOMPARE(sector.start, 0.0);
            QCOMPARE(sector.end, 0.0);
        }
    }

    // Qt Test runs this slot first to fill the table, then the test of the same name once per row.
    // A row of -1 means no hit.
    void theRowUnderAPoint_data()
    {
        QTest::addColumn<std::vector<std::int64_t>>("counts");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("row");
        const std::vector<std::int64_t> threeOne{3, 1};
        QTest::newRow("straight up") << threeOne << at(0, 80) << 0;
        QTest::newRow("six o'clock, inside the first") << threeOne << at(std::numbers::pi, 80) << 0;
        // The first row ends at 1.5π, about 4.71, so 5.2 lies in the second.
        QTest::newRow("ten o'clock, the second") << threeOne << at(5.2, 80) << 1;
        QTest::newRow("just left of straight up, the last") << threeOne << QPointF(99.9, 20) << 1;
        QTest::newRow("the hole") << threeOne << at(1, 53.9) << -1;
        QTest::newRow("on the inner edge") << threeOne << at(0, 54) << 0;
        QTest::newRow("on the outer edge") << threeOne << at(0, 100) << 0;
        QTest::newRow("outside the ring") << threeOne << at(0, 100.1) << -1;
        // Row 0 has an empty sector at the same angle, and must not take the hit from row 1.
        QTest::newRow("the first counted row, straight up") << std::vector<std::int64_t>{0, 5, 0} << at(0, 80) << 1;
        QTest::newRow("never a row counting 0, left of up")
            << std::vector<std::int64_t>{0, 5, 0} << QPointF(99.9, 20) << 1;
        QTest::newRow("nothing counted") << std::vector<std::int64_t>{0, 0} << at(1, 80) << -1;
        QTest::newRow("no rows") << std::vector<std::int64_t>{} << at(1, 80) << -1;
        // The -5 is taken as 0, so it neither shrinks the total nor claims an angle.
        QTest::newRow("a negative count is none") << std::vector<std::int64_t>{-5, 5} << at(0, 80) << 1;
        QTest::newRow("one row holds everything") << std::vector<std::int64_t>{7} << at(4, 80) << 0;
        // The two halves meet at π, about 3.14, so 3.2 is just inside the second.
        QTest::newRow("counts near 2^53")
            << std::vector<std::int64_t>{std::int64_t(1) << 53, std::int64_t(1) << 53} << at(3.2, 80) << 1;
    }

    void theRowUnderAPoint()
    {
        QFETCH(std::vector<std::int64_t>, counts);
        QFETCH(QPointF, point);
        QFETCH(int, row);
        std::vector<std::pair<std::string, std::int64_t>> named;
        for (std::size_t index = 0; index < counts.size(); ++index) {
            named.emplace_back(std::to_string(index), counts[index]);
        }
        const auto found = DonutGeometry::rowAt(point, plot, rows(named));
        QCOMPARE(found ? static_cast<int>(*found) : -1, row);
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::DonutGeometryTest)
#include "DonutGeometryTest.moc"
