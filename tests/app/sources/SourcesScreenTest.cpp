/*
 * Runs the sources screen inside the real main window, over a library whose folder scans can be
 * made to fail or to stop half way. The first test brings the library into a fixed state, with a
 * sample, a failed folder, a held scan and two notices, and then checks tiles, banners, keys and
 * layout at two window sizes. The held scan keeps that state still until the test cancels it and
 * opens the gate. The second test checks that a stored accent and a later change both reach the
 * tiles.
 */
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "appearance/Appearance.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "sources/AddTile.h"
#include "sources/NoticeBanner.h"
#include "sources/SourcesHeader.h"
#include "sources/SourcesView.h"
#include "sources/Tile.h"
#include "sources/TileEnvironment.h"
#include "support/AppTest.h"
#include "support/Gate.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "support/QueuedEvents.h"

namespace corvel {

using namespace test;

namespace {

/// Folder scans that hold a scan of a folder named "Scanning" at 250 of 1,000 items until `hold`
/// opens, and fail on a folder named "Failing". A held scan that was cancelled meanwhile ends
/// cancelled; one that was not fails.
SourceImporters stallingFolders(std::shared_ptr<Gate> hold)
{
    SourceImporters importers = SourceImporters::standard();
    // Copied before the function is replaced, because the replacement passes other folders on to
    // it. It is captured by value, as is the gate's shared pointer, since the importers outlive
    // this call.
    const ImportFunction real = importers.folder;
    importers.folder
        = [real, hold](MediaStore& store, const ScanInput& input, const MediaStore::ProgressCallback& progress) {
              // Input without a URL gives an empty name, which matches neither special folder and
              // goes to the real import.
              const std::string name = input.url ? input.url->filename().string() : std::string();
              if (name == "Failing") {
                  throw std::runtime_error("the folder could not be read");
              }
              if (name == "Scanning") {
                  progress(ImportProgress{250, 1000});
                  hold->pass();
                  progress(ImportProgress{250, 1000}); // throws when the scan was cancelled
                  throw std::runtime_error("the held scan was not cancelled");
              }
              return real(store, input, progress);
          };
    return importers;
}

// A tile that can't be found gives an empty status, so the comparison fails with a message instead
// of the test crashing.
QString statusOf(const SourcesView& view, const char* identifier)
{
    auto* tile = view.findChild<Tile*>(QString::fromLatin1(identifier));
    return tile != nullptr ? tile->content().status : QString();
}

} // namespace

class SourcesScreenTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theSampleTwoFoldersAndTwoNotices()
    {
        LibraryHarness harness;
        auto hold = std::make_shared<Gate>();
        // Closed before the library gets the importers, so no scan can slip through.
        hold->close();
        auto library = harness.make(stallingFolders(hold));
        // Declared after the library and so destroyed before it. A failed check returns from the
        // test early, and the gate must open then too, or the held scan would go on waiting while
        // the library is taken down.
        const OpenOnExit opener{*hold};
        library->addSample();
        // The record appears with the first commit, before the sample library is whole.
        QVERIFY(waitFor([&] { return library->sample().record.has_value() && !library->sample().phase.isScanning(); }));
        // The order matters: "Failing" becomes folders()[0] and "Scanning" folders()[1], which the
        // checks below rely on.
        for (const char* name : {"Failing", "Scanning"}) {
            std::filesystem::create_directories(harness.photos() / name);
            library->addFolderSource(harness.photos() / name);
        }
        // From here on neither folder changes by itself: one has failed and the other waits at the
        // gate with its 250 of 1,000 items reported.
        QVERIFY(waitFor([&] {
            const auto& folders = library->folders();
            return folders.size() == 2 && folders[0].phase.failedTitle() && folders[1].phase.progress();
        }));
        library->post(Notice::notALibraryOrFolder());

        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(window, {1280, 820}));
        auto* view = window.findChild<SourcesView*>(QStringLiteral("sources"));
        QVERIFY(view != nullptr);
        QVERIFY(view->isVisible());
        QVERIFY(view->hasFocus());

        QStringList identifiers;
        for (QWidget* tile : view->tiles()) {
            identifiers << tile->objectName();
        }
        QCOMPARE(identifiers.join(QLatin1Char(' ')),
            QStringLiteral("tile.lightroom tile.applePhotos tile.folder.1 tile.folder.2 tile.sample tile.addFolder"));
        QCOMPARE(statusOf(*view, "tile.lightroom"), QStringLiteral("Not connected · pick your Lightroom library"));
        auto* photos = view->findChild<Tile*>(QStringLiteral("tile.applePhotos"));
        QCOMPARE(photos->content().status, QStringLiteral("Not connected · pick your Photos library"));
        QCOMPARE(photos->statusLines().join(QLatin1Char(' ')), photos->content().status); // whole, not cut
        QCOMPARE(statusOf(*view, "tile.folder.1"), library->folders()[0].phase.failedTitle().value());
        QCOMPARE(statusOf(*view, "tile.folder.2"), QStringLiteral("Reading · 250 of 1,000 items"));
        QCOMPARE(
            statusOf(*view, "tile.sample"), QStringLiteral("Sample data, not your photos · 1,950 invented photos"));
        QCOMPARE(view->findChild<Tile*>(QStringLiteral("tile.sample"))->content().number, QStringLiteral("05"));
        QCOMPARE(
            view->findChild<AddTile*>(QStringLiteral("tile.addFolder"))->content().title, QStringLiteral("Add folder"));
        QCOMPARE(view->banners().size(), 2);
        QCOMPARE(view->banners().at(0)->notice(), library->notices().at(0));
        QCOMPARE(view->banners().at(1)->notice(), library->notices().at(1));
        QCOMPARE(view->columns(), 5);
        QVERIFY(test::saveScreen(window, QStringLiteral("sources"), QStringLiteral("window")));

        // The first Down only selects the first tile, index 0. The second moves one row on, and
        // with 5 columns that is index 5, the sixth and last tile. The keys go to whichever widget
        // has the focus, so this also shows that the focus is in the right place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(view->selection(), std::optional<int>(5));
        // The tile counts as in sight once its whole height is visible; the check is repeated
        // until scrolling has got there.
        CORVEL_TRY_VERIFY(view->tile(5)->visibleRegion().boundingRect().height() == view->tile(5)->height());
        QVERIFY(test::saveScreen(window, QStringLiteral("sources"), QStringLiteral("window-selected")));

        window.resize(MainWindow::minimumWindowSize);
        // The window system may apply the new size later, so the layout isn't looked at before the
        // window has it.
        CORVEL_TRY_COMPARE(window.size(), MainWindow::minimumWindowSize);
        QVERIFY(test::deliverQueued()); // the layouts the new size asks for
        // The scroll bar lies in the trailing margin: the grid is as wide as the header, in 5 columns.
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(view->columns(), 5);
        const QWidget* grid = view->scrollArea()->widget();
        const QRect gridArea(grid->mapTo(view, QPoint(0, 0)), grid->size());
        QCOMPARE(gridArea.left(), view->header().geometry().left());
        QCOMPARE(gridArea.right(), view->header().geometry().right());
        QVERIFY(bar->mapTo(view, QPoint(0, 0)).x() > gridArea.right());
        // Nothing else on the screen takes the keys: Tab leaves them with the tiles.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), view);
        }
        // Left from the only tile of the second row goes to the last one of the first row, index
        // 4.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(view->selection(), std::optional<int>(4));
        QVERIFY(test::saveScreen(window, QStringLiteral("sources"), QStringLiteral("window-minimum")));

        // Cancelling has to come before the gate opens. The scan then throws at its next progress
        // report and ends cancelled; the other way round it could run on to the error that
        // follows.
        library->cancelScan(library->folders()[1].id);
        hold->open();
        QVERIFY(LibraryHarness::waitIdle(*library));
    }

    void theTilesFollowTheUsersAccent()
    {
        LibraryHarness harness;
        // Stored before the library and the window are made, so the first check covers an accent
        // read at the start. The second one is set in the open window and has to arrive without a
        // wait.
        harness.defaults()->set(ChoiceKey::accent, AccentChoice::preset(AccentPreset::marigold).storedText());
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        auto* view = window.findChild<SourcesView*>(QStringLiteral("sources"));
        QVERIFY(view != nullptr);
        const auto colours = [](AccentPreset preset) { return AccentColors{AccentChoice::preset(preset).rgb()}; };
        QCOMPARE(view->environment().accent(), colours(AccentPreset::marigold));

        window.findChild<ContentView*>()->appearance().setAccentChoice(AccentChoice::preset(AccentPreset::crimson));
        QCOMPARE(view->environment().accent(), colours(AccentPreset::crimson));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SourcesScreenTest)
#include "SourcesScreenTest.moc"
