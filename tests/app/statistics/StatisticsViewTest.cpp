/*
 * Puts a StatisticsView over a fixture's store and checks it from the outside, by its widgets, by
 * the keys it takes and by the pixels of its pictures. Changes go in through the model, clicks or
 * key events. A view starts with a "Counting…" text and gets a main row once the count has come
 * in, so tests that need the row poll and drain the fixture first. Most tests share the Screen
 * struct; those that need other photos or a list drawn open build their own view.
 */
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>

#include "appearance/Palette.h"
#include "appearance/ScrollIndicator.h"
#include "saved/SavedList.h"
#include "saved/SavedRowButton.h"
#include "saved/SavedRows.h"
#include "shell/MainWindow.h"
#include "statistics/DrawnSavedList.h"
#include "statistics/ListHeadline.h"
#include "statistics/ListRows.h"
#include "statistics/MainRow.h"
#include "statistics/SavedPicker.h"
#include "statistics/StatisticList.h"
#include "statistics/StatisticStrip.h"
#include "statistics/StatisticsHeader.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/FadeFrames.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"
#include "widgets/CrossFade.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

/// The sample library's statistics screen, with its way back counted.
struct Screen {
    // Each member is made from those above it: the model from the store and the sample's id, the
    // view from the model. The view is destroyed first. The way back adds to backs through this,
    // so a Screen has to stay where it was made.
    StatisticsFixture fixture;
    std::int64_t sample = fixture.addSample();
    // The 2000 is handed in and not counted, so the header can show it before any count has
    // arrived.
    StatisticsModel model{*fixture.store, SourceSelection(SourceRecordId{sample}), QStringLiteral("Sample"), true, 2000,
        fixture.defaults, fixture.environment()};
    int backs = 0;
    StatisticsView view{model, {[this] { ++backs; }, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing()};

    Screen()
    {
        // The constructor starts the count but does not wait for it, so a new Screen still shows
        // "Counting…".
        model.load();
        view.resize(1280, 820);
        view.show();
    }
    // Runs before the members are destroyed, so the fixture is drained while the model and the
    // view still exist.
    ~Screen() { fixture.drain(); }

    // One step of a wait, meant to be called again until it is true. Because it compares the
    // statistic, it also serves after a change of selection, when the old row may still be up.
    bool counted()
    {
        fixture.drain();
        return view.mainRow() != nullptr && view.mainRow()->statistic() == model.selected();
    }

    /// Sends `key` to the screen; whether the screen took it.
    bool press(Qt::Key key)
    {
        // The event goes straight to the view, whichever widget has the focus. A key event starts
        // out accepted, and QWidget's own handler ignores it, so true means that the view handled
        // the key.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }
};

/// `area` of `from` in the coordinates of `to`.
QRect mapped(const QWidget& from, const QRect& area, const QWidget& to)
{
    // `to` must be an ancestor of `from`, as mapTo requires.
    return area.translated(from.mapTo(&to, QPoint(0, 0)));
}

/// The grey level of a pixel of the dark screen.
int level(const QImage& image, int x, int y)
{
    // From 0 for black to 255 for white, so a shadow gives a lower number than the bare ground.
    return qGray(image.pixel(x, y));
}

} // namespace

class StatisticsViewTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theHeaderNamesTheSourceAndItsPhotos()
    {
        // The noun stays plural for 1, and the grouping comma is there whatever the locale.
        QCOMPARE(StatisticsHeader::photoCountText(1, false), QStringLiteral("1 photos"));
        QCOMPARE(StatisticsHeader::photoCountText(1234, true), QStringLiteral("1,234 photos so far"));
        Screen screen;
        auto* name = screen.view.findChild<TextLine*>(QStringLiteral("statistics.source"));
        QCOMPARE(name->text(), QStringLiteral("Sample"));
        auto* note = screen.view.findChild<TextLine*>(QStringLiteral("statistics.sampleNote"));
        QVERIFY(note != nullptr && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Sample data, not your photos"));
        QCOMPARE(note->color(), AccentColors{}.color());
        // Still before the count is in: this is the number given to the model. Marking the model
        // as partial adds "so far" at once, without a new count.
        QCOMPARE(screen.view.findChild<TextLine*>(QStringLiteral("statistics.photoCount"))->text(),
            QStringLiteral("2,000 photos"));
        screen.model.setPartial(true);
        QCOMPARE(screen.view.findChild<TextLine*>(QStringLiteral("statistics.photoCount"))->text(),
            QStringLiteral("2,000 photos so far"));
    }

    void theStripSelectsStatistics()
    {
        Screen screen;
        // The buttons are the same objects throughout; a change of selection checks or unchecks
        // them and makes no new ones.
        const std::vector<StatisticButton*>& buttons = screen.view.strip().buttons();
        QStringList names;
        for (const StatisticButton* button : buttons) {
            names << button->objectName();
        }
        // This order is also what the indexes below rest on: 0 is brands and 6 is years.
        QCOMPARE(names, (QStringList{QStringLiteral("statistic.brands"), QStringLiteral("statistic.cameras"),
                            QStringLiteral("statistic.phoneCameras"), QStringLiteral("statistic.lenses"),
                            QStringLiteral("statistic.focalRanges"), QStringLiteral("statistic.focalLengths"),
                            QStringLiteral("statistic.years"), QStringLiteral("statistic.countries")}));
        auto checked = [&] {
            return std::count_if(buttons.begin(), buttons.end(), [](auto* button) { return button->isChecked(); });
        };
        QCOMPARE(checked(), 1);
        QVERIFY(buttons[0]->isChecked());
        buttons[6]->click();
        QCOMPARE(screen.model.selected().id, std::string("years"));
        QCOMPARE(checked(), 1);
        // A click on the checked button must not uncheck it, or no statistic would be marked as
        // selected.
        buttons[6]->click();
        QVERIFY(buttons[6]->isChecked());
        // A statistic in another form than the catalogue's leaves every button unselected.
        screen.model.setSelected(statistic("brands").replacingDimension(Dimension::month()));
        // Brands by month is not equal to the brands button's statistic, so not even that button
        // stays checked.
        QCOMPARE(checked(), 0);
    }

    void countingThenTheMainRow()
    {
        Screen screen;
        // Nothing has drained the fixture yet, so the count can't have been shown.
        QVERIFY(screen.view.countingText() != nullptr);
        QCOMPARE(screen.view.countingText()->text(), QStringLiteral("Counting…"));
        CORVEL_TRY_VERIFY(screen.counted());
        QVERIFY(screen.view.countingText() == nullptr);
        MainRow& row = *screen.view.mainRow();
        // The list is 430 px wide; the chart panel takes the rest, 32 px to its right.
        QCOMPARE(row.list().width(), 430);
        // The panel starts at 462 and is 746 px wide: 1280 less 72, 430 and 32.
        QCOMPARE(row.chartPanel().x(), 430 + 32);
        QCOMPARE(row.chartPanel().width(), 1280 - 72 - 430 - 32);
        QVERIFY(MainRow::canShare(screen.view.shown().value()));
    }

    void theCountedRowFadesInFromCounting()
    {
        // Made before the Screen, so that the fade is held from its first frame. Otherwise it
        // would move on while the wait below runs the event loop, and the comparison with the
        // counting picture would depend on timing.
        const test::HeldAnimationClock clock;
        Screen screen;
        // The widget the fade is laid over. It is taken now because the counting text, through
        // which it is reached, is gone once the row is there.
        QWidget* main = screen.view.countingText()->parentWidget();
        const QImage counting = main->grab().toImage();
        CORVEL_TRY_VERIFY(screen.counted());
        CrossFade* fade = CrossFade::over(main);
        QVERIFY(fade != nullptr);
        // It starts from "Counting…" as it was drawn.
        QCOMPARE(main->grab().toImage(), counting);

        fade->animation()->setCurrentTime(CrossFade::milliseconds / 2);
        // The middle frame is taken at half the time, but the progress is read from the fade and
        // not assumed to be 0.5, so the check holds for any easing.
        const QImage middle = main->grab().toImage();
        const double progress = fade->progress();
        // Moves the fade to its end by hand, since the held clock won't; the overlay is then
        // removed from the event loop.
        fade->animation()->setCurrentTime(CrossFade::milliseconds);
        CORVEL_TRY_VERIFY(CrossFade::over(main) == nullptr);
        const QImage row = main->grab().toImage();
        QVERIFY(test::saveScreen(middle, QStringLiteral("statistics"), QStringLiteral("counted-row-fading-in")));
        // If both ends looked the same, any frame between them would pass for a correct mix.
        QVERIFY(row != counting);
        // Compares the middle frame with the mix of both ends at that progress. Both results are
        // counts of pixels, so a single wrong one fails the test.
        const test::FadeFrameCheck check = test::checkFadeFrame(counting, middle, row, Palette::background, progress);
        QCOMPARE(check.offTheMix, 0);
        QCOMPARE(check.bare, 0);
    }

    void aNewStatisticCrossFadesTheRowAndClearsTheHover()
    {
        Screen screen;
        CORVEL_TRY_VERIFY(screen.counted());
        // Kept as a copy, because the row it is read from is replaced by the next statistic.
        const QString brands = screen.view.mainRow()->list().headline().headline();
        // Key, column and cell line are all filled in, so that each of the three checks below
        // starts from something to clear.
        screen.model.setHover({std::string("Canon"), std::nullopt, std::string("2019"), std::string("2019 · 3")});
        screen.model.setSelected(statistic("countries"));
        // The hover is cleared with the selection itself, before the new row is there.
        QCOMPARE(screen.model.hoveredKey(), std::nullopt);
        QCOMPARE(screen.model.hoveredColumn(), std::nullopt);
        QCOMPARE(screen.model.hoveredCellLine(), std::nullopt);
        CORVEL_TRY_VERIFY(screen.counted());
        // A row made for the new statistic: it names and ranks countries.
        const MainRow& row = *screen.view.mainRow();
        QCOMPARE(row.statistic().id, std::string("countries"));
        QCOMPARE(row.list().rows().content().statistic.id, std::string("countries"));
        QVERIFY(row.list().headline().headline() != brands);
        QWidget* main = screen.view.mainRow()->parentWidget();
        // The fade may already have run out by now; in that case the row itself must be visible.
        QVERIFY(CrossFade::over(main) != nullptr || screen.view.mainRow()->isVisible());
        CORVEL_TRY_VERIFY(CrossFade::over(main) == nullptr);
    }

    void escapeClosesListsFirstThenGoesBack()
    {
        Screen screen;
        // With a list open the first Escape closes it and goes no further, so backs is still 0;
        // the second finds no list and goes back once.
        screen.model.setSplitListOpen(true);
        QVERIFY(screen.press(Qt::Key_Escape));
        QVERIFY(!screen.model.splitListOpen());
        QCOMPARE(screen.backs, 0);
        QVERIFY(screen.press(Qt::Key_Escape));
        QCOMPARE(screen.backs, 1);
    }

    void aRenderHostHasTheSavedListDrawnOpen()
    {
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{sample}), QStringLiteral("Sample"), true,
            2000, fixture.defaults, fixture.environment());
        // "View 0" to "View 19": twenty views fill the list, so its note about being full is
        // shown, and a view's number is also its row.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(fixture.savedViews.save(model.currentState(), "View " + std::to_string(i)).succeeded());
        }
        // The last argument has the saved list drawn open, with "View 2" as if the pointer were on
        // it.
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing(),
            {true, std::string("View 2")});
        model.load();
        QVERIFY(test::showWindow(view, {1280, 820}));
        QVERIFY(test::waitFor([&] {
            fixture.drain();
            return view.mainRow() != nullptr;
        }));
        // The checks below read pixels from one picture, so the fade has to be over before it is
        // taken.
        QVERIFY(test::waitFor([&] { return view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr; }));
        DrawnSavedList* drawn = view.drawnSavedList();
        QVERIFY(drawn != nullptr);
        SavedList& list = drawn->list();
        SavedListPanel& panel = list.content();
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("saved-list-drawn-open")));
        const QImage image = view.grab().toImage();

        // At its own size, its trailing edge under the button's, its top 8 px below the button.
        const QRect button = mapped(view.savedPicker(), view.savedPicker().rect(), view);
        QCOMPARE(drawn->savedButtonBounds(), button);
        const QRect place = mapped(panel, panel.rect(), view);
        QCOMPARE(place.size(), list.sizeHint());
        // right() is the last pixel inside a rectangle, hence the + 1. With the button's right
        // edge at 999, a panel 420 px wide covers 580 to 999.
        QCOMPARE(place.left(), button.right() + 1 - 420);
        QCOMPARE(place.right(), button.right());
        // bottom() is inside the button too. If it is 59, the panel starts at 68 and leaves the 8
        // rows from 60 to 67 free.
        QCOMPARE(place.top(), button.bottom() + 1 + 8);

        // Outlined all round in the rule colour, just outside the panel.
        const QRect outline = place.adjusted(-1, -1, 1, 1);
        // The outline is one pixel larger than the panel on each side. This loop checks its top
        // and bottom edges, the next one its left and right, and the corners are in both.
        for (int x = outline.left(); x <= outline.right(); ++x) {
            QCOMPARE(test::colorAt(image, {x, outline.top()}), Palette::rule);
            QCOMPARE(test::colorAt(image, {x, outline.bottom()}), Palette::rule);
        }
        for (int y = outline.top(); y <= outline.bottom(); ++y) {
            QCOMPARE(test::colorAt(image, {outline.left(), y}), Palette::rule);
            QCOMPARE(test::colorAt(image, {outline.right(), y}), Palette::rule);
        }

        // Its shadow darkens the screen's bare margin beside it and has faded out 8 px further on.
        const int middle = place.center().y();
        // The level of the bare background, which the shadow must stay below.
        const int ground = qGray(Palette::background.rgb());
        QVERIFY(level(image, outline.right() + 1, middle) < ground);
        // Compares neighbours over the first 8 pixels beyond the outline: the level may stay or
        // rise towards the right, but not fall. From the ninth pixel on the colour must be exactly
        // the background's.
        for (int x = outline.right() + 1; x < outline.right() + 8; ++x) {
            QVERIFY2(level(image, x, middle) <= level(image, x + 1, middle), "the shadow fades outwards");
        }
        for (int x = outline.right() + 9; x < view.width(); ++x) {
            QCOMPARE(test::colorAt(image, {x, middle}), Palette::background);
        }
        // The shadow reaches above the list as well, here one pixel over the middle of its top
        // edge.
        QVERIFY(level(image, place.center().x(), outline.top() - 1) < ground);

        // The first 13 of the 20 views, in a plain column, and the full list says so.
        const SavedRows& rows = panel.rows();
        // Rows count from 0, so the thirteenth and last is "View 12" and there is no widget for
        // row 13. With no scroll area, the other seven views can't be reached in this list.
        QCOMPARE(rows.views().views.size(), 13u);
        QCOMPARE(rows.views().views.back().name, std::string("View 12"));
        QVERIFY(panel.findChild<QScrollArea*>() == nullptr);
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("saved.view.13")) == nullptr);
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("saved.full"))->isVisible());
        // The last row lies wholly inside the panel, so 13 rows are not just present but fit.
        QVERIFY(place.contains(mapped(rows, rows.rowRect(12), view)));

        // Row 2 is drawn under the pointer: on the rule colour, with its REMOVE; row 3 is not.
        const auto rowPicture = [&](int index) { return mapped(rows, rows.rowRect(index), view); };
        // Like rowPicture, gives a place in the picture of the whole view, which is where the
        // colours are read.
        const auto removePicture = [&](int index) {
            const SavedRowButton& remove = rows.row(index).removeButton();
            return mapped(remove, remove.rect(), view);
        };
        QCOMPARE(test::colorAt(image, rowPicture(2).topLeft() + QPoint(2, 2)), Palette::rule);
        // The ink is measured against the row's own ground, the rule colour here and the
        // background for row 3. Drawing on it gives bounds that are not empty.
        QVERIFY(!test::inkBounds(image, removePicture(2), Palette::rule).isEmpty());
        QCOMPARE(test::colorAt(image, rowPicture(3).topLeft() + QPoint(2, 2)), Palette::background);
        QVERIFY(test::inkBounds(image, removePicture(3), Palette::background).isEmpty());

        // A picture: the pointer, the focus and the keys pass it by, and the list is not open.
        QVERIFY(drawn->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(list.focusPolicy(), Qt::NoFocus);
        // Sent to the list directly, so that it is the list that refuses the key and not the focus
        // that keeps it away.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &down);
        QVERIFY(!down.isAccepted());
        QCOMPARE(panel.highlighted(), std::nullopt);
        // The model knows nothing of the drawn list; for it the saved list is closed.
        QVERIFY(!model.savedListOpen());

        // It follows the button when the window changes size, and the list when it changes.
        view.resize(1240, 720);
        // The layout follows the new size from the event loop. Both sides are worked out again at
        // each try, as the button moves too.
        CORVEL_TRY_COMPARE(mapped(panel, panel.rect(), view).right(),
            mapped(view.savedPicker(), view.savedPicker().rect(), view).right());
        // Nineteen views are left, so the note about the full list goes and the list takes its new
        // height. The rows object stays the same and now starts with "View 1".
        fixture.savedViews.remove("View 0");
        CORVEL_TRY_COMPARE(mapped(panel, panel.rect(), view).height(), list.sizeHint().height());
        QCOMPARE(rows.views().views.front().name, std::string("View 1"));
        QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("saved.full"))->isVisible());
    }

    // At the window's smallest size a list of more rows than fit hints at those below as the
    // statistic opens, as after a scroll, then the hint fades; a list that fits shows none.
    void aListThatDoesNotFitHintsAtItsHiddenRows_data()
    {
        // At the smallest window seven rows are too many and three fit, so the second row shows
        // that no hint appears without a reason.
        QTest::addColumn<int>("brands");
        QTest::addColumn<bool>("hinted");
        QTest::newRow("7 brands") << 7 << true;
        QTest::newRow("3 brands") << 3 << false;
    }

    void aListThatDoesNotFitHintsAtItsHiddenRows()
    {
        QFETCH(int, brands);
        QFETCH(bool, hinted);
        StatisticsFixture fixture;
        const std::array<const char*, 7> makes{"Canon", "Nikon", "Sony", "Fujifilm", "Olympus", "Panasonic", "Leica"};
        std::vector<MediaItem> items;
        // Brand 0 gets 20 photos and each later one a photo less, so Canon has 20 and Leica, the
        // seventh, 14.
        for (int brand = 0; brand < brands; ++brand) {
            // Counts that differ, so that the ranking is the list's order.
            for (int n = 0; n < 20 - brand; ++n) {
                MediaItem item(std::string(makes[brand]) + std::to_string(n), MediaKind::photo);
                item.makeRaw = makes[brand];
                items.push_back(std::move(item));
            }
        }
        // Read before the move below, after which the vector's size can't be relied on.
        const auto photos = static_cast<std::int64_t>(items.size());
        const std::int64_t source = fixture.addItems("folder", "Trip", std::move(items));
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{source}), QStringLiteral("Trip"), false,
            photos, fixture.defaults, fixture.environment());
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        model.load();
        view.resize(MainWindow::minimumWindowSize);
        view.show();

        // Whatever the indicator showed from the moment its list was made.
        double highest = 0;
        const ScrollIndicator* indicator = nullptr;
        // The connection is made inside the wait, as soon as the list exists. Waiting for the rows
        // first could miss a hint that had already risen and faded; what the indicator showed
        // before the connection is taken from its present opacity.
        QVERIFY(test::waitFor([&] {
            fixture.drain();
            if (indicator == nullptr && view.mainRow() != nullptr) {
                indicator = ScrollIndicator::of(view.mainRow()->list().scrollArea()->verticalScrollBar());
                highest = indicator->opacity();
                QObject::connect(indicator, &ScrollIndicator::opacityChanged, &view,
                    [&](double opacity) { highest = std::max(highest, opacity); });
            }
            return indicator != nullptr && view.mainRow()->list().rows().rowCount() == brands;
        }));
        // The view comes to rest and pending events are handled before the peak is judged, so that
        // a late hint is not missed.
        QVERIFY(test::atRest(view));
        QCoreApplication::processEvents();
        const QScrollBar& bar = *view.mainRow()->list().scrollArea()->verticalScrollBar();
        // A maximum above 0 means that there is something to scroll to. Both checks are
        // equalities, so the short list must have no scroll range and its indicator must not reach
        // full opacity.
        QCOMPARE(bar.maximum() > 0, hinted);
        QCOMPARE(highest == 1.0, hinted);
        // The hint fades by itself, without a scroll; for the short list this holds from the
        // start.
        CORVEL_TRY_COMPARE(indicator->opacity(), 0.0);
    }

    void theWindowsScreenDrawsNoListOpen()
    {
        Screen screen;
        // The Screen's view is built without the last argument, and a list is drawn only on
        // request.
        QVERIFY(screen.view.drawnSavedList() == nullptr);
    }

    void arrowsThatReachTheScreenStopThere()
    {
        Screen screen;
        // At either end the menu has nothing to step to: the screen takes the key, nothing changes.
        QVERIFY(screen.press(Qt::Key_Left));
        QVERIFY(screen.press(Qt::Key_Right));
        QCOMPARE(screen.model.selected().id, std::string("brands"));
        // An open list gets the arrows.
        screen.model.setLensListOpen(true);
        // While a list is open the view leaves the arrows unaccepted; once it is closed, the view
        // takes them again.
        QVERIFY(!screen.press(Qt::Key_Left));
        QVERIFY(!screen.press(Qt::Key_Right));
        screen.model.setLensListOpen(false);
        QVERIFY(screen.press(Qt::Key_Right));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsViewTest)
#include "StatisticsViewTest.moc"
