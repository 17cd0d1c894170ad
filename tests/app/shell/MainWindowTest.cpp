/*
 * Runs the main window over a library and checks what it shows, how it passes on keys, drops and
 * menu commands, and how it goes away. Apart from the test of the About dialog's link, the tests
 * build the harness, then the library, then the window, so the window is destroyed before what it
 * refers to. Scans and fades finish in their own time, so their results are awaited. The longest
 * test sets up a busy state from the bits of Busy, quits with Ctrl+Q and destroys the window while
 * the library lives on.
 */
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

#include "appearance/AppIcon.h"
#include "appearance/Appearance.h"
#include "appearance/Palette.h"
#include "common/StoredChoices.h"
#include "library/Library.h"
#include "platform/MemoryDefaults.h"
#include "saved/SaveViewSheet.h"
#include "saved/SavedViewList.h"
#include "settings/LinkButton.h"
#include "settings/SettingsView.h"
#include "settings/VersionLine.h"
#include "shell/AboutDialog.h"
#include "shell/ContentView.h"
#include "shell/LibraryPanel.h"
#include "shell/MainWindow.h"
#include "sources/SourcesView.h"
#include "sources/Tile.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticsView.h"
#include "support/AppTest.h"
#include "support/ApplePhotosPackages.h"
#include "support/FadeFrames.h"
#include "support/ImageFixture.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "widgets/CrossFade.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

/// Drops `paths` on the content as a file manager would.
void drop(ContentView& content, const QList<QUrl>& urls)
{
    // sendEvent() returns after the event is handled, so `data` can live on the stack. A failing
    // QVERIFY leaves just this helper: the test is marked as failed, but the caller runs on.
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = content.rect().center();
    // A drop follows an accepted enter, as in a real drag, so both are sent and both have to be
    // accepted.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&content, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&content, &dropped);
    QVERIFY(dropped.isAccepted());
}

QUrl fileUrl(const std::filesystem::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

/// What may be under way when the window quits: on the statistics screen, over it, or over the
/// settings screen.
enum Busy : int {
    // The values are single bits, so a row can join several states: "all at once" adds 1, 2, 16,
    // 128 and 256 to 403, and the test takes the parts out again with `&`.
    handleFocused = 1,
    savedListOpen = 2,
    lensListOpen = 4,
    splitListOpen = 8,
    saveSheetOpen = 16,
    shareSheetOpen = 32,
    aboutOpen = 64,
    screenFadingIn = 128,
    chartMoving = 256,
    acknowledgementsOpen = 512,
    resetAlertOpen = 1024,
};

// The lists are popups, which take keys ahead of the window and of a sheet, so they are told apart
// from the modals.
constexpr int anyList = savedListOpen | lensListOpen | splitListOpen;
constexpr int anyModal = saveSheetOpen | shareSheetOpen | aboutOpen | acknowledgementsOpen | resetAlertOpen;
// These two also belong to anyModal, but they open from the settings screen and so need a change
// of screen first.
constexpr int onSettings = acknowledgementsOpen | resetAlertOpen;

// `id` has to belong to a known statistic: an unknown one leaves find_if at the end, which must
// not be dereferenced. The result refers into the list and is not a copy.
const Statistic& statisticNamed(const std::string& id)
{
    const std::vector<Statistic>& all = Statistic::all();
    return *std::find_if(all.begin(), all.end(), [&](const Statistic& statistic) { return statistic.id == id; });
}

/// Where a key the user presses goes: the open list, else the window that has the focus.
QWindow* keyWindow()
{
    // An open popup takes the keys even while another window has the focus, so it is asked for
    // first.
    QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr ? popup->windowHandle() : QGuiApplication::focusWindow();
}

/// A chart of the screen moves from the counts it drew to new ones.
bool moving(const StatisticsView& view)
{
    const MainRow* row = view.mainRow();
    if (row == nullptr) {
        return false;
    }
    // findChildren() searches the whole tree below the row, so an animation owned by a nested
    // widget counts. Having animations is not enough; one has to be running.
    const QList<QAbstractAnimation*> animations = row->findChildren<QAbstractAnimation*>();
    return std::any_of(animations.begin(), animations.end(),
        [](const QAbstractAnimation* animation) { return animation->state() == QAbstractAnimation::Running; });
}

} // namespace

class MainWindowTest : public test::AppTest {
    Q_OBJECT

private slots:
    void opensDarkWithTitleSizesAndAnEmptyPagePerScreen()
    {
        LibraryHarness harness;
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        QVERIFY(waitForExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvel"));
        QCOMPARE(window.size(), QSize(1280, 820));
        // Asks for less than the window's minimum in both directions and gets that minimum, 1240
        // by 720.
        window.resize(800, 600);
        QCOMPARE(window.size(), QSize(1240, 720));
        // The application's style is a proxy, so the name has to be read from the style beneath
        // it.
        auto* style = qobject_cast<QProxyStyle*>(qApp->style());
        QVERIFY(style != nullptr);
        QCOMPARE(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(0x11, 0x11, 0x11));

        ContentView& content = window.content();
        QCOMPARE(content.page(ScreenKind::sources)->objectName(), QStringLiteral("sources"));
        QVERIFY(content.page(ScreenKind::sources)->isVisible());
        content.setScreen({ScreenKind::settings, std::nullopt});
        QVERIFY(content.page(ScreenKind::settings)->isVisible());
        QCOMPARE(content.page(ScreenKind::statistics)->objectName(), QStringLiteral("statistics"));

        auto* update = window.findChild<QAction*>(QStringLiteral("command.checkForUpdates"));
        QVERIFY(update != nullptr);
        QCOMPARE(update->text(), QStringLiteral("Check for Updates…"));
        QVERIFY(!update->isEnabled());

        // The window carries the icon the desktop entry names, painted from the mark at every size.
        QCOMPARE(window.windowIcon().availableSizes().size(), static_cast<qsizetype>(std::size(AppIcon::sizes)));
        const QImage icon = window.windowIcon().pixmap(QSize(64, 64)).toImage();
        QCOMPARE(icon.size(), QSize(64, 64));
        // The middle of the mark has the text colour and the corner stays transparent, so the icon
        // is not a filled square.
        QCOMPARE(icon.pixelColor(32, 32), Palette::text);
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);

        // Back to the opening size, and past any fade left by the change to settings, so the saved
        // picture shows a screen at rest.
        window.resize(1280, 820);
        QVERIFY(waitFor([&] { return window.findChild<CrossFade*>() == nullptr; }));
        QVERIFY(test::saveScreen(window, QStringLiteral("shell"), QStringLiteral("window")));
    }

    void ctrlQQuitsAsClosingTheWindowDoes()
    {
        LibraryHarness harness;
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(window, MainWindow::defaultWindowSize));
        // The key below is sent to the focused widget, and there is one to rely on only once the
        // window is active.
        window.activateWindow();
        QVERIFY(waitForActive(&window));
        QStringList titles;
        for (QAction* menu : window.menuBar()->actions()) {
            titles << menu->text();
        }
        QCOMPARE(titles.join(QLatin1Char(' ')), QStringLiteral("&File &View &Help"));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("command.quit"))->text(), QStringLiteral("Quit"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        // Quitting hides the window; as a local object it is destroyed at the end of the test.
        CORVEL_TRY_VERIFY(!window.isVisible());
    }

    // Ctrl+Q quits from every state, the key going where a user's would: to an open list, or to the
    // sheet or alert up over the window. Quitting takes the window down with whatever is under way;
    // nothing of it may hear of the rest going (the sanitizers report any such call).
    void quittingWithTheScreenBusyEndsQuietly_data()
    {
        QTest::addColumn<int>("busy");
        QTest::newRow("a date band handle focused") << int(handleFocused);
        QTest::newRow("the saved views' list open") << int(savedListOpen);
        QTest::newRow("the lens list open") << int(lensListOpen);
        QTest::newRow("the split list open") << int(splitListOpen);
        QTest::newRow("the save sheet open") << int(saveSheetOpen);
        QTest::newRow("the share image sheet open") << int(shareSheetOpen);
        QTest::newRow("About Corvel open") << int(aboutOpen);
        QTest::newRow("the screen fading in") << int(screenFadingIn);
        QTest::newRow("the chart moving to new counts") << int(chartMoving);
        QTest::newRow("the acknowledgements open") << int(acknowledgementsOpen);
        QTest::newRow("the reset alert open") << int(resetAlertOpen);
        // Holds one list and one sheet over the fade and the moving chart. The lens and split
        // lists need different statistics, so they could not both join.
        QTest::newRow("all at once") << (handleFocused | savedListOpen | saveSheetOpen | screenFadingIn | chartMoving);
    }

    void quittingWithTheScreenBusyEndsQuietly()
    {
        QFETCH(int, busy);
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 3);
        auto library = harness.make();
        // Held by pointer so that the test can destroy the window at a chosen moment, with the
        // library and the harness still alive.
        auto window = std::make_unique<MainWindow>(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(*window, MainWindow::defaultWindowSize));
        window->activateWindow();
        QVERIFY(waitForActive(window.get()));
        ContentView& content = window->content();
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // Being idle is not enough: the row of statistics may appear later, and Rescan has to be
        // enabled, or triggering it below would do nothing.
        QVERIFY(waitFor([&] {
            return content.statisticsView() != nullptr && content.statisticsView()->mainRow() != nullptr
                   && window->findChild<QAction*>(QStringLiteral("statistics.menu.rescan"))->isEnabled();
        }));
        StatisticsModel& model = content.statisticsView()->model();
        // The lens list belongs to the focal lengths, and countries offer a split.
        if ((busy & (lensListOpen | splitListOpen)) != 0) {
            // A busy value of 4 picks the focal lengths and 8 the countries. With both bits set
            // the lens list would win.
            model.setSelected(statisticNamed((busy & lensListOpen) != 0 ? "focalLengths" : "countries"));
        }
        const ContentView::Screen statistics = content.screen();
        // Looks the fade up afresh at each call, through the parent of the pages, as fades come
        // and go with the changes of screen.
        const auto screenFading = [&] { return CrossFade::over(content.page(ScreenKind::sources)->parentWidget()); };
        // Goes to the sources and settles there first, so that the return below is a real change
        // of screen and starts a fade.
        if ((busy & screenFadingIn) != 0) {
            content.setScreen({});
        }
        QVERIFY(test::atRest(*window));

        // From here animations no longer advance on their own, so a fade or a moving chart started
        // below is still under way when the key is sent. The window was brought to rest before, or
        // other animations would be held half-way too.
        const HeldAnimationClock clock;
        if ((busy & screenFadingIn) != 0) {
            content.setScreen(statistics);
        }
        StatisticsView& view = *content.statisticsView();
        if ((busy & chartMoving) != 0) {
            // A photo of another brand: the rescan's counts add a key to the chart.
            std::vector<Tag> nikon = fullExif();
            // The first two tags are replaced by index, so fullExif() has to begin with the make
            // and the model.
            nikon[0] = {"Exif.Image.Make", "Nikon"};
            nikon[1] = {"Exif.Image.Model", "NIKON Z 6"};
            writeImage(folder / "DSC_0001.jpg", Exiv2::ImageType::jpeg, nikon);
            window->findChild<QAction*>(QStringLiteral("statistics.menu.rescan"))->trigger();
            QVERIFY(LibraryHarness::waitIdle(*library));
            // An idle library does not mean that the new counts have reached the chart, so its
            // animation is awaited separately.
            QVERIFY(waitFor([&] { return moving(view); }));
        }
        if ((busy & handleFocused) != 0) {
            // Comes before the sheets and lists, which would take the Tab key. The key goes to the
            // window, and so through its usual focus handling.
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QVERIFY(model.handleFocused());
        }
        // A sheet comes up before a list: a sheet coming up closes an open list.
        if ((busy & saveSheetOpen) != 0) {
            view.openSaveSheet();
        }
        if ((busy & shareSheetOpen) != 0) {
            view.openShareSheet();
        }
        if ((busy & aboutOpen) != 0) {
            window->findChild<QAction*>(QStringLiteral("command.about"))->trigger();
        }
        // The three setters run in every row, with false where the bit is missing, so the state of
        // the lists follows `busy` alone.
        model.setSavedListOpen((busy & savedListOpen) != 0);
        model.setLensListOpen((busy & lensListOpen) != 0);
        model.setSplitListOpen((busy & splitListOpen) != 0);
        // Opening the sheets and lists must not have ended the earlier states. These comparisons
        // also fail if something that was not asked for is under way.
        QCOMPARE(model.handleFocused(), (busy & handleFocused) != 0);
        QCOMPARE(screenFading() != nullptr, (busy & screenFadingIn) != 0);
        QCOMPARE(moving(view), (busy & chartMoving) != 0);
        // Comes after the comparisons above, because the change to settings leaves the statistics
        // and can start a fade of its own.
        if ((busy & onSettings) != 0) {
            content.setScreen({ScreenKind::settings, std::nullopt});
            SettingsView& settings = *content.settingsView();
            auto* open = (busy & acknowledgementsOpen) != 0
                             ? settings.findChild<QAbstractButton*>(QStringLiteral("acknowledgements.open"))
                             : &settings.resetButton();
            open->click();
        }
        // Popups and modals may take a moment to come up, so both are retried. Rows that open
        // neither expect false here.
        CORVEL_TRY_COMPARE(QApplication::activePopupWidget() != nullptr, (busy & anyList) != 0);
        CORVEL_TRY_COMPARE(content.isModalShowing(), (busy & anyModal) != 0);
        // Lists come first: with the save sheet and the saved views' list both open, the key goes
        // to the list. With neither a list nor a modal, it goes to the main window.
        if ((busy & anyList) != 0) {
            QCOMPARE(keyWindow(), QApplication::activePopupWidget()->windowHandle());
        } else if ((busy & anyModal) != 0) {
            CORVEL_TRY_COMPARE(keyWindow(), QApplication::activeModalWidget()->windowHandle());
        } else {
            QCOMPARE(keyWindow(), window->windowHandle());
        }

        // Taken while the model exists. A QPointer turns null by itself when its object is
        // destroyed, where the reference would dangle.
        const QPointer<StatisticsModel> shown(&model);
        QTest::keyClick(keyWindow(), Qt::Key_Q, Qt::ControlModifier);
        CORVEL_TRY_VERIFY(!window->isVisible());
        // Quitting has hidden the window; this destroys it, while the held clock keeps the fade
        // and the chart unfinished.
        window.reset();
        // The statistics went with the window: none outlives it holding what its screen had focused.
        CORVEL_TRY_VERIFY(shown.isNull());
    }

    void keysReachTheScreenAfterAMenuCloses_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("opened with Alt+V") << false;
        QTest::newRow("opened with the mouse") << true;
    }

    void keysReachTheScreenAfterAMenuCloses()
    {
        QFETCH(bool, byMouse);
        LibraryHarness harness;
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(window, MainWindow::defaultWindowSize));
        window.activateWindow();
        QVERIFY(waitForActive(&window));
        auto* sources = window.findChild<SourcesView*>(QStringLiteral("sources"));
        // The starting point: the focus is on the sources, and it has to be there again after the
        // menu.
        CORVEL_TRY_VERIFY(sources->hasFocus());

        QMenuBar* bar = window.menuBar();
        if (byMouse) {
            const QAction* view = window.findChild<QMenu*>(QStringLiteral("menu.view"))->menuAction();
            // actionGeometry() takes a non-const pointer although it just looks the action up,
            // hence the cast. The click goes to the middle of the View title on the bar.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(const_cast<QAction*>(view)).center());
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        }
        CORVEL_TRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        CORVEL_TRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        // The offscreen platform leaves the closed menu active; a desktop gives the window back.
        window.activateWindow();
        QVERIFY(waitForActive(&window));
        CORVEL_TRY_VERIFY(sources->hasFocus());
        // A title still active would mean that the bar kept hold of the keyboard, and the arrows
        // below would move between menus.
        QCOMPARE(bar->activeAction(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(sources->hasFocus());
        // The two presses end on index 1. Had the arrows gone elsewhere, the selection would not
        // have followed them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(sources->selection(), std::optional<int>(1));
    }

    void helpOffersAboutCorvelBeforeCheckForUpdates()
    {
        LibraryHarness harness;
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(window, MainWindow::defaultWindowSize));
        QStringList items;
        for (QAction* item : window.findChild<QMenu*>(QStringLiteral("menu.help"))->actions()) {
            items << item->text();
        }
        // Compared as a whole list, so an extra item or a different order fails too.
        QCOMPARE(items, (QStringList{QStringLiteral("About Corvel"), QStringLiteral("Check for Updates…")}));

        window.findChild<QAction*>(QStringLiteral("command.about"))->trigger();
        auto* about = window.findChild<AboutDialog*>(QStringLiteral("about"));
        QVERIFY(about != nullptr && about->isVisible());
        // A window modal dialog blocks its parent window, and isModalShowing() has to report it
        // while it is up.
        QCOMPARE(about->windowModality(), Qt::WindowModal);
        QVERIFY(window.content().isModalShowing());
        auto text = [&](const char* name) { return about->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        QCOMPARE(text("about.name"), QStringLiteral("Corvel"));
        QCOMPARE(text("about.versionLine"), VersionLine::text());
        // The literals join at compile time. The start alone is compared, as the line above
        // already covers the whole text; this one ties it to the version being built.
        QVERIFY(text("about.versionLine").startsWith(QStringLiteral("Version " CORVEL_VERSION " (")));
        QCOMPARE(text("about.licence"), QStringLiteral("Licence: GPL-3.0-or-later"));
        QVERIFY(test::saveScreen(*about, QStringLiteral("shell"), QStringLiteral("about")));
        QTest::keyClick(about, Qt::Key_Escape);
        CORVEL_TRY_VERIFY(!window.content().isModalShowing());
    }

    void theAboutDialogLinksTheWebPageWhenThereIsOne_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<int>("key");
        QTest::newRow("a page, closed with Return")
            << QUrl(QStringLiteral("https://corvel.example/")) << int(Qt::Key_Return);
        QTest::newRow("no page, closed with Escape") << QUrl() << int(Qt::Key_Escape);
    }

    void theAboutDialogLinksTheWebPageWhenThereIsOne()
    {
        QFETCH(QUrl, page);
        QFETCH(int, key);
        StoredChoices choices{std::make_shared<MemoryDefaults>()};
        Appearance appearance(choices);
        QWidget window;
        window.show();
        int opened = 0;
        // The dialog belongs to `window`, which deletes it. `choices` and `appearance` are
        // declared earlier and so are destroyed after it.
        auto* about = new AboutDialog(
            appearance, page, [&opened] { ++opened; }, &window);
        QSignalSpy finished(about, &QDialog::finished);
        about->open();
        QVERIFY(waitForExposed(about));
        auto* link = about->findChild<LinkButton*>(QStringLiteral("about.webPage"));
        // The link exists exactly when the page is not empty, so this line covers both rows.
        QCOMPARE(link != nullptr, !page.isEmpty());
        if (link != nullptr) {
            QCOMPARE(link->text(), QStringLiteral("https://corvel.example/"));
            // The click has to reach the callback once, taking the count from 0 to 1.
            QTest::mouseClick(link, Qt::LeftButton);
            QCOMPARE(opened, 1);
            QVERIFY(test::saveScreen(*about, QStringLiteral("shell"), QStringLiteral("about-with-page")));
        }
        QTest::keyClick(about, static_cast<Qt::Key>(key));
        // Counted and not just noticed: a key that closed the dialog twice would give 2.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!about->isVisible());
    }

    void theFirstDroppedItemIsOpened()
    {
        LibraryHarness harness;
        const auto first = harness.jpegFolder("First", 1);
        const auto second = harness.jpegFolder("Second", 1);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        // The order of the list matters: First is ahead of Second, so First has to be the one
        // opened.
        drop(window.content(), {fileUrl(first), fileUrl(second)});
        QVERIFY(waitFor([&] { return !library->folders().empty(); }));
        // Waiting for an idle library gives a wrongly added second folder time to appear before
        // the count.
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->folders().size(), 1U);
        QCOMPARE(library->folders()[0].displayName(), QStringLiteral("First"));

        writeFile(harness.photos() / "notes.txt", "x");
        // A text file is neither a library nor a folder, and has to be answered with a notice.
        drop(window.content(), {fileUrl(harness.photos() / "notes.txt")});
        QVERIFY(waitFor([&] { return !library->notices().empty(); }));
        QCOMPARE(library->notices()[0].title, QStringLiteral("Not a library or folder"));
        QCOMPARE(library->notices()[0].message, QStringLiteral("Drop a Lightroom library or a folder of photos."));
    }

    // Choosing the package is what connects Apple Photos here, so a dropped one is scanned at once,
    // with no chooser, as a package picked on the tile is.
    void aDroppedPhotosLibraryConnectsTheTileAndIsScanned()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        auto* tile = window.findChild<Tile*>(QStringLiteral("tile.applePhotos"));
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->content().status, QStringLiteral("Not connected · pick your Photos library"));
        // Every text the tile shows from the drop on; the tile itself is told of each change first.
        QStringList shown;
        // Keeps a text when it differs from the last one noted, so several signals for one change
        // leave one entry.
        const auto note = [&] {
            if (shown.isEmpty() || shown.back() != tile->content().status) {
                shown << tile->content().status;
            }
        };
        // Slots of a signal run in the order they were connected, so these connections have to
        // come after the window is built.
        connect(library.get(), &Library::sourcesChanged, this, note);
        connect(&library.photos(), &ApplePhotosCoordinator::photosAccessChanged, this, note);
        connect(&library.photos(), &ApplePhotosCoordinator::hasPhotosLibraryFileChanged, this, note);

        drop(window.content(), {fileUrl(package->package())});
        QVERIFY(waitFor([&] { return !shown.isEmpty(); }));
        QCOMPARE(shown.front(), QStringLiteral("Opening the Photos library…"));
        QVERIFY(waitFor([&] {
            // The result is an optional that stays empty until the first scan ends, and an empty
            // one never equals a filled one.
            return library->completedFirstScan() == std::optional(CompletedScan{SourceState::applePhotosId, 1});
        }));
        // Searches the whole history, so even a brief return to the old text fails. The same
        // history is printed on failure.
        QVERIFY2(!shown.join(QLatin1Char('|')).contains(QStringLiteral("Not connected")),
            qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(tile->content().status, QStringLiteral("3 photos · 3 with camera details"));
        // The tile's count and the stored items have to agree, 3 and 3. Reading the record needs
        // the completed scan awaited above.
        QCOMPARE(harness.store()->items(library->applePhotos().record->id).size(), 3U);
        // No chooser was asked for, in the window or on its own.
        QVERIFY(window.findChild<LibraryPanel*>() == nullptr);
        // A chooser without a parent is not found below the window, so the top-level widgets are
        // searched as well.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QVERIFY(qobject_cast<LibraryPanel*>(widget) == nullptr);
        }
    }

    void theSavedViewsAreTheStoredOnesAndGoWithAReset()
    {
        LibraryHarness harness;
        SavedViews stored;
        stored.views = {SavedView::make("Kept", "brands", ChartStyle::pie, {}, {}, {})};
        // Written before the library and the window are made, so that the window finds the view
        // already stored when it is built.
        SavedViewMemory(*harness.defaults()).save(stored);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QCOMPARE(window.savedViews().views(), stored);
        // The spy is set before the reset starts, or a signal sent at once would be missed.
        QSignalSpy finished(library.get(), &Library::resetFinished);
        library->reset();
        QVERIFY(waitForSignal(finished));
        // The same window is asked again: a reset has to empty the list it already holds, not just
        // the stored one.
        QVERIFY(window.savedViews().views().views.empty());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::MainWindowTest)
#include "MainWindowTest.moc"
