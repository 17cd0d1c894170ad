/*
 * Runs a library through adding, scanning, rescanning, cancelling and removing sources, and
 * compares what it reports with the store, the defaults and the disk. Each test builds its own
 * LibraryHarness and takes its library from harness.make(). Scans end asynchronously, so a test
 * starts one, waits with waitIdle or waitFor, and then reads counts, phases and notices. The scan
 * generation runs through most of the checks: it rises by one when the shown result changes and
 * stays put when a cancelled rescan changes nothing.
 */
#include <QSignalSpy>
#include <QTest>

#include "library/Bookmark.h"
#include "readers/FolderSource.h"
#include "readers/LightroomLibrary.h"
#include "readers/LightroomSource.h"
#include "support/LibraryHarness.h"
#include "support/LightroomPackage.h"
#include "support/MessagePackWriter.h"
#include "support/Patience.h"
#include "support/SyntheticImporter.h"

namespace corvel {

using namespace test;

class LibraryScanTest : public QObject {
    Q_OBJECT

private slots:
    void aFolderIsAddedScannedRescannedAndRemoved()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 3);
        // Taken before the library knows the folder and compared again at the very end, so scan,
        // rescan and removal together must leave the photos on disk as they were.
        const auto before = snapshot(folder);
        auto library = harness.make();
        const std::string id = FolderSource::locationOf(folder);

        library->addFolderSource(folder);
        QCOMPARE(library->folders().size(), 1U);
        // Nothing is waited for before these checks, so addFolderSource itself has to enter the
        // scanning phase, register the first scan and store the running flag before it returns.
        QVERIFY(library->source(id)->phase.isScanning());
        QVERIFY(library->firstScans().contains(id));
        QCOMPARE(harness.defaults()->boolean("scanRunning." + id), std::optional<bool>(true));
        QVERIFY(LibraryHarness::waitIdle(*library));

        const SourceState scanned = *library->source(id);
        QVERIFY(scanned.record.has_value());
        QCOMPARE(scanned.photoCount, 3);
        QCOMPARE(scanned.displayName(), QStringLiteral("Trip"));
        QCOMPARE(library->scanGeneration(), 1);
        QCOMPARE(library->completedFirstScan(), std::optional<CompletedScan>(CompletedScan{id, 1}));
        // The flag must be stored as false. A key that was removed instead would read as an empty
        // optional and fail this comparison.
        QCOMPARE(harness.defaults()->boolean("scanRunning." + id), std::optional<bool>(false));
        QVERIFY(library->firstScans().empty());
        QVERIFY(library->notices().empty());
        QCOMPARE(library->realSources().size(), 1U);

        library->rescan(id);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // First scans and rescans are reported separately, each with its own serial: the rescan
        // gets serial 1 here while the first scan keeps its serial 1. The generation counts both
        // and the removal too, going 1, 2, 3.
        QCOMPARE(library->completedTileRescan(), std::optional<CompletedScan>(CompletedScan{id, 1}));
        QCOMPARE(library->completedFirstScan()->serial, 1);
        QCOMPARE(library->scanGeneration(), 2);
        QCOMPARE(library->source(id)->photoCount, 3);

        library->removeFolder(id);
        QVERIFY(waitFor([&] { return library->folders().empty(); }));
        QCOMPARE(library->scanGeneration(), 3);
        QVERIFY(harness.store()->sources().empty());
        // The one-entry fallback makes a missing key fail: its size would be 1. The list has to be
        // present and empty after the last folder goes.
        QCOMPARE(harness.defaults()->dataArray("folder.bookmarks").value_or(std::vector<Defaults::Data>{1}).size(), 0U);
        QCOMPARE(snapshot(folder), before);
    }

    void observersSeeTheWholeEndOfAScanWhenTheGenerationRises()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        const std::string id = FolderSource::locationOf(folder);
        std::vector<std::string> seen;
        // Each emission records what a listener can read at that moment. If the generation rose
        // before the phase was reset, the text would begin with "busy"; if the completed scan were
        // set later, " completed" would be absent.
        connect(library.get(), &Library::scanGenerationChanged, this, [&] {
            const SourceState state = *library->source(id);
            seen.push_back(std::string(state.phase.isIdle() ? "idle" : "busy") + " " + std::to_string(state.photoCount)
                           + (library->completedFirstScan() ? " completed" : "")
                           + (library->isScanning() ? " scanning" : ""));
        });

        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // One entry also means one signal for the whole scan, even though items become visible
        // while it runs.
        QCOMPARE(seen, std::vector<std::string>{"idle 2 completed"});
    }

    void cancellingAFirstScanLeavesNoTrace()
    {
        LibraryHarness harness;
        // The cancel has to land while the scan is still running, hence a count of two million
        // items.
        auto count = std::make_shared<std::atomic<std::int64_t>>(2'000'000);
        auto library = harness.make(syntheticFolders(count));
        const std::filesystem::path folder = harness.photos() / "Big";
        std::filesystem::create_directories(folder);
        const std::string id = FolderSource::locationOf(folder);

        library->addFolderSource(folder);
        // Waiting for at least one item read makes this a cancel in mid-scan. The optional is
        // tested first because there may be no progress report yet.
        QVERIFY(waitFor([&] {
            const auto progress = library->source(id)->phase.progress();
            return progress && progress->itemsRead > 0;
        }));
        // Read after items have begun to arrive, so that the difference checked at the end comes
        // from the cancel and not from the start of the scan.
        const std::int64_t generationBefore = library->scanGeneration();
        library->cancelScan(id);
        QVERIFY(LibraryHarness::waitIdle(*library));

        const SourceState state = *library->source(id);
        QVERIFY(state.phase.isIdle());
        QVERIFY(!state.record);
        QVERIFY(library->notices().empty());
        QVERIFY(!library->completedFirstScan());
        // A cancelled scan clears its flag like a finished one; a flag left true would be reported
        // as an interrupted scan at the next launch.
        QCOMPARE(harness.defaults()->boolean("scanRunning." + id), std::optional<bool>(false));
        QVERIFY(harness.store()->sources().empty());
        // Items of the first scan had shown while it ran, so their removal is a change.
        QCOMPARE(library->scanGeneration(), generationBefore + 1);
    }

    void cancellingARescanChangesNothing()
    {
        LibraryHarness harness;
        // The first scan is small so that it can finish. The count is shared with the importer, so
        // storing a larger value later makes the rescan long without building a new library.
        auto count = std::make_shared<std::atomic<std::int64_t>>(1500);
        auto library = harness.make(syntheticFolders(count));
        const std::filesystem::path folder = harness.photos() / "Big";
        std::filesystem::create_directories(folder);
        const std::string id = FolderSource::locationOf(folder);
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        const SourceState scanned = *library->source(id);
        const std::int64_t generation = library->scanGeneration();
        const std::int64_t live = library->liveGeneration();

        count->store(2'000'000);
        library->rescan(id);
        QVERIFY(waitFor([&] { return library->source(id)->phase.progress().has_value(); }));
        library->cancelScan(id);
        QVERIFY(LibraryHarness::waitIdle(*library));

        // The whole state is compared, so phase, record and counts must all return to what the
        // finished scan left, not just the photo count.
        QCOMPARE(*library->source(id), scanned);
        QCOMPARE(library->scanGeneration(), generation);
        QCOMPARE(library->liveGeneration(), live);
        QVERIFY(!library->completedTileRescan());
        QVERIFY(library->notices().empty());
    }

    void aFolderThatIsGoneFailsWithItsNoticeUntilScannedAgain()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Card", 1);
        auto library = harness.make();
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        const std::string id = FolderSource::locationOf(folder);
        // Renaming makes the stored location unreadable while keeping the photos, so the same
        // folder can be put back for the second half of the test.
        std::filesystem::rename(folder, harness.photos() / "Elsewhere");

        library->scan(id);
        QVERIFY(LibraryHarness::waitIdle(*library));
        const SourceState failed = *library->source(id);
        QCOMPARE(failed.phase.failedTitle(), std::optional<QString>(QStringLiteral("Folder could not be read")));
        // A failed scan keeps the last good count; the source shows its failure in the phase
        // alone.
        QCOMPARE(failed.photoCount, 1);
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices()[0].id, QStringLiteral("read-") + QString::fromStdString(id));
        QVERIFY(library->notices()[0].message.startsWith(QStringLiteral("Corvel could not read Card.")));

        std::filesystem::rename(harness.photos() / "Elsewhere", folder);
        library->scan(id);
        // Checked before any wait: the old notice goes when the new scan starts, not when it
        // succeeds.
        QVERIFY(library->notices().empty());
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(library->source(id)->phase.isIdle());
    }

    void aLightroomLibraryIsReplacedOnlyWhenTheNewOneHasCommitted()
    {
        LibraryHarness harness;
        const auto first = harness.lightroomLibrary("Old.lrlibrary", 3);
        // The third argument sets the catalog format that the notice must quote further down.
        const auto unreadable = harness.lightroomLibrary("Future.lrlibrary", 2, "9.0");
        const auto second = harness.lightroomLibrary("New.lrlibrary", 5);
        auto library = harness.make();

        library->pickLightroomLibrary(first);
        QVERIFY(LibraryHarness::waitIdle(*library));
        const std::int64_t oldId = library->lightroom().record->id;
        QCOMPARE(library->lightroom().photoCount, 3);
        // Tile folders are named by the id of the source's record. This one is made by hand to see
        // that it outlives the failed pick and disappears once the replacement is stored.
        std::filesystem::create_directories(harness.tiles() / std::to_string(oldId));

        library->pickLightroomLibrary(unreadable);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->lightroom().phase.failedTitle(),
            std::optional<QString>(QStringLiteral("Unknown Lightroom format · nothing imported")));
        QCOMPARE(library->lightroom().photoCount, 3);
        QCOMPARE(library->notices()[0].id, QStringLiteral("lightroom-format"));
        QVERIFY(library->notices()[0].message.contains(QStringLiteral("catalog format 9.0,")));
        QVERIFY(std::filesystem::exists(harness.tiles() / std::to_string(oldId)));

        library->pickLightroomLibrary(second);
        QVERIFY(library->notices().empty());
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->lightroom().photoCount, 5);
        const std::vector<SourceRecord> rows = harness.store()->sources();
        // The old row must be gone as well as the new one present, since a replacement that only
        // added would leave two rows.
        QCOMPARE(rows.size(), 1U);
        QCOMPARE(rows[0].location, LightroomSource(second, {}).location());
        QVERIFY(!std::filesystem::exists(harness.tiles() / std::to_string(oldId)));
        QCOMPARE(Bookmark::storedPath(*harness.defaults()->data("lightroom.bookmark")), std::optional(second));
    }

    void theSampleLibraryIsMadeOnceAndRemoved()
    {
        LibraryHarness harness;
        auto library = harness.make();
        // Scanning the sample before it has been added does nothing, so the idle check can follow
        // directly.
        library->scan(SourceState::sampleId);
        QVERIFY(!library->isScanning());

        library->addSample();
        QCOMPARE(library->activities(std::nullopt).size(), 0U);
        // Asked for again while the first request is under way. A second sample would show up as
        // more than 2000 items or as a second scanned source.
        library->addSample();
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->sample().photoCount + library->sample().videoCount, 2000);
        QCOMPARE(library->scannedSources().size(), 1U);
        QVERIFY(library->realSources().empty());
        QCOMPARE(library->completedFirstScan()->id, SourceState::sampleId);
        // Accepts a missing flag as well as a stored false, unlike the folder test, which insists
        // on the stored value.
        QVERIFY(!harness.defaults()->boolean("scanRunning.sample").value_or(false));

        const std::int64_t generation = library->scanGeneration();
        library->removeSample();
        QVERIFY(waitFor([&] { return !library->sample().record; }));
        // The sample is a fixed source, so removing it resets its state to a fresh one instead of
        // taking it off the list.
        QCOMPARE(library->sample(), SourceState::fresh(SourceKind::sample));
        QCOMPARE(library->scanGeneration(), generation + 1);
        QVERIFY(harness.store()->sources().empty());
    }

    void aSampleLibraryThatCannotBeMadeFailsWithoutANotice()
    {
        LibraryHarness harness;
        SourceImporters importers = SourceImporters::standard();
        // The return type is spelled out because a body that only throws would deduce void, which
        // does not fit an importer that returns a string.
        importers.sample = [](MediaStore&, const ScanInput&, const MediaStore::ProgressCallback&) -> std::string {
            throw std::runtime_error("no room");
        };
        auto library = harness.make(importers);
        library->addSample();
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->sample().phase.failedTitle(),
            std::optional<QString>(QStringLiteral("The sample library could not be made")));
        // Unlike a folder that cannot be read, a failed sample is told through the phase title
        // alone.
        QVERIFY(library->notices().empty());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LibraryScanTest)
#include "LibraryScanTest.moc"
