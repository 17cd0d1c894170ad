/*
 * Drives the sources screen on its own, without the main window, against a real library in a
 * temporary harness. Screen stands in for the window and records what the view asks to open, while
 * the tests act through keys, clicks, accessibility actions and direct calls on the library, and
 * then read the tiles back. Folders that should be there from the start are saved in the defaults
 * before the library is made. Where scans run, the tests wait for the library to become idle
 * before they rely on results or end.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <vector>

#include "library/Bookmark.h"
#include "sources/AddTile.h"
#include "sources/NoticeBanner.h"
#include "sources/SourcesHeader.h"
#include "sources/SourcesView.h"
#include "sources/Tile.h"
#include "sources/TileEnvironment.h"
#include "sources/TileGrid.h"
#include "sources/TileInteraction.h"
#include "support/AppTest.h"
#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

/// A sources screen that records what it opens.
struct Screen {
    // The callbacks hold a pointer to this object, so a Screen has to stay where it was made.
    explicit Screen(const Coordinators& library)
        : view(
            *library, library.photos(), [this](SourceSelection selection) { opened.push_back(selection); },
            [this] { ++settingsOpened; })
    { }

    /// Shows the screen at the window's smallest size; whether it came on screen.
    bool shown()
    {
        view.resize(1240, 720);
        view.show();
        return waitForExposed(&view);
    }

    // These two are declared before the view, so they exist before it is built and outlive it; its
    // callbacks write to them.
    std::vector<SourceSelection> opened;
    int settingsOpened = 0;
    SourcesView view;
};

/// The tiles' identifiers in order, separated by spaces.
QString identifiers(const SourcesView& view)
{
    QStringList names;
    for (QWidget* tile : view.tiles()) {
        names << tile->objectName();
    }
    return names.join(QLatin1Char(' '));
}

// Sends the key straight to the widget, one full press and release each time.
void press(QWidget& widget, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(&widget, key);
    }
}

// A notice without an action, with a title made from its id so that banners can be told apart.
Notice notice(const char* id)
{
    return {QString::fromLatin1(id), QStringLiteral("Title ") + QString::fromLatin1(id), QStringLiteral("Message"),
        std::nullopt};
}

/// Folders of these names under the harness's photos, saved as the user's folder sources.
void saveFolders(LibraryHarness& harness, const std::vector<std::string>& names)
{
    // The list is gathered first and stored in one go, as each set() replaces the value under that
    // key. Call this before harness.make(), so that the library starts with the folders.
    std::vector<Defaults::Data> bookmarks;
    for (const std::string& name : names) {
        const auto folder = harness.photos() / name;
        std::filesystem::create_directories(folder);
        bookmarks.push_back(Bookmark::make(folder));
    }
    harness.defaults()->set("folder.bookmarks", bookmarks);
}

/// "Folder 0" to "Folder count - 1".
std::vector<std::string> numberedFolders(int count)
{
    // Names count from 0 while tile identifiers count from 1: "Folder 0" belongs to
    // "tile.folder.1".
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("Folder " + std::to_string(i));
    }
    return names;
}

} // namespace

class SourcesViewTest : public QObject {
    Q_OBJECT

private slots:
    void aFreshLibraryShowsItsTilesAndTheKeysWalkThem()
    {
        LibraryHarness harness;
        auto library = harness.make();
        Screen screen(library);
        SourcesView& view = screen.view;
        QVERIFY(screen.shown());
        QCOMPARE(identifiers(view), QStringLiteral("tile.lightroom tile.applePhotos tile.addFolder tile.trySample"));
        QVERIFY(view.hasFocus());
        QCOMPARE(view.selection(), std::optional<int>());

        // Without a selection Return has nothing to act on, and it doesn't select anything either.
        press(view, Qt::Key_Return);
        QCOMPARE(view.selection(), std::optional<int>());
        press(view, Qt::Key_Right);
        QCOMPARE(view.selection(), std::optional<int>(0));
        // The first Right selected index 0. Five more would lead to 5, but there are four tiles,
        // so the selection stops at 3 and doesn't wrap round.
        press(view, Qt::Key_Right, 5);
        QCOMPARE(view.selection(), std::optional<int>(3));
        QVERIFY(TileInteraction::of(view.tile(3))->isSelected());
        QVERIFY(!TileInteraction::of(view.tile(0))->isSelected());

        // Return on "Try the sample library" starts it once; the sample tile takes its place.
        press(view, Qt::Key_Return);
        // Either state will do, since the sample may already have its record when this line runs.
        // The tiles are compared without a wait: the swap has to be visible as soon as the key
        // press returns.
        QVERIFY(library->sample().phase.isScanning() || library->sample().record);
        QCOMPARE(identifiers(view), QStringLiteral("tile.lightroom tile.applePhotos tile.sample tile.addFolder"));
        QVERIFY(LibraryHarness::waitIdle(*library));

        view.header().settingsButton().click();
        QCOMPARE(screen.settingsOpened, 1);
        QCOMPARE(view.header().settingsButton().objectName(), QStringLiteral("settings"));
    }

    void returnOpensTheSelectedTileOnly()
    {
        LibraryHarness harness;
        auto library = harness.make();
        for (const char* name : {"Trips", "Family"}) {
            // Each folder is scanned to its end before the next is added. Both then have records,
            // and with two scanned sources the "tile.all" tile appears in front.
            library->addFolderSource(harness.jpegFolder(name, 2));
            QVERIFY(LibraryHarness::waitIdle(*library));
        }
        Screen screen(library);
        SourcesView& view = screen.view;
        QVERIFY(screen.shown());
        QCOMPARE(identifiers(view),
            QStringLiteral("tile.all tile.lightroom tile.applePhotos tile.folder.1 tile.folder.2 tile.addFolder"));

        // With nothing selected, Down picks the first tile, here "tile.all", and opening it passes
        // an empty selection that names no single source.
        press(view, Qt::Key_Down);
        press(view, Qt::Key_Return);
        QCOMPARE(screen.opened.size(), std::size_t{1});
        QCOMPARE(screen.opened[0], SourceSelection());

        // Four steps from index 0 lead to index 4, "tile.folder.2", which is folders()[1].
        press(view, Qt::Key_Right, 4);
        press(view, Qt::Key_Return);
        QCOMPARE(screen.opened.size(), std::size_t{2});
        QCOMPARE(screen.opened[1], SourceSelection(SourceRecordId{library->folders()[1].record->id}));
    }

    void anAddTileRunsItsActionOncePerActivation()
    {
        TileEnvironment environment;
        int added = 0;
        AddFolderTile tile(environment, [&] { ++added; });
        tile.resize(240, 300);
        tile.show();
        QVERIFY(waitForExposed(&tile));

        QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(120, 150));
        QCOMPARE(added, 1);

        // The second way in, used by the keyboard: activating the environment runs the action of
        // the selected tile, so the tile has to be selected first.
        tile.interaction().setSelected(true);
        environment.activate();
        QCOMPARE(added, 2);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tile);
        QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
        // The third way in is the press action of assistive technology. After each of the three
        // the counter is exactly one higher, so none of them runs the action twice.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(added, 3);
    }

    void noticesShowTheTwoNewestAndTheirActions()
    {
        LibraryHarness harness;
        auto library = harness.make();
        const auto folder = harness.jpegFolder("Trips", 1);
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        Screen screen(library);
        SourcesView& view = screen.view;
        for (const char* id : {"oldest", "middle", "newest"}) {
            library->post(notice(id));
        }
        // Three notices are posted and two shown, the newest on top.
        QCOMPARE(view.banners().size(), 2);
        QCOMPARE(view.banners().at(0)->notice().id, QStringLiteral("newest"));
        QCOMPARE(view.banners().at(1)->notice().id, QStringLiteral("middle"));

        view.banners().at(0)->dismissButton().click();
        // The oldest notice was kept back, not dropped, and moves up when a banner is dismissed.
        QCOMPARE(view.banners().size(), 2);
        QCOMPARE(view.banners().at(1)->notice().id, QStringLiteral("oldest"));

        Notice scanAgain = notice("read-failed");
        scanAgain.action = Notice::ScanAgain{library->folders()[0].id};
        library->post(scanAgain);
        QVERIFY(view.banners().at(0)->actionButton() != nullptr);
        view.banners().at(0)->actionButton()->click();
        QVERIFY(library->folders()[0].phase.isScanning());
        // After the dismissal two notices were left and the new one made three. Running its action
        // takes one away again, and the scan it asked for has already started.
        QCOMPARE(library->notices().size(), std::size_t{2});
        QVERIFY(LibraryHarness::waitIdle(*library));
    }

    void sixtyFoldersAtTheMinimumSizeFitAndEveryTileIsReachable()
    {
        LibraryHarness harness;
        saveFolders(harness, numberedFolders(60));
        auto library = harness.make();
        Screen screen(library);
        SourcesView& view = screen.view;
        QVERIFY(screen.shown());
        // Two library tiles, 60 folders, "Add folder" and "Try the sample library" make 64; no
        // folder has been scanned, so there is no "tile.all". The folders start at index 2, which
        // puts the sixtieth at 2 + 59 = 61.
        QCOMPARE(view.tileCount(), 64);
        QCOMPARE(view.tile(61)->objectName(), QStringLiteral("tile.folder.60"));

        QScrollArea* scroll = view.scrollArea();
        const int visibleWidth = scroll->viewport()->width();
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        for (QWidget* tile : view.tiles()) {
            // QRect::right() is the last column inside the tile, so it must stay below the
            // viewport's width for the tile to clear the scroll bar.
            QVERIFY(tile->geometry().right() < visibleWidth);
            QVERIFY(tile->width() >= 220);
        }
        QCOMPARE(view.columns(), gridColumns(scroll->widget()->width(), 220, 16).count);

        // The first press selects index 0 and the other 63 lead to index 63, so 64 is just enough
        // for the last tile.
        press(view, Qt::Key_Right, 64);
        QCOMPARE(view.selection(), std::optional<int>(63));
        CORVEL_TRY_VERIFY(scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->maximum());

        // Up stays in its column and stops in the top row, so surplus presses do no harm. With 5
        // columns, for example, 63 is 12 rows down in column 63 % 5 = 3, and the selection ends at
        // index 3.
        press(view, Qt::Key_Up, 20);
        QCOMPARE(view.selection(), std::optional<int>(63 % view.columns()));
        CORVEL_TRY_COMPARE(scroll->verticalScrollBar()->value(), 0);
        int steps = 0;
        // The limit on steps ends the loop if the selection gets stuck; the comparison after it
        // then fails instead of the test hanging.
        while (view.selection() != 63 && steps < 64) {
            press(view, Qt::Key_Down);
            ++steps;
        }
        QCOMPARE(view.selection(), std::optional<int>(63));
        CORVEL_TRY_VERIFY(view.tile(63)->visibleRegion().boundingRect().height() == view.tile(63)->height());
    }

    void aFolderHandedOverBelowTheFoldIsScrolledIntoSight()
    {
        LibraryHarness harness;
        saveFolders(harness, numberedFolders(24));
        auto library = harness.make();
        Screen screen(library);
        SourcesView& view = screen.view;
        QVERIFY(screen.shown());
        QScrollBar* bar = view.scrollArea()->verticalScrollBar();
        // Makes sure that the grid is far taller than the screen. Otherwise the new tile could be
        // in sight from the start and the test would show nothing about scrolling.
        QVERIFY(view.scrollArea()->widget()->height() > 2 * view.height());
        QCOMPARE(bar->value(), 0);
        const std::vector<QWidget*> before = view.tiles();

        const auto handedOver = harness.photos() / "Handed over";
        std::filesystem::create_directories(handedOver);
        library->openItem(handedOver);
        QWidget* added = nullptr;
        for (QWidget* tile : view.tiles()) {
            // Finds the new tile as the one whose widget wasn't there before. This relies on the
            // view keeping the widgets of the tiles it already had.
            if (std::find(before.begin(), before.end(), tile) == before.end()) {
                added = tile;
            }
        }
        QVERIFY(added != nullptr);
        // Compares width and height, so the tile has to be fully in sight and not just touched by
        // the scrolling.
        CORVEL_TRY_VERIFY(added->visibleRegion().boundingRect().size() == added->size());
        QVERIFY(bar->value() > 0);
        // Bringing the tile into view leaves the selection alone, so a following Return wouldn't
        // open it.
        QVERIFY(!view.selection().has_value());
        QVERIFY(test::saveScreen(view, QStringLiteral("sources"), QStringLiteral("handed-over-folder")));
    }

    void folderTilesRunTheirFaceAndKeepNamesPlain()
    {
        LibraryHarness harness;
        const std::string longName(200, 'x');
        // Three awkward names: one that looks like markup, one far too long for a tile, and one
        // written from right to left.
        saveFolders(harness, {"<b>Trips &amp; more", longName, "رحلات الصيف"});
        auto library = harness.make();
        Screen screen(library);
        SourcesView& view = screen.view;
        QVERIFY(screen.shown());

        // Folder tiles start at index 2, after Lightroom and Apple Photos, in the order in which
        // they were saved.
        auto* html = qobject_cast<Tile*>(view.tile(2));
        auto* long_ = qobject_cast<Tile*>(view.tile(3));
        auto* rtl = qobject_cast<Tile*>(view.tile(4));
        QVERIFY(html != nullptr && long_ != nullptr && rtl != nullptr);
        QCOMPARE(html->content().name, QStringLiteral("<b>Trips &amp; more"));
        QCOMPARE(rtl->content().name, QString::fromUtf8("رحلات الصيف"));
        QCOMPARE(long_->content().number, QStringLiteral("04"));
        // The name line is shortened to fit and holds an ellipsis, U+2026, in place of what was
        // cut.
        QVERIFY(long_->nameLine().text.size() < 200);
        QVERIFY(long_->nameLine().text.contains(QChar(0x2026)));
        QCOMPARE(html->content().status, QStringLiteral("Folder · not scanned yet"));

        // "Remove" removes that folder and the others move up; the body of a folder not scanned yet
        // starts its scan.
        QAbstractButton* remove = long_->removeButton();
        QVERIFY(remove != nullptr);
        remove->click();
        // Two library tiles, three folders and two tiles at the end made 7, so 6 are left. The
        // third folder moves to index 3 and takes over the identifier "tile.folder.2" and the
        // number 04 along with the place.
        CORVEL_TRY_COMPARE(view.tileCount(), 6);
        QCOMPARE(view.tile(3)->objectName(), QStringLiteral("tile.folder.2"));
        QCOMPARE(qobject_cast<Tile*>(view.tile(3))->content().number, QStringLiteral("04"));
        QCOMPARE(qobject_cast<Tile*>(view.tile(3))->content().name, QString::fromUtf8("رحلات الصيف"));
        QTest::mouseClick(html, Qt::LeftButton, {}, QPoint(html->width() / 2, 120));
        QVERIFY(library->folders()[0].phase.isScanning());
        QVERIFY(LibraryHarness::waitIdle(*library));
    }

    void theSampleTileGoesWithItsOwnRemoveButton()
    {
        LibraryHarness harness;
        auto library = harness.make();
        library->addSample();
        QVERIFY(LibraryHarness::waitIdle(*library));
        Screen screen(library);
        SourcesView& view = screen.view;
        auto* sample = view.findChild<Tile*>(QStringLiteral("tile.sample"));
        QVERIFY(sample != nullptr && sample->removeButton() != nullptr);
        QCOMPARE(sample->content().number, QStringLiteral("03"));
        // A QPointer becomes null when its widget is destroyed, so the end of this test can check
        // that the tile is really deleted and not merely hidden.
        QPointer<Tile> watched(sample);
        sample->removeButton()->click();
        CORVEL_TRY_VERIFY(!library->sample().record);
        QCOMPARE(identifiers(view), QStringLiteral("tile.lightroom tile.applePhotos tile.addFolder tile.trySample"));
        // Waited for separately, as the tile may leave the order before its widget is destroyed.
        CORVEL_TRY_VERIFY(watched.isNull());
    }

    void theApplePhotosTileFollowsItsLibrary()
    {
        LibraryHarness harness;
        // The two counts, 3 and 2, add up to the 5 photos in the status below.
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 3, 2);
        auto library = harness.make();
        Screen screen(library);
        auto* tile = screen.view.findChild<Tile*>(QStringLiteral("tile.applePhotos"));
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->content().number, QStringLiteral("02"));
        QCOMPARE(tile->content().status, QStringLiteral("Not connected · pick your Photos library"));

        library->pickPhotosLibrary(package->package());
        // The tile has to change within the call itself; there is no wait between picking the
        // library and this check.
        QCOMPARE(tile->content().status, QStringLiteral("Opening the Photos library…"));
        QVERIFY(tile->content().progress.has_value());
        // The record alone isn't enough to wait for. The status also counts photos with camera
        // details, and that number is settled only when the scan, the iCloud details and the
        // header pass have all come to an end.
        QVERIFY(waitFor([&] {
            return library->applePhotos().record && !library->isScanning() && !library.photos().readingICloudDetails()
                   && library.photos().headerPass().status != HeaderPass::Status::running;
        }));
        QCOMPARE(tile->content().status, QStringLiteral("5 photos · 5 with camera details"));
        QVERIFY(tile->content().filled);
        const QList<TileButton*> buttons = tile->findChildren<TileButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(1)->title(), QStringLiteral("Open"));
        buttons.at(1)->click();
        QCOMPARE(screen.opened.size(), std::size_t{1});
        QCOMPARE(screen.opened[0], SourceSelection(SourceRecordId{library->applePhotos().record->id}));
    }

    void aShrinkingTileCountPullsTheSelectionBack()
    {
        LibraryHarness harness;
        const auto folder = harness.photos() / "Only";
        std::filesystem::create_directories(folder);
        // Two library tiles, this folder and two tiles at the end give the 5 expected below.
        harness.defaults()->set("folder.bookmarks", std::vector<Defaults::Data>{Bookmark::make(folder)});
        auto library = harness.make();
        Screen screen(library);
        SourcesView& view = screen.view;
        QCOMPARE(view.tileCount(), 5);
        // Index 4 is the last tile. Removing the folder leaves indexes 0 to 3, so the selection
        // must move to 3 and not point past the end.
        view.setSelection(4);
        library->removeFolder(library->folders()[0].id);
        CORVEL_TRY_COMPARE(view.tileCount(), 4);
        QCOMPARE(view.selection(), std::optional<int>(3));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SourcesViewTest)
#include "SourcesViewTest.moc"
