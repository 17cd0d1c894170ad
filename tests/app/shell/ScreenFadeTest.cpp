/*
 * Checks the fade between two screens at chosen moments: it starts as the old screen, ends as the
 * new one and mixes them in between, while keys and clicks already belong to the new screen.
 * Window builds the library and the main window, and its ready() has to succeed before
 * `statistics` is used. The tests then hold the animation clock, change the screen and move the
 * fade by hand with setCurrentTime(), taking pictures with drawn(). deliverQueued() lets pending
 * events run before a result that depends on them is read.
 */
#include <QApplication>
#include <QTest>

#include <algorithm>

#include "appearance/Palette.h"
#include "readers/FolderSource.h"
#include "settings/SettingsView.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "sources/SourcesView.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticsView.h"
#include "support/AppTest.h"
#include "support/FadeFrames.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "support/QueuedEvents.h"
#include "widgets/CrossFade.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

/// The window over a library of one small folder, whose statistics have been counted once.
struct Window {
    // The order of the members matters: the folder and the library need the harness, and the
    // window needs the library and the harness. They are destroyed in reverse, so the window goes
    // first.
    LibraryHarness harness;
    std::filesystem::path folder = harness.jpegFolder("Trip", 3);
    Coordinators library = harness.make();
    MainWindow window{
        *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image"};
    // Holds a default screen until ready() stores the one that the first scan opened.
    ContentView::Screen statistics;

    /// Shown and active, on the sources screen, with the folder scanned and its statistics counted.
    bool ready()
    {
        // Tile photos load on their own time; the pictures compared here are of the screens alone.
        library->tilePhotos().setEnabled(false, {}, library->sharedStore());
        if (!showWindow(window, MainWindow::defaultWindowSize)) {
            return false;
        }
        window.activateWindow();
        if (!waitForActive(&window)) {
            return false;
        }
        library->addFolderSource(folder);
        // Its statistics open by themselves after the first scan.
        if (!LibraryHarness::waitIdle(*library) || !waitFor([&] {
                // The view may not exist yet, its row may come later still, and it has to be on
                // show, so all three are awaited in this order.
                const StatisticsView* view = content().statisticsView();
                return view != nullptr && view->mainRow() != nullptr && view->isVisible();
            })) {
            return false;
        }
        // Keeps the screen as the window opened it, so that a test can return to it with
        // setScreen(), then goes back to the sources and waits for that fade to end.
        statistics = content().screen();
        return show({});
    }

    ContentView& content() { return window.content(); }

    /// Shows `screen` and lets its fades end.
    bool show(const ContentView::Screen& screen)
    {
        content().setScreen(screen);
        // Needs a running animation clock: with the clock held, the fade would not end and the
        // wait would fail.
        return waitFor([&] { return window.findChild<CrossFade*>() == nullptr; }) && deliverQueued();
    }

    /// The fade running over the screens.
    CrossFade* fade() const { return CrossFade::over(window.content().page(ScreenKind::sources)->parentWidget()); }
    // Grabs the content with whatever lies over it, so during a fade this is the mixed frame.
    QImage drawn() { return content().grab().toImage(); }
};

const ContentView::Screen sourcesScreen{};
const ContentView::Screen settingsScreen{ScreenKind::settings, std::nullopt};

QString nameOf(ScreenKind kind)
{
    switch (kind) {
    case ScreenKind::sources:
        return QStringLiteral("sources");
    case ScreenKind::statistics:
        return QStringLiteral("statistics");
    case ScreenKind::settings:
        return QStringLiteral("settings");
    }
    // Reached by a value outside the enum. With no default case, the compiler can point out a new
    // kind that is not handled.
    return {};
}

/// Whether the keyboard is with `page` or one of its controls.
bool hasKeys(const QWidget* page)
{
    const QWidget* focused = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so the page is compared separately. Having no
    // focused widget counts as no.
    return focused != nullptr && (focused == page || page->isAncestorOf(focused));
}

} // namespace

class ScreenFadeTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aNewScreenFadesInOverTheOldOne_data()
    {
        QTest::addColumn<ScreenKind>("from");
        QTest::addColumn<ScreenKind>("to");
        QTest::newRow("sources to settings") << ScreenKind::sources << ScreenKind::settings;
        QTest::newRow("settings to sources") << ScreenKind::settings << ScreenKind::sources;
        QTest::newRow("sources to statistics") << ScreenKind::sources << ScreenKind::statistics;
        QTest::newRow("statistics to sources") << ScreenKind::statistics << ScreenKind::sources;
    }

    void aNewScreenFadesInOverTheOldOne()
    {
        QFETCH(ScreenKind, from);
        QFETCH(ScreenKind, to);
        Window shown;
        QVERIFY(shown.ready());
        // Statistics need the stored screen; the other two are complete with their kind alone.
        const auto screen = [&](ScreenKind kind) {
            return kind == ScreenKind::statistics ? shown.statistics : ContentView::Screen{kind, std::nullopt};
        };
        QVERIFY(shown.show(screen(from)));
        // Taken after show() has let the fades end and before the clock is held, so it is the old
        // screen at rest.
        const QImage before = shown.drawn();

        const HeldAnimationClock clock;
        shown.content().setScreen(screen(to));
        QCOMPARE(shown.content().screen(), screen(to));
        CrossFade* fade = shown.fade();
        QVERIFY(fade != nullptr);
        // The new screen has the keys from the start; clicks pass the fade to it.
        QVERIFY(hasKeys(shown.content().page(to)));
        const QPoint middle = shown.content().rect().center();
        // childAt() passes over widgets that are transparent to the mouse, so a child of the new
        // page found under the fade shows where a click would land.
        QVERIFY(shown.content().childAt(middle) != fade);
        QVERIFY(shown.content().page(to)->isAncestorOf(shown.content().childAt(middle)));
        QVERIFY(deliverQueued());
        // At its start the fade has to look exactly like the old screen, though the new one is
        // already current.
        QCOMPARE(shown.drawn(), before);

        // Slow at both ends, over 0.2 s.
        fade->animation()->setCurrentTime(CrossFade::milliseconds / 4);
        QVERIFY(fade->progress() > 0 && fade->progress() < 0.2);
        fade->animation()->setCurrentTime(3 * CrossFade::milliseconds / 4);
        QVERIFY(fade->progress() > 0.8 && fade->progress() < 1);
        fade->animation()->setCurrentTime(CrossFade::milliseconds / 2);
        const QImage half = shown.drawn();
        // The measured progress goes into the mixing check below, so a small departure from 0.5
        // does not count as a wrong mix.
        const double progress = fade->progress();
        QVERIFY(qAbs(progress - 0.5) < 0.01);
        // Reaching the end finishes the fade, which is then removed; `fade` must not be used after
        // this.
        fade->animation()->setCurrentTime(CrossFade::milliseconds);
        CORVEL_TRY_VERIFY(shown.fade() == nullptr);
        const QImage after = shown.drawn();
        QVERIFY(saveScreen(half, QStringLiteral("shell"),
            QStringLiteral("fade-") + nameOf(from) + QStringLiteral("-to-") + nameOf(to)));

        // With two equal screens the mixing check would prove nothing, so they have to differ.
        QVERIFY(after != before);
        const FadeFrameCheck check = checkFadeFrame(before, half, after, Palette::background, progress);
        QCOMPARE(check.offTheMix, 0);
        QCOMPARE(check.bare, 0);
    }

    // Opened as a user opens it, with a click on a tile's "Open", the statistics screen answers its
    // keys from the fade's first frame: the arrows step the statistic, Escape leads back.
    void aScreenOpenedFromATileTakesKeysAsItFadesIn_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void aScreenOpenedFromATileTakesKeysAsItFadesIn()
    {
        QFETCH(int, key);
        Window shown;
        QVERIFY(shown.ready());
        const QList<TileButton*> buttons
            = shown.window.findChild<QWidget*>(QStringLiteral("tile.folder.1"))->findChildren<TileButton*>();
        const auto open = std::find_if(buttons.begin(), buttons.end(),
            [](const TileButton* button) { return button->title() == QStringLiteral("Open"); });
        QVERIFY(open != buttons.end());

        const HeldAnimationClock clock;
        QTest::mouseMove(*open, (*open)->rect().center());
        QTest::mouseClick(*open, Qt::LeftButton, {}, (*open)->rect().center());
        QCOMPARE(shown.content().screen(), shown.statistics);
        QVERIFY(deliverQueued());
        // Looks the fade up at each call, as Escape starts another one in its place.
        const auto atFirstFrame = [&] { return shown.fade() != nullptr && shown.fade()->progress() == 0; };
        QVERIFY(atFirstFrame());
        StatisticsModel& model = shown.content().statisticsView()->model();
        // Read before the key is sent, since afterwards it would be counted from the new
        // selection.
        const std::optional<Statistic> next = model.nextStatistic();
        QVERIFY(next.has_value());

        // Sent to the window and not to a widget, so the key has to find the focused control as a
        // real one does.
        QTest::keyClick(shown.window.windowHandle(), static_cast<Qt::Key>(key));
        QVERIFY(deliverQueued());
        if (key == Qt::Key_Right) {
            // The statistic changes, while the screen stays equal to the stored one and the fade
            // stays at its first frame.
            QCOMPARE(model.selected(), *next);
            QCOMPARE(shown.content().screen(), shown.statistics);
            QVERIFY(atFirstFrame());
        } else {
            // Back to the sources, fading from the frame on show.
            QCOMPARE(shown.content().screen(), sourcesScreen);
            QVERIFY(atFirstFrame());
        }
    }

    void aSecondSwitchMidFadeEndsOnTheLastScreen()
    {
        Window shown;
        QVERIFY(shown.ready());
        ContentView& content = shown.content();
        // This page outlives the changes of screen, so a reference to it can be kept. The settings
        // view is gone after the switch back, so it is asked for afresh.
        auto& sources = *content.findChild<SourcesView*>(QStringLiteral("sources"));
        const std::optional<int> selection = sources.selection();

        const HeldAnimationClock clock;
        content.setScreen(settingsScreen);
        QVERIFY(deliverQueued());
        // Keys reach the new screen while it fades in.
        QVERIFY(hasKeys(content.settingsView()));
        QWidget* first = QApplication::focusWidget();
        QTest::keyClick(shown.window.windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != first);
        QVERIFY(hasKeys(content.settingsView()));
        shown.fade()->animation()->setCurrentTime(CrossFade::milliseconds / 2);
        const QImage halfway = shown.drawn();

        content.setScreen(sourcesScreen);
        // The second switch has a fade of its own, so the pointer is fetched again before its time
        // is set.
        CrossFade* fade = shown.fade();
        QVERIFY(fade != nullptr);
        QCOMPARE(content.screen(), sourcesScreen);
        // The settings view may go through queued events, so they are delivered before it is
        // expected to be gone.
        QVERIFY(deliverQueued());
        QVERIFY(content.settingsView() == nullptr);
        // The second fade starts from what the first one drew.
        QCOMPARE(shown.drawn(), halfway);
        QVERIFY(hasKeys(&sources));
        QTest::keyClick(shown.window.windowHandle(), Qt::Key_Right);
        QVERIFY(sources.selection() != selection);
        fade->animation()->setCurrentTime(CrossFade::milliseconds / 2);
        QVERIFY(saveScreen(shown.drawn(), QStringLiteral("shell"), QStringLiteral("fade-switched-back-mid-fade")));
        fade->animation()->setCurrentTime(CrossFade::milliseconds);
        CORVEL_TRY_VERIFY(shown.fade() == nullptr);
        QCOMPARE(content.screen(), sourcesScreen);
        QVERIFY(sources.isVisible());
        // The settings page still exists after its view has gone, but it has to stay hidden.
        QVERIFY(!content.page(ScreenKind::settings)->isVisible());
        QVERIFY(hasKeys(&sources));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ScreenFadeTest)
#include "ScreenFadeTest.moc"
