/*
 * Scans temporary Photos packages and checks the chain of work behind a scan: the assets first,
 * then the Photos database pass or the iCloud estimate with its offer, then the header pass that
 * reads cameras from local files. pickPhotosLibrary gives access to the database as well, while
 * choosePackageOnly leaves it out, which is what lets the estimate and the offer appear. Gates
 * hold one pass so that a pause, cancel, rescan or reset meets it midway. Results are read from
 * the coverage counts, the log and the stored items.
 */
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "readers/photos/PhotosDatabaseError.h"
#include "shell/LibraryPanel.h"
#include "support/ApplePhotosChecks.h"
#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "support/QueuedEvents.h"
#include "support/StandardErrorCapture.h"

// Lets the enum travel through QTest::addColumn and QFETCH, which store values as QVariant. The
// macro specialises a Qt template and so has to stand outside the namespaces, with the full type
// name.
Q_DECLARE_METATYPE(corvel::test::PhotosNaming)

namespace corvel {

using namespace test;

namespace {

const std::string applePhotos = SourceState::applePhotosId;

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa", at 0 and at 1. An empty part would match at each position and give the length of
// the text plus one.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Finds the library chooser by looking through the application's top-level windows, since the
// tests get no pointer to it from the code that opens it. Hidden panels are passed over, so a null
// result also serves as proof that no chooser is open.
LibraryPanel* openPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<LibraryPanel*>(widget); panel != nullptr && panel->isVisible()) {
            return panel;
        }
    }
    return nullptr;
}

// Shared by the data functions that run a test once for each naming of the Photos database tables.
// The column name must match the variable in QFETCH, which looks it up by that name.
void namings()
{
    QTest::addColumn<PhotosNaming>("naming");
    QTest::newRow("older naming") << PhotosNaming::older;
    QTest::newRow("newer naming") << PhotosNaming::newer;
}

} // namespace

class ApplePhotosTest : public QObject {
    Q_OBJECT

private slots:
    void firstScanFillsCamerasFromTheDatabaseAndTheHeaders_data() { namings(); }
    // The package has 3 local and 2 iCloud-only photos. The local ones can be read from their file
    // headers, the other two get their camera from the Photos database, and together they must
    // account for all 5 without an iCloud offer or a notice.
    void firstScanFillsCamerasFromTheDatabaseAndTheHeaders()
    {
        QFETCH(PhotosNaming, naming);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", naming, 3, 2);
        const auto before = package->contents();
        auto library = harness.make();
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::notDetermined);
        // Connected before the package is picked, because the signal is sent during that call and
        // a later spy would miss it.
        QSignalSpy access(&library.photos(), &ApplePhotosCoordinator::photosAccessChanged);
        StandardErrorCapture log;

        // Choosing the package connects Apple Photos, and the first scan starts with it.
        library->pickPhotosLibrary(package->package());
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QCOMPARE(access.count(), 1);
        QVERIFY(library.photos().hasPhotosLibraryFile());
        QVERIFY(library->applePhotos().phase.isScanning());
        QVERIFY(library->firstScans().contains(applePhotos));
        QVERIFY(completedFirst(library));

        const SourceState scanned = library->applePhotos();
        QCOMPARE(scanned.photoCount, 5);
        QVERIFY(scanned.phase.isIdle());
        QCOMPARE(library.photos().headerPass().status, HeaderPass::Status::idle);
        // The first number counts photos read from their headers, the third those in iCloud only
        // and the last those filled in from the database: here 3, 0 and 2. The extra parentheses
        // keep the commas between the braces from splitting the macro's arguments.
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{3, 0, 0, 0, 2}));
        QVERIFY(!library.photos().readingICloudDetails());
        QVERIFY(!library.photos().iCloudOffer());
        QVERIFY(library->notices().empty());
        // The scan, the database pass and the header pass each changed stored data.
        QCOMPARE(library->scanGeneration(), 3);
        const std::vector<MediaItem> items = storedItems(harness, *library);
        // The model tells where a camera came from: the fixture's database names one for the 2
        // iCloud-only photos, and the headers of the 3 local files name the other.
        QCOMPARE(
            std::count_if(items.begin(), items.end(),
                [](const MediaItem& item) { return item.modelRaw == std::optional<std::string>("iPhone 15 Pro"); }),
            2);
        QCOMPARE(std::count_if(items.begin(), items.end(),
                     [](const MediaItem& item) { return item.modelRaw == std::optional<std::string>("Canon EOS R5"); }),
            3);

        const std::string text = log.text();
        const auto scanEnd = text.find("Corvel: scan ended: Apple Photos: idle, 5 photos, 0 videos (pass one ");
        const auto database
            = text.find("Corvel: Photos database (schema 5001): 2 assets with details, 2 photos filled in ");
        const auto header = text.find("Corvel: header pass ended after ");
        QVERIFY2(
            scanEnd != std::string::npos && database != std::string::npos && header != std::string::npos, text.c_str());
        // The database pass has to come before the header pass, so that photos it has filled in
        // are not counted there as left in iCloud.
        QVERIFY(scanEnd < database && database < header);
        QVERIFY(text.find(", read 3, in iCloud only 0, failed 0, not tried 0\n") != std::string::npos);
        // With the library file at hand the database answers for the iCloud-only photos, so no
        // estimate is made.
        QVERIFY(text.find("iCloud estimate") == std::string::npos);
        QCOMPARE(package->contents(), before);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    // A scan without a package opens the chooser and returns without scanning. The pick made there
    // then starts the first scan by itself, with no second call of scanApplePhotos.
    void withoutAChosenLibraryTheScanAsksForOneFirst()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 0);
        auto library = harness.make();

        library.photos().scanApplePhotos();
        QVERIFY(!library->isScanning());
        LibraryPanel* panel = openPanel();
        QVERIFY(panel != nullptr);
        emit panel->picked(package->package());
        // Closes the panel after the pick. The rejection must not undo the choice made just
        // before, so the scan is still expected to complete.
        panel->reject();
        QVERIFY(completedFirst(library));
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QCOMPARE(library->applePhotos().photoCount, 2);
    }

    // Renaming the package away and back switches the access from full to denied and to full
    // again. The signal marks changes, not refreshes, and losing the package must not open a
    // chooser.
    void theAccessFollowsThePackageOnEachRefresh()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 1, 0);
        auto library = harness.make();
        library->pickPhotosLibrary(package->package());
        QVERIFY(completedFirst(library));
        QSignalSpy access(&library.photos(), &ApplePhotosCoordinator::photosAccessChanged);
        const std::filesystem::path away = harness.root() / "away.photoslibrary";

        std::filesystem::rename(package->package(), away);
        library.photos().refreshPhotosAccess();
        // The second refresh finds the same state and must stay silent, so the count remains 1.
        library.photos().refreshPhotosAccess();
        QCOMPARE(access.count(), 1);
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::denied);
        QVERIFY(library.photos().applePhotosLacksAccess());

        std::filesystem::rename(away, package->package());
        library.photos().refreshPhotosAccess();
        QCOMPARE(access.count(), 2);
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QVERIFY(!library.photos().applePhotosLacksAccess());
        QVERIFY(openPanel() == nullptr);
    }

    // Of the 4 photos, 2 have their camera from headers and 2 from the database. After a rescan
    // all 4 must still have a model, which would fail if reading the assets again cleared the
    // values filled in by the passes.
    void aRescanKeepsWhatTheDatabasePassFilled()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 2);
        auto library = harness.make();
        library->pickPhotosLibrary(package->package());
        QVERIFY(completedFirst(library));

        library->rescan(applePhotos);
        QVERIFY(waitFor([&] {
            return library->completedTileRescan() == std::optional(CompletedScan{applePhotos, 1});
        }));
        QVERIFY(allStopped(library));
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{2, 0, 0, 0, 2}));
        const std::vector<MediaItem> items = storedItems(harness, *library);
        QCOMPARE(
            std::count_if(items.begin(), items.end(), [](const MediaItem& item) { return item.modelRaw.has_value(); }),
            4);
    }

    // The rows sit on either side of the number of answers needed. 4 of 19 is a larger share than
    // 4 of 20, yet it brings no offer, because 19 answers are too few to judge by.
    void theOfferFollowsTheShareOfICloudOnlyPhotos_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<bool>("offered");
        QTest::newRow("20 answered, 4 in iCloud only") << 16 << true;
        QTest::newRow("19 answered, 4 in iCloud only") << 15 << false;
    }
    void theOfferFollowsTheShareOfICloudOnlyPhotos()
    {
        QFETCH(int, local);
        QFETCH(bool, offered);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, local, 4);
        // Leaves the database out of reach, as the offer is made for a package whose iCloud-only
        // photos have no other source of camera details.
        choosePackageOnly(harness, package->package());
        auto library = harness.make();
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QSignalSpy offers(&library.photos(), &ApplePhotosCoordinator::iCloudOfferChanged);
        StandardErrorCapture log;

        library.photos().scanApplePhotos();
        QVERIFY(waitFor([&] { return !library->isScanning(); }));
        QVERIFY(log.text().find("Corvel: iCloud estimate in ") != std::string::npos);
        QVERIFY(log.text().find(": 4 of " + std::to_string(local + 4) + " sampled photos in iCloud only, 0 unreadable")
                != std::string::npos);
        // Without an offer the chain goes straight on to the header pass, and the first scan
        // completes with no answer from the user.
        if (!offered) {
            QVERIFY(completedFirst(library));
            QCOMPARE(offers.count(), 0);
            QCOMPARE(library.photos().headerPass().coverage.read, local);
            return;
        }
        QCOMPARE(library.photos().iCloudOffer(), std::optional(ApplePhotosCoordinator::ICloudOffer{{16, 4, 0}}));
        QVERIFY(deliverQueued());
        // Nothing goes on until the offer is answered.
        QCOMPARE(library.photos().headerPass().status, HeaderPass::Status::idle);
        QVERIFY(!library->completedFirstScan());

        library.photos().answerICloudOffer(ApplePhotosCoordinator::ICloudOfferAnswer::notNow);
        // The first answer counts. This second one must be ignored: no chooser opens afterwards
        // and the offer is stored as declined.
        library.photos().answerICloudOffer(ApplePhotosCoordinator::ICloudOfferAnswer::choose);
        QVERIFY(!library.photos().iCloudOffer());
        // The answer takes effect in two steps: answerICloudOffer removes the offer, and
        // finishICloudOffer carries on with what was chosen.
        library.photos().finishICloudOffer();
        QVERIFY(openPanel() == nullptr);
        QCOMPARE(harness.defaults()->boolean("applePhotos.iCloudOfferDeclined"), std::optional(true));
        QVERIFY(completedFirst(library));
        // The 16 local photos are read and the 4 others stay counted as in iCloud only. Their
        // details can still be added later, so declining closes nothing off.
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{16, 0, 4, 0, 0}));
        QVERIFY(library.photos().canAddICloudDetails());
    }

    // The assets are already stored when the estimate starts, so a cancel at that point drops the
    // estimate but not the import. All 20 photos stay, and the header pass still reads the 16
    // local ones.
    void aScanCancelledDuringTheEstimateKeepsWhatItImported()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 16, 4);
        const auto before = package->contents();
        choosePackageOnly(harness, package->package());
        auto gate = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(gate, std::make_shared<Gate>()));
        const OpenOnExit opener{*gate};
        QSignalSpy offers(&library.photos(), &ApplePhotosCoordinator::iCloudOfferChanged);
        StandardErrorCapture log;
        gate->close();
        library.photos().scanApplePhotos();
        QVERIFY(waitFor([&] { return gate->holds(); }));

        // Cancelled while the estimate is held and before the gate opens. In the other order the
        // estimate could finish first, and 4 of 20 would be enough to bring the offer.
        library->cancelScan(applePhotos);
        gate->open();
        QVERIFY(completedFirst(library));
        QCOMPARE(offers.count(), 0);
        QVERIFY(log.text().find("iCloud estimate") == std::string::npos);
        QVERIFY(library->notices().empty());
        QCOMPARE(library->applePhotos().photoCount, 20);
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{16, 0, 4, 0, 0}));
        QCOMPARE(package->contents(), before);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    // Uses the same 16 and 4 photos that would otherwise bring an offer. With the refusal already
    // in the settings, the estimate is skipped as well, since nothing would come of its result.
    void aDeclinedOfferIsNotMadeAgain()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 16, 4);
        choosePackageOnly(harness, package->package());
        // Set before the library is made, as if the refusal came from an earlier run.
        harness.defaults()->set("applePhotos.iCloudOfferDeclined", true);
        auto library = harness.make();
        QSignalSpy offers(&library.photos(), &ApplePhotosCoordinator::iCloudOfferChanged);
        StandardErrorCapture log;

        library.photos().scanApplePhotos();
        QVERIFY(completedFirst(library));
        QCOMPARE(offers.count(), 0);
        QVERIFY(log.text().find("iCloud estimate") == std::string::npos);
    }

    void choosingTheLibraryInTheOfferReadsItsDatabase_data()
    {
        QTest::addColumn<bool>("picks");
        QTest::newRow("picked") << true;
        QTest::newRow("chooser cancelled") << false;
    }
    // Answering with a choice opens the chooser. A pick gives access to the database, which fills
    // in the 4 iCloud-only photos; closing the chooser leaves them in iCloud, and the scan
    // completes either way.
    void choosingTheLibraryInTheOfferReadsItsDatabase()
    {
        QFETCH(bool, picks);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::older, 16, 4);
        const auto before = package->contents();
        choosePackageOnly(harness, package->package());
        auto library = harness.make();
        library.photos().scanApplePhotos();
        QVERIFY(waitFor([&] { return library.photos().iCloudOffer().has_value(); }));

        library.photos().answerICloudOffer(ApplePhotosCoordinator::ICloudOfferAnswer::choose);
        library.photos().finishICloudOffer();
        LibraryPanel* panel = openPanel();
        QVERIFY(panel != nullptr);
        if (picks) {
            emit panel->picked(package->package());
        }
        // Follows the pick in one row and stands alone in the other, where it is the cancel under
        // test.
        panel->reject();
        QVERIFY(completedFirst(library));
        // A cancelled chooser is not a refusal, so nothing is stored that would keep the offer
        // from being made another time.
        QVERIFY(!harness.defaults()->boolean("applePhotos.iCloudOfferDeclined"));
        QCOMPARE(library.photos().hasPhotosLibraryFile(), picks);
        QCOMPARE(library.photos().headerPass().coverage,
            picks ? (HeaderPass::Coverage{16, 0, 0, 0, 4}) : (HeaderPass::Coverage{16, 0, 4, 0, 0}));
        QCOMPARE(package->contents(), before);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    // A pause lets the chunk in progress finish and be stored, and stops before the next one. Of
    // 201 photos, 200 are read and 1 stays pending. The pause is kept in the settings, so it must
    // hold across a relaunch until the pass is started again.
    void theHeaderPassPausesAndResumes()
    {
        LibraryHarness harness;
        // One photo more than a chunk, so that a pause leaves one pending.
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 201, 0);
        auto gate = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(gate, std::make_shared<Gate>()));
        const OpenOnExit opener{*gate};
        // Closed before the package is picked, because the header pass starts on its own after the
        // scan and could be over before the pause.
        gate->close();
        StandardErrorCapture log;
        library->pickPhotosLibrary(package->package());
        QVERIFY(waitFor([&] { return gate->holds(); }));
        QCOMPARE(library.photos().headerPass().status, HeaderPass::Status::running);
        const auto generation = library->scanGeneration();

        library.photos().pauseHeaderPass();
        QCOMPARE(library.photos().headerPass().status, HeaderPass::Status::paused);
        QCOMPARE(harness.defaults()->boolean("applePhotos.headerPaused"), std::optional(true));
        gate->open();
        // The held chunk is still written after the pause and raises the generation by one.
        // Waiting for that, rather than for the status, shows that its 200 results were not thrown
        // away.
        QVERIFY(waitFor([&] { return library->scanGeneration() == generation + 1; }));
        // Runs the events still queued, so that a second chunk started by mistake would show in
        // the checks that follow.
        QVERIFY(deliverQueued());
        QCOMPARE(library.photos().headerPass().status, HeaderPass::Status::paused);
        QCOMPARE(library.photos().headerPass().coverage.pending, 1);
        // Paused with photos left: the first scan ends without opening anything.
        QVERIFY(!library->completedFirstScan());
        QVERIFY(log.text().find("Corvel: header pass paused after ") != std::string::npos);
        QVERIFY(
            log.text().find(": tried 200, read 200, in iCloud only 0, failed 0, not tried 1\n") != std::string::npos);

        // Destroys the library object to imitate quitting. The next one is made without gates and
        // learns of the pause and the pending photo from what was stored.
        library.reset();
        harness.relaunch();
        library = harness.make();
        QVERIFY(waitFor([&] { return library.photos().headerPass().coverage.pending == 1; }));
        QCOMPARE(library.photos().headerPass().status, HeaderPass::Status::paused);

        library.photos().startHeaderPass(true);
        QVERIFY(waitFor([&] { return library.photos().headerPass().status == HeaderPass::Status::idle; }));
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{201, 0, 0, 0, 0}));
        QCOMPARE(harness.defaults()->boolean("applePhotos.headerPaused"), std::optional(false));
    }

    // A rescan asked for during the header pass shows as scanning at once but starts its work
    // after the pass has ended. Otherwise both would change the same items at the same time.
    void aRescanWaitsForTheHeaderPass()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 201, 0);
        auto gate = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(gate, std::make_shared<Gate>()));
        const OpenOnExit opener{*gate};
        gate->close();
        library->pickPhotosLibrary(package->package());
        QVERIFY(waitFor([&] { return gate->holds(); }));
        // The first scan logged its end before the header pass began, so a "scan ended" line
        // captured from here on belongs to the rescan.
        StandardErrorCapture log;

        library->rescan(applePhotos);
        QVERIFY(library->applePhotos().phase.isScanning());
        QVERIFY(deliverQueued());
        QVERIFY(log.text().find("scan ended") == std::string::npos);
        gate->open();
        QVERIFY(waitFor([&] {
            return library->completedTileRescan() == std::optional(CompletedScan{applePhotos, 1});
        }));
        QVERIFY(allStopped(library));

        const std::string text = log.text();
        const auto header = text.find("Corvel: header pass ended");
        const auto scanEnd = text.find("Corvel: scan ended: Apple Photos");
        // The order of the two lines is the proof: the pass ended first, and the rescan after it.
        QVERIFY2(header != std::string::npos && scanEnd != std::string::npos && header < scanEnd, text.c_str());
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{201, 0, 0, 0, 0}));
        QCOMPARE(library->applePhotos().photoCount, 201);
    }

    // While one database pass runs, a second request does no work but still calls its completion,
    // once and before it returns. A caller that waits for the completion is therefore not left
    // hanging, and the running pass goes on undisturbed.
    void aSecondDatabasePassIsRefused()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 1, 2);
        auto gate = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(std::make_shared<Gate>(), gate));
        const OpenOnExit opener{*gate};
        gate->close();
        StandardErrorCapture log;
        library->pickPhotosLibrary(package->package());
        QVERIFY(waitFor([&] { return gate->holds(); }));
        QVERIFY(library.photos().readingICloudDetails());

        int refusedCompletions = 0;
        library.photos().readPhotosDatabase([&] { ++refusedCompletions; });
        QCOMPARE(refusedCompletions, 1);
        QVERIFY(library.photos().readingICloudDetails());
        QVERIFY(!library.photos().canAddICloudDetails());
        gate->open();
        QVERIFY(completedFirst(library));
        QVERIFY(allStopped(library));
        // One line in the log for two requests shows that the refused one did not start later.
        QCOMPARE(occurrences(log.text(), "Corvel: Photos database ("), 1U);
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{1, 0, 0, 0, 2}));
    }

    // Cancelling drops access to the database but not the choice of package: the bookmark is
    // removed, applePhotos.package stays and the access remains full. The 2 iCloud-only photos are
    // left without details, with no notice, as the user asked for this, and the details can be
    // added again.
    void cancellingTheDatabasePassForgetsTheLibraryFile()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 1, 2);
        auto gate = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(std::make_shared<Gate>(), gate));
        const OpenOnExit opener{*gate};
        gate->close();
        StandardErrorCapture log;
        library->pickPhotosLibrary(package->package());
        QVERIFY(waitFor([&] { return gate->holds(); }));
        const auto generation = library->scanGeneration();

        // The cancel has to arrive while the pass is held; once the gate is open the pass could
        // fill in the photos before it is seen.
        library.photos().cancelICloudDetails();
        gate->open();
        QVERIFY(completedFirst(library));
        QVERIFY(allStopped(library));
        QVERIFY(log.text().find("Corvel: Photos database: cancelled, nothing filled\n") != std::string::npos);
        QVERIFY(!library.photos().hasPhotosLibraryFile());
        QVERIFY(!harness.defaults()->data("photosLibrary.bookmark"));
        QVERIFY(harness.defaults()->data("applePhotos.package"));
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QVERIFY(library->notices().empty());
        QVERIFY(!library.photos().photosDatabaseMessage());
        QVERIFY(library->scanGeneration() >= generation + 2);
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{1, 0, 2, 0, 0}));
        QVERIFY(library.photos().canAddICloudDetails());
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    void aResetStopsThePassesForGood_data()
    {
        QTest::addColumn<bool>("headerPass");
        QTest::newRow("header pass") << true;
        QTest::newRow("database pass") << false;
    }
    // A reset may finish only when the held pass has let go, or late results could be written into
    // the emptied store. The 201 local photos matter in the header row: after a chunk of 200 one
    // is left, so a pass that ignored the reset would go on to another chunk.
    void aResetStopsThePassesForGood()
    {
        QFETCH(bool, headerPass);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 201, 2);
        const auto before = package->contents();
        auto headers = std::make_shared<Gate>();
        auto database = std::make_shared<Gate>();
        auto library = harness.make(gatedImporters(headers, database));
        const OpenOnExit openHeaders{*headers};
        const OpenOnExit openDatabase{*database};
        // Refers to the gate of the pass under test. The other gate stays open, so the chain can
        // reach the pass that is to be held.
        Gate& held = headerPass ? *headers : *database;
        held.close();
        library->pickPhotosLibrary(package->package());
        QVERIFY(waitFor([&] { return held.holds(); }));
        StandardErrorCapture log;

        QSignalSpy finished(library.get(), &Library::resetFinished);
        // The library's own reset, which clears its sources, unlike library.reset() on the handle,
        // which would destroy the object the spy listens to.
        library->reset();
        QVERIFY(deliverQueued());
        // The reset waits for the held pass.
        QVERIFY(library->isResetting());
        QCOMPARE(finished.count(), 0);
        held.open();
        QVERIFY(waitForSignal(finished));
        // Gives results that were still queued when the reset finished a chance to arrive, so the
        // empty state checked next is the lasting one.
        QVERIFY(deliverQueued());
        QCOMPARE(library.photos().headerPass(), HeaderPass{});
        QVERIFY(!library.photos().readingICloudDetails());
        QVERIFY(!library->isScanning());
        QVERIFY(!library->applePhotos().record);
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::notDetermined);
        // In the header row the held pass logs its end once. In the database row the header pass
        // comes later in the chain and must not start at all.
        QCOMPARE(occurrences(log.text(), "Corvel: header pass "), headerPass ? 1U : 0U);
        QVERIFY(harness.store()->sources().empty());
        QCOMPARE(package->contents(), before);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    void anUnreadablePackageFailsTheScan_data()
    {
        QTest::addColumn<QByteArray>("database");
        QTest::newRow("garbage") << QByteArray("this is not a database at all, just some words", 46);
        // The sizes are given because the second text contains zero bytes, at which a QByteArray
        // built from a plain string would end.
        QTest::newRow("truncated") << QByteArray("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20", 24);
    }
    // Access depends on the package being there, not on its database being readable, so it is full
    // although the scan fails. With no library in use before, no source is stored, and the notice
    // has a fixed id where a failed hand-over uses the path.
    void anUnreadablePackageFailsTheScan()
    {
        QFETCH(QByteArray, database);
        LibraryHarness harness;
        const std::filesystem::path package = harness.root() / "pictures" / "Photos Library.photoslibrary";
        std::filesystem::create_directories(package / "database");
        std::ofstream(package / "database" / "Photos.sqlite", std::ios::binary)
            .write(database.constData(), database.size());
        auto library = harness.make();
        library->pickPhotosLibrary(package);
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        QVERIFY(allStopped(library));
        QCOMPARE(library->applePhotos().phase, Phase::failed(QStringLiteral("Scan failed")));
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices().front().id, QStringLiteral("read-applePhotos"));
        QCOMPARE(library->notices().front().title, QStringLiteral("Library could not be opened"));
        QVERIFY(harness.store()->sources().empty());
        std::ifstream in(package / "database" / "Photos.sqlite", std::ios::binary);
        // Read back byte by byte and compared with what was written, to show that trying to open
        // the file did not alter it.
        QCOMPARE(QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {})), database);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }

    void aPackageGoneSinceTheLastScanIsReported_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("package moved") << true;
        QTest::newRow("database deleted") << false;
    }
    // A missing package is treated as lost access and not as a failed scan: the phase returns to
    // idle, the 3 photos stay and the notice offers to choose the library. A package folder that
    // is still there without its database file counts as missing too.
    void aPackageGoneSinceTheLastScanIsReported()
    {
        QFETCH(bool, moved);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        auto library = harness.make();
        library->pickPhotosLibrary(package->package());
        QVERIFY(completedFirst(library));
        if (moved) {
            std::filesystem::rename(package->package(), harness.root() / "elsewhere.photoslibrary");
        } else {
            std::filesystem::remove(package->package() / "database" / "Photos.sqlite");
        }

        library.photos().scanApplePhotos();
        QVERIFY(allStopped(library));
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::denied);
        QVERIFY(library->applePhotos().phase.isIdle());
        QCOMPARE(library->applePhotos().photoCount, 3);
        QVERIFY(library.photos().applePhotosLacksAccess());
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices().front().title, QStringLiteral("No access to Photos"));
        QCOMPARE(library->notices().front().action, std::optional<Notice::Action>(Notice::ChoosePhotosLibrary{}));
    }

    void aDatabaseThatCannotBeReadLeavesTheCamerasToTheHeaders_data()
    {
        QTest::addColumn<bool>("unknownFormat");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown format") << true
                                        << "This Photos library has a format Corvel does not know, so camera details "
                                           "come from files only.";
        QTest::newRow("changed while copied") << false
                                              << "The Photos library could not be read. Camera details come from "
                                                 "files only.";
    }
    // A failure in the database pass must not fail the scan. The 2 local photos get their camera
    // from their headers, the iCloud-only one stays without, and a notice tells the cause with a
    // text that differs for an unknown format and a failed copy.
    void aDatabaseThatCannotBeReadLeavesTheCamerasToTheHeaders()
    {
        QFETCH(bool, unknownFormat);
        QFETCH(QString, message);
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        SourceImporters importers = SourceImporters::standard();
        if (unknownFormat) {
            package->database().exec("DROP TABLE ZEXTENDEDATTRIBUTES");
        } else {
            // Replaces one importer and keeps the standard ones for the rest. The error is thrown
            // directly, since a file that changes during each copy would be hard to bring about
            // reliably.
            importers.photosDatabase
                = [](const std::filesystem::path&, const std::filesystem::path&) -> PhotosDatabase::Result {
                throw PhotosDatabaseError(PhotosDatabaseError::Cause::changedDuringCopy, "kept changing");
            };
        }
        // Taken after the table was dropped, so the comparison at the end covers what the scan did
        // and not the test's own change.
        const auto before = package->contents();
        auto library = harness.make(importers);
        library->pickPhotosLibrary(package->package());
        QVERIFY(completedFirst(library));

        QCOMPARE(library.photos().photosDatabaseMessage(), std::optional(message));
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices().front(), Notice::photosDatabase(message));
        QCOMPARE(library->notices().front().title, QStringLiteral("Camera details not added"));
        QCOMPARE(library.photos().headerPass().coverage, (HeaderPass::Coverage{2, 0, 1, 0, 0}));
        QCOMPARE(package->contents(), before);
        QVERIFY(isEmptyFolder(harness.root() / "work"));
    }
};

} // namespace corvel

// Provides the main function and the application object the chooser panel needs. The .moc file is
// included after it because the class with Q_OBJECT is declared in a source file, so its generated
// code has to be compiled here.
QTEST_MAIN(corvel::ApplePhotosTest)
#include "ApplePhotosTest.moc"
