/*
 * Checks the arithmetic behind the tile grid and the keyboard movement over it. Column count and
 * tile width come from the available width, rows are then stacked from the heights the tiles ask
 * for, and the Qt layout applies the same result to real widgets. Navigation is tested separately
 * on plain numbers: a key, a selection, a tile count and a column count. The grid tests use a
 * minimum tile width of 220 and a gap of 16 throughout, so the expected figures follow from those
 * two values.
 */
#include <QTest>
#include <QWidget>

#include <cmath>

#include "sources/TileGrid.h"
#include "sources/TileNavigation.h"

namespace corvel {

namespace {

using TileNavigation::Key;

/// A child that asks for a fixed height at any width.
class FixedHeight : public QWidget {
public:
    explicit FixedHeight(int height) : m_height(height) { }
    // The hinted width of 100 lies below the tile minimum, so the geometry checks also show that
    // the grid sets the width itself.
    QSize sizeHint() const override { return {100, m_height}; }

private:
    int m_height;
};

} // namespace

class TileGridTest : public QObject {
    Q_OBJECT

private slots:
    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tileWidth");
        // Four gaps take 64, leaving 1104 / 5 = 220.8 for each tile.
        QTest::newRow("window at its minimum") << 1168.0 << 5 << 220.8;
        // The exact limit for five columns: 5 * 220 + 4 * 16 = 1164. One pixel less drops to four,
        // which then share (1163 - 48) / 4 = 278.75.
        QTest::newRow("five of the minimum") << 1164.0 << 5 << 220.0;
        QTest::newRow("just short of five") << 1163.0 << 4 << 278.75;
        QTest::newRow("700") << 700.0 << 3 << (700.0 - 32.0) / 3.0;
        QTest::newRow("472") << 472.0 << 2 << 228.0;
        // Two columns need 456, so one tile takes the full width.
        QTest::newRow("400 is one column") << 400.0 << 1 << 400.0;
        // The column count never falls below one, so later divisions by it stay valid even without
        // any width.
        QTest::newRow("0") << 0.0 << 1 << 0.0;
        QTest::newRow("negative counts as 0") << -50.0 << 1 << 0.0;
        QTest::newRow("not finite counts as 0") << double(INFINITY) << 1 << 0.0;
    }

    void columnsFollowTheWidth()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tileWidth);
        const GridColumns result = gridColumns(width, 220, 16);
        QCOMPARE(result.count, columns);
        QCOMPARE(result.tileWidth, tileWidth);
    }

    void rowsTakeTheTallestTileAndNeverLessThanTheTileWidth()
    {
        // 7 tiles in 3 columns of 222.67: the first row asks 300, the second less than its width.
        const std::vector<double> asked{300, 100, 50, 10, 10, 10, 260};
        // The callback receives a tile's index and the column width and returns the height it asks
        // for. Here the width is ignored.
        const auto arrangement = TileGrid::arrange(
            700.0, asked.size(), [&](std::size_t i, double) { return asked.at(i); }, 220, 16);
        const double width = (700.0 - 32.0) / 3.0;
        QCOMPARE(arrangement.frames.size(), std::size_t{7});
        QCOMPARE(arrangement.frames.at(0), QRectF(0, 0, width, 300));
        // Tile 2 asked for only 50 but is stretched to 300, the tallest request in its row.
        QCOMPARE(arrangement.frames.at(2), QRectF(2 * (width + 16), 0, width, 300));
        // Index 4 is the second tile of the second row. All three there ask for 10, so the row
        // takes the tile width as its height, and 316 is 300 plus the gap.
        QCOMPARE(arrangement.frames.at(4), QRectF(width + 16, 316, width, width));
        QCOMPARE(arrangement.frames.at(6), QRectF(0, 316 + width + 16, width, 260));
        QCOMPARE(arrangement.size, QSizeF(700, 300 + 16 + width + 16 + 260));
    }

    void aGridOfferedNoWidthTakesFiveColumnsAndAnEmptyGridNoHeight()
    {
        double offered = 0;
        // With no width offered, the grid assumes five minimum columns: 5 * 220 + 4 * 16 = 1164.
        // The callback stores the width it was given and returns it as the height.
        const auto five = TileGrid::arrange(
            std::nullopt, 5, [&](std::size_t, double width) { return offered = width; }, 220, 16);
        QCOMPARE(five.size, QSizeF(1164, 220));
        QCOMPARE(offered, 220.0);
        QCOMPARE(five.frames.back().left(), 4 * 236.0);

        // Zero tiles must add neither a row nor a gap, although the callback would return a
        // height.
        const auto empty = TileGrid::arrange(
            800.0, 0, [](std::size_t, double) { return 1.0; }, 220, 16);
        QVERIFY(empty.frames.empty());
        QCOMPARE(empty.size.height(), 0.0);
    }

    void theLayoutPlacesWidgetsAndAnswersHeightForWidth()
    {
        QWidget host;
        // Passing the host as parent installs the layout on it, so the widgets added below become
        // the host's children and are deleted with it.
        auto* grid = new TileGrid(220, 16, &host);
        for (int height : {400, 100, 100}) {
            grid->addWidget(new FixedHeight(height));
        }
        // 472 wide: two columns of 228; the third tile starts the second row.
        QCOMPARE(grid->heightForWidth(472), 400 + 16 + 228);
        host.resize(472, 700);
        // Runs the layout at once; the host is never shown, so no event would trigger it before
        // the geometry is read.
        grid->activate();
        // The second column starts at 228 + 16 = 244, and the tile grows from 100 to the row
        // height of 400.
        QCOMPARE(grid->itemAt(1)->widget()->geometry(), QRect(244, 0, 228, 400));
        QCOMPARE(grid->itemAt(2)->widget()->geometry(), QRect(0, 416, 228, 228));
        // The size hint assumes five columns, so all three tiles fit in one row whose height is
        // the tallest, 400.
        QCOMPARE(grid->sizeHint(), QSize(1164, 400));
    }

    void keysMoveTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selection"); // -1: none
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("activates");
        const int left = int(Key::left), right = int(Key::right), up = int(Key::up), down = int(Key::down);
        const int enter = int(Key::returnKey);
        // Seven tiles in five columns: a shorter last row of two.
        QTest::newRow("down into the shorter last row") << down << 3 << 7 << 5 << true << 6 << false;
        QTest::newRow("down by a row") << down << 1 << 7 << 5 << true << 6 << false;
        QTest::newRow("down from the last row stays") << down << 6 << 7 << 5 << true << 6 << false;
        QTest::newRow("up from the last row") << up << 6 << 7 << 5 << true << 1 << false;
        QTest::newRow("up from the first row stays") << up << 2 << 7 << 5 << true << 2 << false;
        QTest::newRow("left from the first stays") << left << 0 << 7 << 5 << true << 0 << false;
        QTest::newRow("right from the last stays") << right << 6 << 7 << 5 << true << 6 << false;
        // Left and right treat the tiles as one sequence and ignore row ends; they stop only at
        // the first and last tile.
        QTest::newRow("right wraps to the next row") << right << 4 << 7 << 5 << true << 5 << false;
        QTest::newRow("left wraps to the row above") << left << 5 << 7 << 5 << true << 4 << false;
        QTest::newRow("one column moves by one") << down << 2 << 7 << 1 << true << 3 << false;
        // Index 7 is already in the last row, so it must stay there and not jump to the last tile,
        // 9. Compare the shorter last row above.
        QTest::newRow("full last row: down stays") << down << 7 << 10 << 5 << true << 7 << false;
        QTest::newRow("return activates") << enter << 4 << 7 << 5 << true << 4 << true;
        QTest::newRow("no selection: an arrow selects the first") << right << -1 << 7 << 5 << true << 0 << false;
        QTest::newRow("no selection: up selects the first too") << up << -1 << 7 << 5 << true << 0 << false;
        // Not handled, so the key is left for others. A selection past the end is treated the same
        // way and comes back unchanged.
        QTest::newRow("no selection: return goes on") << enter << -1 << 7 << 5 << false << -1 << false;
        QTest::newRow("selection past the end: return goes on") << enter << 9 << 7 << 5 << false << 9 << false;
        QTest::newRow("selection past the end: an arrow selects the first")
            << left << 9 << 7 << 5 << true << 0 << false;
        QTest::newRow("no tiles: nothing handled") << down << -1 << 0 << 5 << false << -1 << false;
    }

    void keysMoveTheSelection()
    {
        QFETCH(int, key);
        QFETCH(int, selection);
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(bool, handled);
        QFETCH(int, result);
        QFETCH(bool, activates);
        // The table holds plain ints, so negative values are turned into an empty selection for
        // both the input and the expected result.
        const auto optional = [](int value) { return value < 0 ? std::nullopt : std::optional<int>(value); };
        const TileNavigation::Move move
            = TileNavigation::move(static_cast<Key>(key), optional(selection), count, columns);
        QCOMPARE(move.handled, handled);
        QCOMPARE(move.selection, optional(result));
        QCOMPARE(move.activates, activates);
    }

    void aShrinkingTileCountPullsTheSelectionBack()
    {
        // Index 6 no longer exists among five tiles, so it moves to the last one, 4. With no tiles
        // left, the selection becomes empty.
        QCOMPARE(TileNavigation::clamped(6, 5), std::optional<int>(4));
        QCOMPARE(TileNavigation::clamped(3, 5), std::optional<int>(3));
        QCOMPARE(TileNavigation::clamped(std::nullopt, 5), std::optional<int>());
        QCOMPARE(TileNavigation::clamped(2, 0), std::optional<int>());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::TileGridTest)
#include "TileGridTest.moc"
