/*
 * Checks which tiles the sources screen has, in what order and with what numbers, given the count
 * of real sources, the count of folders and whether a sample exists or is being made. It works on
 * plain values without any widget; describe() turns the entries into one line, so a table row
 * compares the whole order at once.
 */
#include <QTest>

#include "sources/SourceTileOrder.h"

namespace corvel {

namespace {

using SourceTileOrder::Kind;

/// The order as one line: identifiers with their numbers, "tile.lightroom#1".
QString describe(const std::vector<SourceTileOrder::Entry>& tiles)
{
    QStringList parts;
    for (const auto& tile : tiles) {
        parts << tile.identifier + (tile.number ? QStringLiteral("#") + QString::number(*tile.number) : QString());
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class SourceTileOrderTest : public QObject {
    Q_OBJECT

private slots:
    // In these rows "tile.all" comes with two real sources but not with one. Folders are numbered
    // from 3 on, and the sample takes the number after the last folder. An unscanned folder isn't
    // a real source, so the offer to try the sample stays beside it.
    void tilesComeInTheirOrder_data()
    {
        QTest::addColumn<int>("real");
        QTest::addColumn<int>("folders");
        QTest::addColumn<bool>("sampleRecord");
        QTest::addColumn<bool>("sampleScanning");
        QTest::addColumn<QString>("order");
        QTest::newRow("nothing scanned, no sample")
            << 0 << 0 << false << false << "tile.lightroom#1 tile.applePhotos tile.addFolder tile.trySample";
        QTest::newRow("sample being made")
            << 0 << 0 << false << true << "tile.lightroom#1 tile.applePhotos tile.sample#3 tile.addFolder";
        QTest::newRow("sample made, nothing else")
            << 0 << 0 << true << false << "tile.lightroom#1 tile.applePhotos tile.sample#3 tile.addFolder";
        QTest::newRow("one real source") << 1 << 0 << false << false
                                         << "tile.lightroom#1 tile.applePhotos tile.addFolder";
        QTest::newRow("one unscanned folder")
            << 0 << 1 << false << false
            << "tile.lightroom#1 tile.applePhotos tile.folder.1#3 tile.addFolder tile.trySample";
        QTest::newRow("two real, two folders, sample")
            << 2 << 2 << true << false
            << "tile.all tile.lightroom#1 tile.applePhotos tile.folder.1#3 tile.folder.2#4 tile.sample#5 "
               "tile.addFolder";
    }

    void tilesComeInTheirOrder()
    {
        QFETCH(int, real);
        QFETCH(int, folders);
        QFETCH(bool, sampleRecord);
        QFETCH(bool, sampleScanning);
        QFETCH(QString, order);
        const SourceTileOrder::Input input{real, folders, sampleRecord, sampleScanning};
        const auto tiles = SourceTileOrder::tiles(input);
        QCOMPARE(describe(tiles), order);
        // The count is worked out by a function of its own and has to agree with the list.
        QCOMPARE(SourceTileOrder::tileCount(input), static_cast<int>(tiles.size()));
        QVERIFY(!(SourceTileOrder::showsSampleTile(input) && SourceTileOrder::showsTrySampleTile(input)));
    }

    void sixtyFoldersAreNumberedOnAndTheSampleFollowsThem()
    {
        const auto tiles = SourceTileOrder::tiles({60, 60, true, false});
        // The tile for all sources, two library tiles, 60 folders, the sample and "Add folder"
        // make 65.
        QCOMPARE(tiles.size(), std::size_t{1 + 2 + 60 + 1 + 1});
        // Folders start at index 3, so the last is at 3 + 59 = 62. Its folder index counts from 0
        // and is 59, its identifier counts from 1 and ends in 60, and its number is 59 + 3 = 62.
        const auto& last = tiles.at(3 + 59);
        QCOMPARE(last.kind, Kind::folder);
        QCOMPARE(last.folder, 59);
        QCOMPARE(last.number, std::optional<int>(62));
        QCOMPARE(last.identifier, QStringLiteral("tile.folder.60"));
        QCOMPARE(tiles.at(63).number, std::optional<int>(63));
        QCOMPARE(tiles.at(63).kind, Kind::sample);
        QCOMPARE(tiles.back().kind, Kind::addFolder);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SourceTileOrderTest)
#include "SourceTileOrderTest.moc"
