/*
 * Checks what a Library reset removes, what it leaves when a step fails, and the outcome and cause
 * that `resetFinished` carries. The tests give the store, the defaults or the tile folders
 * something to lose, start the reset, wait for the signal and then look at each place. The store
 * comes first: if its sources cannot be removed, choices and tile photos stay as well, while a
 * failure at the choices finds the store already emptied.
 */
#include <QSignalSpy>
#include <QTest>

#include "readers/FolderSource.h"
#include "support/FailingDefaults.h"
#include "support/LibraryHarness.h"
#include "support/OtherProgramRead.h"
#include "support/SyntheticImporter.h"

namespace corvel {

using namespace test;

class LibraryResetTest : public QObject {
    Q_OBJECT

private slots:
    void resetStopsTheScansAndReturnsToAFirstLaunch()
    {
        LibraryHarness harness;
        // Shared with the synthetic importers, so a later change reaches the next scan: `Small` is
        // scanned with 1000, `Big` with 2,000,000.
        auto count = std::make_shared<std::atomic<std::int64_t>>(1000);
        auto library = harness.make(syntheticFolders(count));
        const auto small = harness.photos() / "Small";
        const auto big = harness.photos() / "Big";
        std::filesystem::create_directories(small);
        std::filesystem::create_directories(big);
        library->addFolderSource(small);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // Together with the choice and the tile folder below, this puts something in each place
        // the reset has to empty.
        library->post(Notice::notALibraryOrFolder());
        harness.defaults()->set("accent", std::string("orange"));
        std::filesystem::create_directories(harness.tiles() / "1");

        // Raised so that the scan of `Big` is still running when the reset arrives.
        count->store(2'000'000);
        library->addFolderSource(big);
        // The reset has to interrupt a scan that has already read items; one cancelled before that
        // would not account for the generation count checked at the end.
        QVERIFY(waitFor([&] {
            const auto progress = library->source(big.string())->phase.progress();
            return progress && progress->itemsRead > 0;
        }));
        // Both counters are read while the scan of `Big` is still running, so the differences
        // below cover its cancelling and the reset.
        const std::int64_t generation = library->scanGeneration();
        const std::int64_t live = library->liveGeneration();
        QSignalSpy finished(library.get(), &Library::resetFinished);

        library->reset();
        // The reset goes on after the call returns, which leaves room for the two requests that
        // follow.
        QVERIFY(library->isResetting());
        // Neither this nor the scan below may take effect during a reset. Otherwise the sample
        // would not be in its fresh state at the end, or a scan would be running.
        library->addSample();
        library->scan(small.string());
        QVERIFY(waitForSignal(finished));

        QCOMPARE(finished.at(0).at(0).value<Library::ResetOutcome>(), Library::ResetOutcome::done);
        QVERIFY(!library->isResetting());
        QVERIFY(library->folders().empty());
        QVERIFY(library->notices().empty());
        QCOMPARE(library->lightroom(), SourceState::fresh(SourceKind::lightroom));
        QCOMPARE(library->sample(), SourceState::fresh(SourceKind::sample));
        QVERIFY(!library->isScanning());
        // The store is asked as well as the library, since an empty folder list alone would not
        // show that the records are gone.
        QVERIFY(harness.store()->sources().empty());
        QVERIFY(harness.defaults()->keys().empty());
        QVERIFY(!std::filesystem::exists(harness.tiles()));
        // The cancelled first scan had shown items: its end raised the generation once, the reset once more.
        QCOMPARE(library->scanGeneration(), generation + 2);
        QCOMPARE(library->liveGeneration(), live + 1);
        // Holds a value even though no source is left after the reset.
        QVERIFY(library->completedFirstScan().has_value());
    }

    // Another program reading the store would keep the reset from clearing its files: nothing is
    // removed, and the message says why and what to do.
    void aResetWhileAnotherProgramReadsTheStoreChangesNothingAndSaysWhy()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        auto library = harness.make();
        // Set up before the scan so that both changes of the pick, its start and its end, are
        // counted. `isPicking` alone would not do, as it is also false before the pick has begun.
        QSignalSpy picking(&library->tilePhotos(), &TilePhotos::pickingChanged);
        library->addFolderSource(trip);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // The source's tile folder is named after this record id.
        const std::int64_t tripId = library->folders()[0].record->id;
        // The pick after the scan finds too few photos for a stack and removes the source's tile
        // folder: let it end before the folder is put in place.
        QVERIFY(waitFor([&] { return picking.count() >= 2 && !library->tilePhotos().isPicking(tripId); }));
        harness.defaults()->set("accent", std::string("orange"));
        const auto tiles = harness.tiles() / std::to_string(tripId);
        std::filesystem::create_directories(tiles);
        OtherProgramRead read(harness.storeFile());
        // The read is open before the reset starts, so the reset meets it before anything has been
        // removed.
        read.begin();
        QSignalSpy finished(library.get(), &Library::resetFinished);

        library->reset();
        QVERIFY(waitForSignal(finished));
        QCOMPARE(finished.at(0).at(0).value<Library::ResetOutcome>(), Library::ResetOutcome::storeNotCleared);
        QCOMPARE(finished.at(0).at(1).value<Library::ResetCause>(), Library::ResetCause::storeInUse);
        const QString message
            = Library::resetFailureMessage(Library::ResetOutcome::storeNotCleared, Library::ResetCause::storeInUse);
        QVERIFY2(
            message.startsWith(QStringLiteral("Another program is reading Corvel's store, so nothing was removed")),
            qPrintable(message));
        // Tile folder, source record and choice are checked one by one, because a reset that gave
        // up halfway could have removed some of them.
        QVERIFY(std::filesystem::exists(tiles));
        QCOMPARE(harness.store()->sources().size(), 1U);
        QCOMPARE(library->folders().size(), 1U);
        QVERIFY(library->folders()[0].record.has_value());
        QCOMPARE(harness.defaults()->text("accent"), std::optional<std::string>("orange"));
        QVERIFY(!library->isResetting());
    }

    // A program that begins reading just as the sources are removed: they are gone, so the reset
    // ends at a first launch all the same and says that the store's files are cleared at the next
    // start.
    void aResetHeldUpAfterTheRemovalEndsAtAFirstLaunchAndSaysWhatIsLeft()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        auto library = harness.make();
        library->addFolderSource(trip);
        QVERIFY(LibraryHarness::waitIdle(*library));
        harness.defaults()->set("accent", std::string("orange"));
        std::filesystem::create_directories(harness.tiles() / "1");
        OtherProgramRead read(harness.storeFile());
        // The read is handed over without having begun; it starts when the sources are removed.
        // The reset therefore gets past the point where a read already open would have stopped it.
        ReadAtRemoval interruption(*harness.store(), read);
        QSignalSpy finished(library.get(), &Library::resetFinished);

        library->reset();
        QVERIFY(waitForSignal(finished));
        // Confirms that the read did start during the reset, so the outcome checked next was
        // reached with a reader present.
        QVERIFY(interruption.begun());
        QCOMPARE(finished.at(0).at(0).value<Library::ResetOutcome>(), Library::ResetOutcome::storeFilesNotCleared);
        QCOMPARE(finished.at(0).at(1).value<Library::ResetCause>(), Library::ResetCause::storeInUse);
        const QString message = Library::resetFailureMessage(
            Library::ResetOutcome::storeFilesNotCleared, Library::ResetCause::storeInUse);
        QVERIFY2(message.startsWith(QStringLiteral("Your sources, scan data, choices and tile photos were removed")),
            qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("the next time it starts")), qPrintable(message));
        QVERIFY(harness.store()->sources().empty());
        QVERIFY(library->folders().empty());
        // Choices and tile photos go even though the store's files could not be cleared, since the
        // sources they belonged to are already removed.
        QVERIFY(harness.defaults()->keys().empty());
        QVERIFY(!std::filesystem::exists(harness.tiles()));
        QVERIFY(!library->isResetting());
    }

    void aStoreThatCannotBeWrittenIsReportedAndKeepsItsTilePhotos()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        std::int64_t tripId = 0;
        {
            // Scoped so that this library is gone before a second one is built over the same store
            // file and defaults.
            auto library = harness.make();
            library->addFolderSource(trip);
            QVERIFY(LibraryHarness::waitIdle(*library));
            tripId = library->folders()[0].record->id;
        }
        harness.defaults()->set("accent", std::string("orange"));
        // Sources can still be read through this store, but removing them fails. No other program
        // is reading, so the cause reported below is `other` and not `storeInUse`.
        std::shared_ptr<MediaStore> readOnly = MediaStore::openReadOnly(harness.storeFile().string());
        // Built directly, not through `harness.make()`, so that it works on the read-only store
        // while sharing the harness's defaults and tile folder.
        Library library(
            readOnly, harness.defaults(), Library::Paths{harness.tiles(), harness.root() / "work"}, harness.pools());
        // The start-up pick finds too few photos for a stack and removes the source's tile folder:
        // let it end before the folder is put in place.
        QSignalSpy picking(&library.tilePhotos(), &TilePhotos::pickingChanged);
        // Two changes mean that the pick has started and ended. Going on earlier could let it
        // delete the folder created next, and the check after the reset would fail for the wrong
        // reason.
        QVERIFY(waitFor([&] { return picking.count() >= 2 && !library.tilePhotos().isPicking(tripId); }));
        const auto tiles = harness.tiles() / std::to_string(tripId);
        std::filesystem::create_directories(tiles);
        QSignalSpy finished(&library, &Library::resetFinished);

        library.reset();
        QVERIFY(waitForSignal(finished));
        QCOMPARE(finished.at(0).at(0).value<Library::ResetOutcome>(), Library::ResetOutcome::storeNotCleared);
        QCOMPARE(finished.at(0).at(1).value<Library::ResetCause>(), Library::ResetCause::other);
        QVERIFY(std::filesystem::exists(tiles));
        // Read through the harness's own store, not the read-only one given to the library.
        QCOMPARE(harness.store()->sources().size(), 1U);
        // Nothing was removed, so the list still shows the folder with its record.
        QCOMPARE(library.folders().size(), 1U);
        // The wait allows for the record to turn up after `resetFinished`, later than the folder
        // itself.
        QVERIFY(waitFor([&] { return library.folders()[0].record.has_value(); }));
        QCOMPARE(harness.defaults()->text("accent"), std::optional<std::string>("orange"));
        QVERIFY(!library.isResetting());
    }

    void choicesThatCannotBeRemovedAreReportedAfterTheStoreWasCleared()
    {
        LibraryHarness harness;
        auto defaults = std::make_shared<FailingDefaults>();
        // Off during the set-up, because adding the folder stores a bookmark in these defaults;
        // switched on just before the reset.
        defaults->failing = false;
        // Must come before `make()`, which hands the harness's defaults to the library.
        harness.useDefaults(defaults);
        const auto trip = harness.jpegFolder("Trip", 1);
        auto library = harness.make();
        library->addFolderSource(trip);
        QVERIFY(LibraryHarness::waitIdle(*library));
        defaults->failing = true;
        QSignalSpy finished(library.get(), &Library::resetFinished);

        library->reset();
        QVERIFY(waitForSignal(finished));
        QCOMPARE(finished.at(0).at(0).value<Library::ResetOutcome>(), Library::ResetOutcome::choicesNotRemoved);
        // This outcome needs a message of its own even when no cause is given.
        QVERIFY(!Library::resetFailureMessage(Library::ResetOutcome::choicesNotRemoved, Library::ResetCause::none)
                     .isEmpty());
        // The failure at the choices does not undo the earlier step: the sources stay removed, and
        // the list is empty too.
        QVERIFY(harness.store()->sources().empty());
        QVERIFY(library->folders().empty());
        QVERIFY(!library->isResetting());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LibraryResetTest)
#include "LibraryResetTest.moc"
