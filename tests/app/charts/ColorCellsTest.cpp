/*
 * Checks how small 20 px colour squares are painted and how the strips inside them are divided.
 * Piece widths and merged time columns are compared as plain values, while the swatch, time and
 * split cells are painted into an image whose single pixels are read back. The pixel checks share
 * one helper, which hands the paint call a painter and the full square and returns the picture.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "appearance/Palette.h"
#include "charts/ColorCells.h"

Q_DECLARE_METATYPE(std::vector<std::int64_t>)
Q_DECLARE_METATYPE(std::vector<double>)

namespace corvel {

namespace {

QImage painted(const std::function<void(QPainter&, const QRectF&)>& paint)
{
    QImage image(20, 20, QImage::Format_RGB32);
    // Starting from black keeps a pixel the paint call misses from passing for the light square.
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, 20, 20));
    return image;
}

} // namespace

class ColorCellsTest : public QObject {
    Q_OBJECT

private slots:
    void splitPiecesShareTheStrip_data()
    {
        QTest::addColumn<std::vector<std::int64_t>>("values");
        QTest::addColumn<std::vector<double>>("widths");
        QTest::newRow("three and one") << std::vector<std::int64_t>{3, 1} << std::vector<double>{10.5, 3.5};
        QTest::newRow("a single item fills it") << std::vector<std::int64_t>{1} << std::vector<double>{14};
        // A total of zero still gives one width per value, each 0.
        QTest::newRow("nothing counted") << std::vector<std::int64_t>{0, 0} << std::vector<double>{0, 0};
        QTest::newRow("none") << std::vector<std::int64_t>{} << std::vector<double>{};
    }

    void splitPiecesShareTheStrip()
    {
        QFETCH(std::vector<std::int64_t>, values);
        QFETCH(std::vector<double>, widths);
        QCOMPARE(ColorCells::pieceWidths(values, ColorCells::stripWidth), widths);
    }

    void cellsStandOnTheLightSquare()
    {
        // The swatch: 12 px of colour inside the 20 px light square.
        const QImage swatch = painted([](QPainter& p, const QRectF& r) { ColorCells::paintSwatch(p, r, Qt::red); });
        QCOMPARE(swatch.pixelColor(1, 1), Palette::lightFill);
        QCOMPARE(swatch.pixelColor(10, 10), QColor(Qt::red));
        // 12 px centred in 20 leave a margin of 4, so pixel 3 is the last one before the red.
        QCOMPARE(swatch.pixelColor(3, 10), Palette::lightFill);

        // Twelve time columns of 14 / 12 px; an empty one is the square's own colour.
        std::vector<std::optional<QColor>> cells(12);
        cells[0] = QColor(Qt::blue);
        const QImage time = painted([&](QPainter& p, const QRectF& r) { ColorCells::paintOverTime(p, r, cells); });
        // The 14 px strip starts at x = 3, so the first column covers 3 to about 4.17.
        QCOMPARE(time.pixelColor(3, 10), QColor(Qt::blue));
        QCOMPARE(time.pixelColor(10, 10), Palette::lightFill);

        // A strip of 1,500 columns keeps its colours: each pixel shows the mean of its cells.
        std::vector<std::optional<QColor>> long_(1500, QColor(Qt::blue));
        const QImage blue = painted([&](QPainter& p, const QRectF& r) { ColorCells::paintOverTime(p, r, long_); });
        QCOMPARE(blue.pixelColor(10, 10), QColor(Qt::blue));
        QCOMPARE(blue.pixelColor(16, 10), QColor(Qt::blue));
        std::fill(long_.begin() + 700, long_.end(), std::nullopt);
        // 1,500 cells in 14 columns make about 107 each. Column 6 covers roughly cells 643 to 750,
        // so the change at cell 700 falls inside it.
        const std::vector<std::optional<QColor>> merged = ColorCells::timeCells(long_, 14);
        QCOMPARE(merged.size(), 14U);
        QCOMPARE(merged.front(), std::optional(QColor(Qt::blue)));
        QCOMPARE(merged.back(), std::nullopt);
        QVERIFY(merged[6] && merged[6] != QColor(Qt::blue)); // where blue and empty cells share a pixel
        QCOMPARE(ColorCells::timeCells(cells, 14), cells);

        const QImage none = painted([](QPainter& p, const QRectF& r) { ColorCells::paintOverTime(p, r, {}); });
        QCOMPARE(none.pixelColor(10, 10), Palette::lightFill);

        const QImage split = painted([](QPainter& p, const QRectF& r) {
            ColorCells::paintSplit(p, r, {{Qt::red, 3}, {Qt::green, 1}});
        });
        // The pieces are 10.5 and 3.5 px wide from x = 3, so red ends at 13.5.
        QCOMPARE(split.pixelColor(4, 10), QColor(Qt::red));
        QCOMPARE(split.pixelColor(15, 10), QColor(Qt::green));
        QCOMPARE(split.pixelColor(10, 3), Palette::lightFill);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ColorCellsTest)
#include "ColorCellsTest.moc"
