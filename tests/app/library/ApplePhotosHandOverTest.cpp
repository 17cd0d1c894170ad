/*
 * Drives a library with temporary Photos packages, mostly through openItem, and checks which
 * package ends up stored when a hand-over meets one already in use. The second package's ids start
 * at 100 and the first's at 0, so the stored ids tell which one was read. Scans run
 * asynchronously: the tests wait with completedFirst, waitFor and allStopped before they read
 * results, and hold a scan with a Gate where the order matters. Remembered packages and notices
 * are compared too, since a failed hand-over must leave the library in use as it was.
 */
#include <QTest>

#include <fstream>

#include "sources/NoticeBanner.h"
#include "sources/SourcesView.h"
#include "stats/DateRangeMemory.h"
#include "support/AppTest.h"
#include "support/ApplePhotosChecks.h"
#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "support/StandardErrorCapture.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

const std::string applePhotos = SourceState::applePhotosId;

} // namespace

/// A Photos library package handed over (dropped, opened with Corvel or chosen) while another is
/// in use, scanning, or not read yet.
class ApplePhotosHandOverTest : public AppTest {
    Q_OBJECT

private slots:
    // The second package takes over the record of the first instead of adding one: the record id
    // stays, while the items, the count and the remembered paths become those of the other
    // package. Its 3 local and 1 iCloud-only photos start at 100, so ids 100 to 103 must be stored
    // and none of 0 to 2 may remain.
    void anotherPackageIsScannedAtOnceAndReplacesTheFirst()
    {
        LibraryHarness harness;
        auto first = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        auto other = photosPackage(harness.root() / "elsewhere", PhotosNaming::newer, 3, 1, 100);
        const auto before = other->contents();
        auto library = harness.make();
        library->pickPhotosLibrary(first->package());
        QVERIFY(completedFirst(library));
        QVERIFY(allStopped(library));
        const std::int64_t recordId = library->applePhotos().record->id;
        // The record id is reused for the next package, so a date range saved under it could
        // outlive the photos it was chosen for. One is saved here so that its removal can be
        // checked below.
        DateRangeMemory(library->choices()).save(DateRange{Month::of(2020, 1), Month::of(2020, 6)}, recordId);
        const auto generation = library->scanGeneration();
        // Captured from here on because the first package also has 1 iCloud-only photo: its own
        // database pass writes a line that would match the one searched for below.
        StandardErrorCapture log;

        // As another copy of Corvel hands it over, or as it is dropped on the window.
        library->openItem(other->package());
        // No events are processed between the hand-over and this check, so openItem itself has to
        // set the phase before it returns.
        QVERIFY(library->applePhotos().phase.isScanning());
        QVERIFY(allStopped(library));

        QVERIFY(library->applePhotos().phase.isIdle());
        QCOMPARE(library->applePhotos().record->id, recordId);
        QCOMPARE(library->applePhotos().photoCount, 4);
        QCOMPARE(storedIds(harness, *library), assetIds(100, 4));
        QVERIFY(library->scanGeneration() > generation);
        QCOMPARE(chosenPackages(harness), std::pair(std::optional(other->package()), std::optional(other->package())));
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        // The other library's database and originals gave the camera details, as after a first scan.
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{3, 0, 0, 0, 1}));
        QVERIFY(log.text().find("Corvel: Photos database (schema 5001): 1 assets with details, 1 photos filled in ")
                != std::string::npos);
        QVERIFY(!DateRangeMemory(library->choices()).load(recordId));
        QVERIFY(library->notices().empty());
        QCOMPARE(other->contents(), before);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    // A failed read leaves the items, the remembered packages and the access as they were, and
    // raises one notice that outlasts a rescan of the library in use. The notice goes once its
    // action has read the repaired package, which then replaces the library in use.
    void aPackageThatCannotBeReadIsToldUntilItIsRead()
    {
        LibraryHarness harness;
        auto first = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        auto readable = photosPackage(harness.root() / "readable", PhotosNaming::newer, 3, 0, 100);
        // Moves what is still in the write-ahead log into Photos.sqlite and empties the log.
        // Without this, the single file copied near the end of the test could lack rows, since its
        // -wal file is not copied along.
        readable->database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
        auto library = harness.make();
        library->pickPhotosLibrary(first->package());
        QVERIFY(completedFirst(library));
        QVERIFY(allStopped(library));
        const std::vector<MediaItem> kept = storedItems(harness, *library);
        const auto inUse = std::pair(std::optional(first->package()), std::optional(first->package()));
        // A copy of a library whose database was cut short on the way.
        const std::filesystem::path other = harness.root() / "elsewhere" / "Holiday.photoslibrary";
        const std::filesystem::path database = other / "database" / "Photos.sqlite";
        std::filesystem::create_directories(other.parent_path());
        std::filesystem::copy(readable->package(), other, std::filesystem::copy_options::recursive);
        // Leaves the copy with the main file alone, which is then cut to 24 bytes. SQLite's file
        // header takes 100 bytes, so what remains cannot be opened as a database. A side file that
        // is absent is no error for remove.
        std::filesystem::remove(database.string() + "-wal");
        std::filesystem::remove(database.string() + "-shm");
        std::filesystem::resize_file(database, 24);
        const std::string damaged = readFile(database);
        SourcesView view(
            *library, library.photos(), [](SourceSelection) {}, [] {});
        QVERIFY(showWindow(view, QSize(1240, 720)));
        // Ties the notice to the path of the package and counts notices and banners, so a repeated
        // failure that added a second one would show. The banner is looked up anew on each call,
        // so no pointer is kept across a scan that may rebuild the banners.
        const auto toldOnce = [&] {
            return library->notices().size() == 1U
                   && library->notices().front().id == QStringLiteral("read-") + QString::fromStdString(other.string())
                   && view.banners().size() == 1 && view.banners().front()->actionButton() != nullptr;
        };

        library->openItem(other);
        QVERIFY(library->applePhotos().phase.isScanning());
        QVERIFY(allStopped(library));
        QVERIFY(toldOnce());
        const Notice& notice = library->notices().front();
        QCOMPARE(notice.title, QStringLiteral("Library could not be opened"));
        QCOMPARE(notice.message,
            QStringLiteral("Corvel could not copy or open the “Holiday.photoslibrary” library. Check there is free "
                           "space on this computer and that the library has not moved, then scan again. Nothing was "
                           "changed."));
        QCOMPARE(view.banners().front()->actionButton()->title(), QStringLiteral("Scan again"));
        QVERIFY(saveScreen(view, QStringLiteral("sources"), QStringLiteral("unreadable-package")));
        // The tile tells as after a failed rescan; the library in use and its items stay.
        QCOMPARE(library->applePhotos().phase, Phase::failed(QStringLiteral("Scan failed")));
        QCOMPARE(storedItems(harness, *library), kept);
        QCOMPARE(chosenPackages(harness), inUse);
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QVERIFY(isEmptyFolder(harness.root() / "work"));

        // A rescan reads the library in use, and the package is still to be read.
        library->rescan(applePhotos);
        QVERIFY(waitFor([&] {
            return library->completedTileRescan() == std::optional(CompletedScan{applePhotos, 1});
        }));
        QVERIFY(allStopped(library));
        QVERIFY(library->applePhotos().phase.isIdle());
        QVERIFY(toldOnce());
        QCOMPARE(storedIds(harness, *library), assetIds(0, 3));

        // The notice's action reads the package again, which fails as long as it is damaged.
        view.banners().front()->actionButton()->click();
        QVERIFY(library->applePhotos().phase.isScanning());
        QVERIFY(allStopped(library));
        QVERIFY(toldOnce());
        QCOMPARE(storedItems(harness, *library), kept);
        QCOMPARE(chosenPackages(harness), inUse);
        QCOMPARE(readFile(database), damaged);

        // Repairs the package at the same path, which is the one the notice's action reads again.
        // The 24-byte file is still there, and copy_file would throw without overwrite_existing.
        std::filesystem::copy_file(readable->package() / "database" / "Photos.sqlite", database,
            std::filesystem::copy_options::overwrite_existing);
        view.banners().front()->actionButton()->click();
        QVERIFY(allStopped(library));
        QVERIFY(library->notices().empty());
        QVERIFY(view.banners().isEmpty());
        QVERIFY(library->applePhotos().phase.isIdle());
        QCOMPARE(storedIds(harness, *library), assetIds(100, 3));
        QCOMPARE(chosenPackages(harness), std::pair(std::optional(other), std::optional(other)));
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    void aPackageHandedOverAtLaunchWaitsForTheStoredSources_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("folderFirst");
        QTest::newRow("readable") << true << false;
        QTest::newRow("cannot be read") << false << false;
        // The folder's reload makes the start-up read of the store stale before it arrives; the
        // folder's scan is held until the package was read, so that only that reload lets it through.
        QTest::newRow("after a folder opened at launch") << true << true;
    }
    // The package arrives before the stored record is loaded, yet has to end in that same record.
    // A readable one replaces ids 0 to 2 with 100 to 102; a damaged one leaves the items and the
    // remembered packages alone and adds a notice.
    void aPackageHandedOverAtLaunchWaitsForTheStoredSources()
    {
        QFETCH(bool, readable);
        QFETCH(bool, folderFirst);
        LibraryHarness harness;
        auto first = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        auto other = photosPackage(harness.root() / "elsewhere", PhotosNaming::newer, 3, 0, 100);
        const std::filesystem::path damaged = harness.root() / "damaged" / "Holiday.photoslibrary";
        std::filesystem::create_directories(damaged / "database");
        // The length is passed because the text contains zero bytes, at which writing it as a
        // plain string would stop: 16 bytes up to and including the first one, and 8 more, make
        // 24.
        std::ofstream(damaged / "database" / "Photos.sqlite", std::ios::binary)
            .write("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20", 24);
        const std::filesystem::path handed = readable ? other->package() : damaged;
        // An empty folder, of which no tile photo is drawn.
        const std::filesystem::path folder = harness.jpegFolder("Trip", 0);
        auto library = harness.make();
        library->pickPhotosLibrary(first->package());
        QVERIFY(completedFirst(library));
        QVERIFY(allStopped(library));
        const std::vector<MediaItem> kept = storedItems(harness, *library);
        const std::int64_t recordId = library->applePhotos().record->id;
        // Destroys the library object, so that the next make starts from what was stored. This is
        // the handle's reset, not a call of the library's own reset, which would clear the
        // sources.
        library.reset();
        harness.relaunch();
        auto folderScans = std::make_shared<Gate>();
        folderScans->close();
        // Destroyed before library, which is declared earlier, so a check that fails and returns
        // early still lets a held folder scan go on before the library is torn down.
        const OpenOnExit opener{*folderScans};

        // As another copy of Corvel hands it over at launch, before the store was read; or after the
        // folder Corvel was started with.
        library = harness.make(
            gatedImporters(std::make_shared<Gate>(), std::make_shared<Gate>(), std::make_shared<Gate>(), folderScans));
        if (folderFirst) {
            library->openItem(folder);
        }
        library->openItem(handed);
        // Proves that the hand-over came ahead of the read of the store: the record saved by the
        // earlier run is not there yet.
        QVERIFY(!library->applePhotos().record);
        // allStopped would not do here, as the folder's scan may still be held. The wait ends on
        // the package's own result: ids 100 to 102, or the failed phase.
        QVERIFY(waitFor([&] {
            return readable ? storedIds(harness, *library) == assetIds(100, 3)
                            : library->applePhotos().phase == Phase::failed(QStringLiteral("Scan failed"));
        }));
        QCOMPARE(library->folders().size(), folderFirst ? 1U : 0U);
        if (folderFirst) {
            // The folder is still held although the package has been read, so the package did not
            // wait for the folder's scan to end.
            QVERIFY(library->folders().front().phase.isScanning());
            folderScans->open();
        }
        QVERIFY(allStopped(library));

        QCOMPARE(library->applePhotos().record->id, recordId);
        QCOMPARE(chosenPackages(harness), std::pair(std::optional(readable ? handed : first->package()),
                                              std::optional(readable ? handed : first->package())));
        if (readable) {
            QVERIFY(library->notices().empty());
            return;
        }
        QCOMPARE(storedItems(harness, *library), kept);
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices().front().id, QStringLiteral("read-") + QString::fromStdString(damaged.string()));
    }

    // The package handed over in mid-scan takes the place of the one being scanned. With 16 local
    // and 4 iCloud-only photos the first would bring an iCloud offer if its estimate ran to the
    // end; after the hand-over no offer may appear, and none of its 20 photos may stay.
    void aPackageHandedOverDuringAScanIsScannedWhenItHasStopped()
    {
        LibraryHarness harness;
        auto first = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 16, 4);
        auto other = photosPackage(harness.root() / "elsewhere", PhotosNaming::newer, 2, 0, 100);
        // Remembers the package without access to its database. The scan then makes an iCloud
        // estimate, which is the step the gate holds.
        choosePackageOnly(harness, first->package());
        auto gate = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(gate, std::make_shared<Gate>()));
        const OpenOnExit opener{*gate};
        gate->close();
        // The first scan's iCloud estimate reads headers, and waits there.
        library.photos().scanApplePhotos();
        QVERIFY(waitFor([&] { return gate->holds(); }));

        library->openItem(other->package());
        QVERIFY(library->applePhotos().phase.isScanning());
        gate->open();
        // Both conditions are needed: the library may be idle for a moment between the two scans,
        // and the ids 100 and 101 tell the end of the second from the end of the first.
        QVERIFY(waitFor([&] { return !library->isScanning() && storedIds(harness, *library) == assetIds(100, 2); }));
        QVERIFY(allStopped(library));

        QVERIFY(library->applePhotos().phase.isIdle());
        QVERIFY(!library.photos().iCloudOffer());
        QCOMPARE(chosenPackages(harness), std::pair(std::optional(other->package()), std::optional(other->package())));
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{2, 0, 0, 0, 0}));
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    void thePackageInUseHandedOverDuringItsRescanIsReadWhole_data()
    {
        QTest::addColumn<bool>("anotherBefore");
        QTest::newRow("handed over") << false;
        QTest::newRow("handed back after another") << true;
    }
    // Handing over the package whose rescan is running must lead to a read that includes what was
    // added since: ids 0 and 1 come from the first scan, and 2 is added before the rescan. In the
    // second row another package is handed over first, and the later request wins: the other one
    // is neither stored nor remembered.
    void thePackageInUseHandedOverDuringItsRescanIsReadWhole()
    {
        QFETCH(bool, anotherBefore);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 0);
        auto other = photosPackage(harness.root() / "elsewhere", PhotosNaming::newer, 2, 0, 100);
        const auto untouched = other->contents();
        auto assets = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(std::make_shared<Gate>(), std::make_shared<Gate>(), assets));
        const OpenOnExit opener{*assets};
        library->pickPhotosLibrary(package->package());
        QVERIFY(completedFirst(library));
        QVERIFY(allStopped(library));
        package->add(FixtureAsset{.uuid = assetUuid(2), .created = 600000002.0, .availability = -1});
        // Closed after the first scan, which has to pass the same gate. From here the rescan stops
        // when it reaches the assets, so both hand-overs meet it midway.
        assets->close();
        StandardErrorCapture log;

        library->rescan(applePhotos);
        QVERIFY(waitFor([&] { return assets->holds(); }));
        if (anotherBefore) {
            library->openItem(other->package());
        }
        library->openItem(package->package());
        assets->open();
        QVERIFY(allStopped(library));

        QCOMPARE(storedIds(harness, *library), assetIds(0, 3));
        QCOMPARE(library->applePhotos().photoCount, 3);
        QVERIFY(library->applePhotos().phase.isIdle());
        QVERIFY(library->notices().empty());
        QVERIFY2(log.text().find("Corvel: scan ended: Apple Photos: idle, 3 photos, 0 videos") != std::string::npos,
            log.text().c_str());
        QCOMPARE(
            chosenPackages(harness), std::pair(std::optional(package->package()), std::optional(package->package())));
        QCOMPARE(other->contents(), untouched);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ApplePhotosHandOverTest)
#include "ApplePhotosHandOverTest.moc"
