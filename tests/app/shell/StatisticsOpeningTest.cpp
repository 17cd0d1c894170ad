/*
 * Drives the whole main window over a library on temporary folders and checks when it moves
 * between the sources and the statistics, and which menu actions are enabled on the way. The
 * harness supplies the JPEG folders and the library, a MainWindow is built on them, and its
 * ContentView tells which screen is up. Menu actions are found by object name and serve both as
 * input and as a sign of the window's state. Scans and screen changes finish in their own time, so
 * a test first waits for an idle library and then for the screen or action it needs.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include "readers/FolderSource.h"
#include "saved/SaveViewSheet.h"
#include "share/ShareImageSheet.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "statistics/MainRow.h"
#include "statistics/SavedPicker.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/StatisticsModels.h"
#include "support/AppTest.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "support/QueuedEvents.h"
#include "widgets/CrossFade.h"
#include "widgets/TextLine.h"

namespace corvel {

using namespace test;

namespace {

bool enabled(const MainWindow& window, const char* name)
{
    // An action that is not found counts as not enabled, so a check that an item is disabled also
    // holds for a name that matches nothing.
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    return action != nullptr && action->isEnabled();
}

void trigger(const MainWindow& window, const char* name)
{
    // The name has to match an existing action, since trigger is called straight on what findChild
    // returns.
    window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
}

// The items that have to be disabled once the window is back at the sources.
const char* const menuItems[] = {"statistics.menu.back", "statistics.menu.rescan", "statistics.menu.resetRange"};

} // namespace

class StatisticsOpeningTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aFirstScanOpensTheFoldersStatisticsWithTheStoredCounts()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 3);
        auto library = harness.make();
        // Built after the library it refers to, so the window is destroyed first.
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        QVERIFY(waitForExposed(&window));
        ContentView& content = window.content();
        QCOMPARE(content.screen().kind, ScreenKind::sources);
        QVERIFY(!enabled(window, "statistics.menu.back"));

        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(waitFor([&] { return content.screen().kind == ScreenKind::statistics; }));
        const std::int64_t recordId = library->source(FolderSource::locationOf(folder))->record->id;
        QCOMPARE(content.screen().selection, SourceSelection(SourceRecordId{recordId}));
        QVERIFY(content.page(ScreenKind::statistics)->isVisible());
        // The count is read from the store as well as from the screen below, so the three files,
        // the stored items and "3 photos" have to agree.
        QCOMPARE(harness.store()->itemCount(recordId, MediaKind::photo), 3);
        StatisticsView* view = content.statisticsView();
        QVERIFY(view != nullptr);
        // The view may be there before its main row, and the row is dereferenced below, so it is
        // waited for.
        QVERIFY(waitFor([&] { return view->mainRow() != nullptr; }));
        auto text = [&](const char* name) { return view->findChild<TextLine*>(QString::fromLatin1(name))->text(); };
        QCOMPARE(text("statistics.source"), QStringLiteral("Trip"));
        QCOMPARE(text("statistics.photoCount"), QStringLiteral("3 photos"));
        QCOMPARE(view->mainRow()->statistic().id, std::string("brands"));
        QVERIFY(enabled(window, "statistics.menu.back"));
        QVERIFY(enabled(window, "statistics.menu.rescan"));

        // The picture is taken once the fade between the screens is gone, or it could show both
        // screens mixed.
        QVERIFY(waitFor([&] { return window.findChild<CrossFade*>() == nullptr; }));
        QVERIFY(test::saveScreen(window, QStringLiteral("shell"), QStringLiteral("statistics-screen")));

        // A chooser the coordinator opens is one of the window's modal windows.
        library->chooseLightroomLibrary();
        QVERIFY(content.isModalShowing());
        QVERIFY(!enabled(window, "statistics.menu.back"));
        QWidget* chooser = window.findChild<QWidget*>(QStringLiteral("panel.lightroom"));
        QVERIFY(chooser != nullptr && chooser->isVisible() && chooser->isModal());
        // There is no wait after this: the modal state and the menu must have followed by the time
        // close returns.
        chooser->close();
        QVERIFY(!content.isModalShowing());
        QVERIFY(enabled(window, "statistics.menu.back"));

        window.findChild<QAction*>(QStringLiteral("statistics.menu.back"))->trigger();
        QVERIFY(waitFor([&] { return content.screen().kind == ScreenKind::sources; }));
        for (const char* name : menuItems) {
            QVERIFY2(!enabled(window, name), name);
        }
        // Going back takes the statistics off the screen but keeps their model, so opening the
        // same source again can reuse it.
        QVERIFY(content.statistics().isCached(SourceRecordId{recordId}));
    }

    void aSourceStoredBeforeTheStartIsPreparedAndOpensUnderItsName()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 3);
        {
            // This library scans the folder and is destroyed at the end of the block. The second
            // one comes from the same harness and is given no folder, so it can know the source
            // only from what was stored.
            auto first = harness.make();
            first->addFolderSource(folder);
            QVERIFY(LibraryHarness::waitIdle(*first));
        }
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        QVERIFY(waitForExposed(&window));
        ContentView& content = window.content();
        const auto record = [&] { return library->source(FolderSource::locationOf(folder))->record; };
        // The record is an optional that may still be empty just after the start, so the lambda
        // asks the library afresh on each try and the id is read once there is one.
        QVERIFY(waitFor([&] { return record().has_value(); }));
        const SourceSelection selection(SourceRecordId{record()->id});
        // Nothing has opened these statistics yet, so finding them cached shows that they were
        // prepared ahead of the first visit.
        QVERIFY(waitFor([&] { return content.statistics().isCached(selection); }));

        content.setScreen({ScreenKind::statistics, selection});
        StatisticsView* view = content.statisticsView();
        QVERIFY(view != nullptr);
        auto text = [&](const char* name) { return view->findChild<TextLine*>(QString::fromLatin1(name))->text(); };
        // The texts are read straight after setScreen, without a wait, so the prepared model must
        // already hold the name and the count.
        QCOMPARE(text("statistics.source"), QStringLiteral("Trip"));
        QCOMPARE(text("statistics.photoCount"), QStringLiteral("3 photos"));
    }

    void backToSourcesAnswersItsKeyAndAltLeft_data()
    {
        // Key and modifier travel as plain ints and are cast back to Qt's types when the key is
        // pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifier");
        QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << int(Qt::ControlModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
    }

    void backToSourcesAnswersItsKeyAndAltLeft()
    {
        QFETCH(int, key);
        QFETCH(int, modifier);
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        // The folder is scanned before the window exists, so no first scan ends under the window
        // and the test opens the statistics itself with setScreen.
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(window, MainWindow::defaultWindowSize));
        // QApplication::focusWidget is null without an active window, and window shortcuts need
        // one too, so the window has to be active before the key is sent.
        window.activateWindow();
        QVERIFY(waitForActive(&window));
        ContentView& content = window.content();
        const SourceSelection selection(SourceRecordId{library->source(FolderSource::locationOf(folder))->record->id});
        QVERIFY(waitFor([&] { return content.statistics().isCached(selection); }));
        content.setScreen({ScreenKind::statistics, selection});
        // Both the view and its focus are waited for, because the key below goes to whichever
        // widget has the focus.
        CORVEL_TRY_VERIFY(content.statisticsView() != nullptr && content.statisticsView()->hasFocus());

        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifier));
        CORVEL_TRY_COMPARE(content.screen().kind, ScreenKind::sources);
    }

    void theRescanIsOfferedOnlyWhileNothingScans()
    {
        LibraryHarness harness;
        const std::filesystem::path trip = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        library->addFolderSource(trip);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(waitFor([&] { return window.content().screen().kind == ScreenKind::statistics; }));
        QVERIFY(enabled(window, "statistics.menu.rescan"));

        // A scan of another source withdraws it until that scan has ended.
        library->addFolderSource(harness.jpegFolder("Other", 2));
        // Checked without a wait, so the scan must have begun by the time addFolderSource returns.
        QVERIFY(library->isScanning());
        QVERIFY(!enabled(window, "statistics.menu.rescan"));
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(waitFor([&] { return enabled(window, "statistics.menu.rescan"); }));
        // The end of the first scan of "Other" must not pull the window away from "Trip", which
        // was already on show.
        QCOMPARE(window.content().screen().selection,
            SourceSelection(SourceRecordId{library->source(FolderSource::locationOf(trip))->record->id}));

        // The rescan scans the source on show, and is itself withdrawn while it runs.
        window.findChild<QAction*>(QStringLiteral("statistics.menu.rescan"))->trigger();
        // The phase of "Trip" itself is checked, since the library's isScanning would also be true
        // if the rescan had picked "Other".
        QVERIFY(library->source(FolderSource::locationOf(trip))->phase.isScanning());
        QVERIFY(!enabled(window, "statistics.menu.rescan"));
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(waitFor([&] { return enabled(window, "statistics.menu.rescan"); }));
    }

    void aFirstScanEndingUnderAChooserLeavesTheSourcesOnShow()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        // addFolder puts up a chooser, while addFolderSource below takes a path directly. That
        // lets a scan start and end with the chooser still open.
        library->addFolder();
        QVERIFY(window.content().isModalShowing());

        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // The end of the first scan has been told, and what it queued has been handled.
        QVERIFY(library->completedFirstScan().has_value());
        QVERIFY(test::deliverQueued());
        // Waiting for the sources would succeed at once, as they are on show from the start. The
        // queued events are therefore delivered first and the screen is compared once afterwards.
        QCOMPARE(window.content().screen().kind, ScreenKind::sources);
        QVERIFY(!enabled(window, "statistics.menu.back"));
    }

    void theMenusSheetsWithdrawTheMenuWhileUpAndSaveIntoTheWindowsViews()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // The wait is for the action itself, so the test goes on when saving is really on offer
        // and not merely when the screen has changed.
        QVERIFY(waitFor([&] { return enabled(window, "statistics.menu.saveView"); }));
        QVERIFY(enabled(window, "statistics.menu.shareImage"));

        trigger(window, "statistics.menu.shareImage");
        QVERIFY(window.content().isModalShowing());
        // Each sheet is fetched after its own trigger, because the view's sheets hand out the one
        // that is up.
        ShareImageSheet* share = window.content().statisticsView()->sheets().shareSheet();
        QVERIFY(share != nullptr && share->isVisible());
        QVERIFY(!enabled(window, "statistics.menu.saveView"));
        QVERIFY(!enabled(window, "statistics.menu.back"));
        // The sheet may take a moment to close, so the end of the modal state is polled before the
        // menu is checked again.
        QTest::keyClick(share, Qt::Key_Escape);
        CORVEL_TRY_VERIFY(!window.content().isModalShowing());
        QVERIFY(enabled(window, "statistics.menu.back"));

        trigger(window, "statistics.menu.saveView");
        SaveViewSheet* save = window.content().statisticsView()->sheets().saveSheet();
        QVERIFY(save != nullptr && save->isVisible());
        QVERIFY(!enabled(window, "statistics.menu.shareImage"));
        // Nothing is typed first, so Return saves the view with what the sheet already holds.
        QTest::keyClick(save, Qt::Key_Return);
        CORVEL_TRY_VERIFY(!window.content().isModalShowing());
        // The list asked here belongs to the window, while the sheet was opened by the statistics
        // view, so the save has to reach the window's own views.
        QCOMPARE(window.savedViews().views().views.size(), std::size_t(1));
        QVERIFY(enabled(window, "statistics.menu.savedViews"));
        const SavedPicker& picker = window.content().statisticsView()->savedPicker();
        QCOMPARE(picker.label(), QStringLiteral("Saved · 1"));
        // The strip makes room for the count and the arrow once it lays out again.
        CORVEL_TRY_VERIFY(picker.width() >= picker.sizeHint().width());
        QVERIFY(test::saveScreen(window, QStringLiteral("saved"), QStringLiteral("screen-with-a-saved-view")));

        trigger(window, "statistics.menu.copyShareImage");
        // Copying works without a sheet, unlike sharing, so no modal window may be up after the
        // trigger.
        QVERIFY(!window.content().isModalShowing());
        QImage copied;
        // Loading fails both when the clipboard holds no PNG and when its bytes cannot be decoded,
        // so this one check covers the two cases.
        QVERIFY(
            copied.loadFromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG"));
        // The expected size is a fixed 2400 by 1800, not one worked out from the window.
        QCOMPARE(copied.size(), QSize(2400, 1800));
    }

    // A source's statistics are kept while the window lives: a screen left with a date band handle
    // focused, in the active window or not, leaves the next screen of them their arrow keys.
    void aScreenLeftWithAHandleFocusedLeavesTheNextOneItsArrows_data()
    {
        QTest::addColumn<bool>("windowActive");
        QTest::newRow("left in the active window") << true;
        QTest::newRow("left while another window is active") << false;
    }

    void aScreenLeftWithAHandleFocusedLeavesTheNextOneItsArrows()
    {
        QFETCH(bool, windowActive);
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        QVERIFY(test::showWindow(window, MainWindow::defaultWindowSize));
        window.activateWindow();
        QVERIFY(waitForActive(&window));
        ContentView& content = window.content();
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // The view is asked for afresh on each try because it is null until the statistics open.
        // It must also have the focus, as that is where the Tab below starts from.
        QVERIFY(waitFor([&] {
            const StatisticsView* view = content.statisticsView();
            return view != nullptr && view->mainRow() != nullptr && view->hasFocus();
        }));
        // This reference is used after the screen has been left, which works because the model
        // outlives the view that shows it.
        StatisticsModel& model = content.statisticsView()->model();
        // A copy, so that the same screen can be set again after the content has moved on.
        const ContentView::Screen statistics = content.screen();
        // The key goes to the window and not to a chosen widget, so Qt's own focus decides who
        // gets it. One Tab from the view lands on a handle.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QVERIFY(model.handleFocused());
        // Declared outside the branch so that it stays open until it is hidden below. In the row
        // that does not use it, it is never shown and hiding it changes nothing.
        QWidget other;
        if (!windowActive) {
            QVERIFY(test::showWindow(other, QSize(200, 200)));
            other.activateWindow();
            QVERIFY(waitForActive(&other));
            // Losing the active window does not by itself release the handle; the model still
            // counts it as focused.
            QVERIFY(model.handleFocused());
        }

        content.setScreen({});
        // Leaving the screen has to release the handle at once, in both rows. With another window
        // active, the view has no keyboard focus left to lose, so a focus change alone could not
        // be relied on.
        QVERIFY(!model.handleFocused());
        other.hide();
        window.activateWindow();
        QVERIFY(waitForActive(&window));
        content.setScreen(statistics);
        // The same model object must be on show again, otherwise a new one without a focused
        // handle would pass the rest of the test.
        QCOMPARE(content.statistics().shown(), &model);
        CORVEL_TRY_VERIFY(content.statisticsView()->hasFocus());
        // A copy of the selection, to compare with after the key. A handle that still held the
        // focus would take the arrow, and the selection would stay as it was.
        const Statistic before = model.selected();
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        QVERIFY(model.selected() != before);
    }

    void removingTheShownFolderReturnsToTheSources()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(waitFor([&] { return window.content().screen().kind == ScreenKind::statistics; }));

        library->removeFolder(FolderSource::locationOf(folder));
        // The library is waited for, but the window is not: once the folder is gone from the list,
        // the screen must already be back at the sources, with the view gone and the menu item
        // disabled.
        QVERIFY(waitFor([&] { return library->folders().empty(); }));
        QCOMPARE(window.content().screen().kind, ScreenKind::sources);
        QVERIFY(!window.content().statisticsView());
        QVERIFY(!enabled(window, "statistics.menu.back"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsOpeningTest)
#include "StatisticsOpeningTest.moc"
