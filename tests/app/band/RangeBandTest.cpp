/*
 * Drives the date range band by pointer, keyboard, menu shortcut and accessibility actions, then
 * checks the range, counts, header, focus and remembered range that follow. Most tests build a
 * BandWindow over a StatisticsFixture, show it so that focus works, and give positions as month
 * slots that the track turns into pixels. A gesture changes the live range in the model's filters
 * at once; the chosen range follows when the gesture settles, and that is what is remembered.
 * Counts arrive later through the event loop, so tests drain the fixture or wait before they read
 * them.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "appearance/Palette.h"
#include "band/RangeBand.h"
#include "band/RangeBandText.h"
#include "band/RangeHandle.h"
#include "band/RangeResetButton.h"
#include "statistics/StatisticsMenu.h"
#include "statistics/StatisticsView.h"
#include "stats/DateRangeMemory.h"
#include "stats/Statistics.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

namespace {

// Text for failure messages. No range at all reads "all time", while a range with one missing end
// shows "open" on that side, so the two cases can be told apart in a log.
QByteArray describe(const std::optional<DateRange>& range)
{
    if (!range) {
        return "all time";
    }
    const auto end = [](const std::optional<Month>& month) {
        return month ? QByteArray::fromStdString(month->description()) : QByteArray("open");
    };
    return end(range->first) + " … " + end(range->last);
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and so must
// end the test itself. Both arguments appear twice in the expansion, so pass expressions without
// side effects.
#define COMPARE_RANGE(actual, expected)                                                                                \
    QVERIFY2((actual) == (expected), describe(actual) + " instead of " + describe(expected))

/// A few photos in 1985 and many from 2015 to 2020: the month axis starts in 2015 and the 1985
/// photos stand on the earlier strip.
std::vector<MediaItem> photosWithEarlierOnes()
{
    std::vector<MediaItem> items;
    for (int i = 0; i < 3; ++i) {
        MediaItem item("old-" + std::to_string(i), MediaKind::photo);
        // The index completes the day, giving 10, 11 and 12 June; more than ten items would break
        // the date format.
        item.captureDate = "1985-06-1" + std::to_string(i) + "T10:00:00";
        items.push_back(item);
    }
    for (int i = 0; i < 720; ++i) {
        MediaItem item("new-" + std::to_string(i), MediaKind::photo);
        // Each year takes 120 items and each month ten, which fills all 72 months evenly. Item
        // 125, for example, has 125 / 120 = 1 and (125 / 10) % 12 = 0, so it falls in January
        // 2016; the last, 719, falls in December 2020.
        const int year = 2015 + i / 120;
        const int month = 1 + (i / 10) % 12;
        item.captureDate
            = std::to_string(year) + "-" + (month < 10 ? "0" : "") + std::to_string(month) + "-05T10:00:00";
        items.push_back(item);
    }
    return items;
}

// The items never get a capture date, so they count as photos but have no month on the track.
std::vector<MediaItem> undatedPhotos(int count)
{
    std::vector<MediaItem> items;
    for (int i = 0; i < count; ++i) {
        items.emplace_back("undated-" + std::to_string(i), MediaKind::photo);
    }
    return items;
}

/// A window as the statistics screen places the band: a focusable screen behind it, the View menu's
/// statistics items in a menu bar, and the band across the screen's width.
struct BandWindow {
    // The order of these members matters. They are destroyed from the last to the first, so the
    // menu goes before the window that owns its QMenu, and the window, which owns the band, goes
    // before the model that the band was built on. The menu also needs viewMenu to be initialised
    // before it.
    StatisticsFixture& fixture;
    std::unique_ptr<StatisticsModel> model;
    QWidget window;
    QMenuBar* menuBar = new QMenuBar(&window);
    QMenu* viewMenu = menuBar->addMenu(QStringLiteral("View"));
    StatisticsMenu menu{*viewMenu, [] { return SavedViews{}; }};
    QWidget* screen = new QWidget(&window);
    RangeBand* band = nullptr;
    int released = 0;

    BandWindow(StatisticsFixture& fixture, std::optional<std::int64_t> sourceId, int width = 1224)
        : fixture(fixture)
        , model(fixture.model(sourceId))
    {
        // The model is loaded before the band is built on it, so a test finds the histogram and
        // the counts in place from the start.
        fixture.loaded(*model);
        window.setAutoFillBackground(true);
        screen->setFocusPolicy(Qt::StrongFocus);
        screen->setObjectName(QStringLiteral("screen"));
        // The callback is how the band hands the keyboard back. It counts its calls in `released`,
        // so a test can tell that the focus came back through the band and not by some other
        // route.
        band = new RangeBand(
            *model,
            [this] {
                ++released;
                screen->setFocus(Qt::OtherFocusReason);
            },
            AccentColors{}, screen);
        auto* layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 20, 0, 20);
        layout->addWidget(band);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setMenuBar(menuBar);
        column->addWidget(screen);
        // The 40 px are the screen layout's margins, 20 above and 20 below, so the band gets
        // exactly its own height under the menu bar.
        window.resize(width, menuBar->sizeHint().height() + RangeBand::bandHeight + 40);
        // The menu acts on the model through these commands, which is what lets the reset shortcut
        // reach it. The other actions do nothing here, but they are set so that each command has
        // something to call.
        StatisticsCommands commands;
        commands.model = model.get();
        commands.back = [] {};
        commands.copyShareImage = [] {};
        commands.openShareSheet = [] {};
        commands.openSaveSheet = [] {};
        menu.setCommands(commands);
    }

    // A widget has keyboard focus only in an active window, so activation is waited for before the
    // focus is set. The result must be checked: after a false return the focus assertions of a
    // test would mean nothing.
    bool show()
    {
        window.show();
        if (!test::waitForActive(&window)) {
            return false;
        }
        screen->setFocus(Qt::OtherFocusReason);
        return screen->hasFocus();
    }

    RangeTrack track() const { return band->track(); }

    /// The point on the track at `x` from its leading edge, in the band's coordinates.
    QPoint at(double x) const
    {
        // The track is inset from the band's edges, so its left side is added to `x`. The sum is
        // rounded to a whole pixel, and a position may therefore land up to half a pixel from the
        // one asked for.
        const QRectF area = band->trackRect();
        return QPoint(qRound(area.left() + x), qRound(area.center().y()));
    }

    double middleOf(int slot) const { return track().slotStart(slot) + track().monthWidth() / 2; }

    // The range in the filters, settled or not, as slots. With no range set this gives the whole
    // track, from its lowest slot to the last month.
    RangeTrack::Slots live() const { return track().slotsOf(model->filters().dateRange); }

    /// Narrows the range as a settled choice and waits for its counts.
    void narrow(RangeTrack::Slots pair)
    {
        // Goes straight to the model, past the band's pointer and key handling, so a test can
        // begin from a narrowed range without leaving a drag or a pending settle behind.
        model->setRange(track().range(pair), true);
        fixture.drain();
    }

    QString header() const { return band->header().text(); }

    QString allTime() const
    {
        return QStringLiteral("All time \u00b7 ") + RangeBandText::countText(model->photoCount(), false);
    }
};

} // namespace

class RangeBandTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aDragNarrowsTheCountsAndSettlesWhenReleased()
    {
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        BandWindow b(fixture, sample);
        QVERIFY(b.show());
        const RangeTrack track = b.track();
        const int count = track.count();
        // The drag below goes back 36 months, so the track must be longer than that for the end
        // handle to have room without meeting the start.
        QVERIFY(count > 48);
        QCOMPARE(b.model->rangeCount(), b.model->photoCount());
        QCOMPARE(b.header(), b.allTime());
        QCOMPARE(b.band->header().palette().color(QPalette::WindowText), QColor(Palette::secondaryText));
        QVERIFY(!b.band->resetButton().isVisible());
        QVERIFY(test::saveScreen(b.window, QStringLiteral("statistics"), QStringLiteral("range-band-all-time")));

        // The end handle, three years back in a few moves.
        const double end = track.slotEnd(count - 1);
        // The press is 2 px inside the last month's trailing edge, close enough to take hold of
        // the end handle and give it the focus.
        QTest::mousePress(b.band, Qt::LeftButton, {}, b.at(end - 2));
        QVERIFY(b.band->handle(BandHandle::upper).hasFocus());
        QVERIFY(b.model->handleFocused());
        for (int step = 1; step <= 6; ++step) {
            // Six moves of six months each bring the pointer 36 months back, from the trailing
            // edge of slot count - 1 to that of slot count - 37. With 60 months that is from slot
            // 59 to slot 23.
            QTest::mouseMove(b.band, b.at(end - step * 6 * track.monthWidth()));
        }
        // The start handle has not left the lowest slot, so the range stays open at its beginning
        // and gains only a last month.
        const DateRange expected{std::nullopt, track.histogram().start->advanced(count - 37)};
        COMPARE_RANGE(b.model->filters().dateRange, std::optional<DateRange>(expected));
        QVERIFY(b.model->counting().dragging());
        QVERIFY(b.band->resetButton().isVisible());
        // While the button is down the filters already hold the new range but the chosen range is
        // still empty. The release below is what copies one to the other and ends the dragging
        // state.
        QVERIFY(!b.model->chosenRange());
        QCOMPARE(b.live(), (RangeTrack::Slots{track.lowestSlot(), count - 37}));

        QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(end - 36 * track.monthWidth()));
        QVERIFY(!b.model->counting().dragging());
        COMPARE_RANGE(b.model->chosenRange(), std::optional<DateRange>(expected));
        CORVEL_TRY_VERIFY(b.model->countedRange() == expected);
        b.fixture.drain();

        // Counts the same filters again straight from the store, year by year, so the model's
        // figure is checked against a sum that did not pass through its own counting.
        FilterSet filters = b.model->filters();
        std::int64_t direct = 0;
        for (const GroupCount& year :
            Statistics::groupCounts(Dimension::year(), Measure::itemCount(), filters, *fixture.store)) {
            direct += static_cast<std::int64_t>(year.value);
        }
        QCOMPARE(b.model->rangeCount(), direct);
        QVERIFY(direct < b.model->photoCount());
        QCOMPARE(b.header(), RangeBandText::rangeLabel(b.model->histogram(), expected) + QStringLiteral(" \u00b7 ")
                                 + RangeBandText::countText(direct, false));
        QCOMPARE(b.band->header().palette().color(QPalette::WindowText), QColor(Palette::text));
        // A separate memory object on the same defaults shows that the range was really stored and
        // is not just held by the model.
        COMPARE_RANGE(DateRangeMemory(fixture.defaults).load(sample), std::optional<DateRange>(expected));
        QVERIFY(test::saveScreen(b.window, QStringLiteral("statistics"), QStringLiteral("range-band-narrowed")));
    }

    void resetGoesBackToAllTime_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the reset button") << QStringLiteral("button");
        QTest::newRow("a double click on the track") << QStringLiteral("double click");
        QTest::newRow("the menu's Reset Date Range") << QStringLiteral("menu");
    }

    void resetGoesBackToAllTime()
    {
        QFETCH(QString, way);
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        BandWindow b(fixture, sample);
        QVERIFY(b.show());
        const int count = b.track().count();
        // Takes a year off each end: slots 0 to 11 and the last twelve are left out. The middle of
        // the track stays inside the span for the double click below.
        b.narrow({12, count - 13});
        QVERIFY(b.model->countedRange());
        QVERIFY(b.band->resetButton().isVisible());

        if (way == QStringLiteral("button")) {
            QTest::mouseClick(&b.band->resetButton(), Qt::LeftButton);
        } else if (way == QStringLiteral("double click")) {
            QTest::mouseDClick(b.band, Qt::LeftButton, {}, b.at(b.middleOf(count / 2)));
            // Sent to a widget, the double click comes without a release, so one is sent by hand;
            // the band must not be left in the middle of a drag.
            QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(b.middleOf(count / 2)));
        } else {
            // The key goes to the window and not to the band, so it is the menu's shortcut that
            // has to carry out the reset.
            QTest::keyClick(&b.window, Qt::Key_0, Qt::ControlModifier);
        }
        // Nothing is waited for from here on: going back to all time must restore the count and
        // the header at once, without a new round of counting.
        QVERIFY(!b.model->filters().dateRange);
        QVERIFY(!b.model->chosenRange());
        QVERIFY(!b.model->counting().dragging());
        QCOMPARE(b.model->rangeCount(), b.model->photoCount());
        QCOMPARE(b.header(), b.allTime());
        QVERIFY(!b.band->resetButton().isVisible());
        QCOMPARE(b.live(), (RangeTrack::Slots{b.track().lowestSlot(), count - 1}));
        // A reset also removes the stored range, so the selection would open on all time again.
        QVERIFY(!DateRangeMemory(fixture.defaults).load(sample));
    }

    // A double click beside the span: the first click settles its move, then the second press
    // goes back to all time. The second press reaches the band as a double-click event, either
    // alone (as Qt Test sends one to a widget) or after a press of its own (as a window gets it).
    void aDoubleClickBesideTheSpanEndsInAllTime_data()
    {
        QTest::addColumn<bool>("throughTheWindow");
        QTest::newRow("the double-click event alone") << false;
        QTest::newRow("a press, then the double-click event") << true;
    }

    void aDoubleClickBesideTheSpanEndsInAllTime()
    {
        QFETCH(bool, throughTheWindow);
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addSample());
        QVERIFY(b.show());
        const int count = b.track().count();
        b.narrow({24, count - 25});
        std::vector<std::optional<DateRange>> settled;
        // Connected after narrow(), whose own settled range would otherwise be the first entry.
        // The chosen range is noted at each change, so the list keeps the order in which the two
        // clicks settled.
        QObject::connect(b.model.get(), &StatisticsModel::changed, b.band, [&](StatisticsFields changed) {
            if (changed.testFlag(StatisticsField::chosenRange)) {
                settled.push_back(b.model->chosenRange());
            }
        });

        const QPoint beside = b.at(b.middleOf(10));
        if (throughTheWindow) {
            // Sent to the window, Qt Test plays the whole sequence of presses and releases, and Qt
            // turns the second press into a double click. The position must be in window
            // coordinates here, hence the mapping from the band.
            QTest::mouseDClick(b.window.windowHandle(), Qt::LeftButton, {}, b.band->mapTo(&b.window, beside));
        } else {
            QTest::mouseClick(b.band, Qt::LeftButton, {}, beside);
            QTest::mouseDClick(b.band, Qt::LeftButton, {}, beside);
            QTest::mouseRelease(b.band, Qt::LeftButton, {}, beside);
        }
        QCOMPARE(settled.size(), std::size_t(2));
        // Slot 10 lies before the span, which starts at 24, so the first click brings the start to
        // slot 10 and leaves the end at count - 25.
        COMPARE_RANGE(settled[0], b.track().range({10, count - 25}));
        COMPARE_RANGE(settled[1], std::optional<DateRange>());
        COMPARE_RANGE(b.model->filters().dateRange, std::optional<DateRange>());
        // The first press took hold of the start handle as the nearer end, and the reset does not
        // take the focus away from it.
        QVERIFY(b.band->handle(BandHandle::lower).hasFocus());
    }

    // A press inside the span, away from both handles, moves the whole span and leaves the focus
    // where it was; a press beside the span waits for two pixels of travel, then moves that end.
    void theSpanAndTheEndsFollowThePointer()
    {
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addSample());
        QVERIFY(b.show());
        const int count = b.track().count();
        b.narrow({24, count - 25});
        const double monthWidth = b.track().monthWidth();
        // Two tabs put the focus on the end handle, so the drag of the span can show that it moves
        // neither the focus nor the model's flag for it.
        QTest::keyClick(b.screen, Qt::Key_Tab);
        QTest::keyClick(&b.band->handle(BandHandle::lower), Qt::Key_Tab);
        QVERIFY(b.band->handle(BandHandle::upper).hasFocus());
        b.fixture.drain();

        const double middle = b.middleOf(count / 2);
        QTest::mousePress(b.band, Qt::LeftButton, {}, b.at(middle));
        QTest::mouseMove(b.band, b.at(middle + 3 * monthWidth));
        QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(middle + 3 * monthWidth));
        // Both ends moved by three months, 24 to 27 and count - 25 to count - 22, so the span kept
        // its length.
        QCOMPARE(b.live(), (RangeTrack::Slots{27, count - 22}));
        QVERIFY(b.band->handle(BandHandle::upper).hasFocus());
        QVERIFY(b.model->handleFocused());

        const double beside = b.middleOf(10);
        // The press alone gives the start handle the focus, although the range has not moved yet.
        QTest::mousePress(b.band, Qt::LeftButton, {}, b.at(beside));
        QVERIFY(b.band->handle(BandHandle::lower).hasFocus());
        QTest::mouseMove(b.band, b.at(beside + 1));
        QCOMPARE(b.live(), (RangeTrack::Slots{27, count - 22}));
        // The travel now passes the threshold, and the start goes to the month under the pointer,
        // slot 5, and not by the distance travelled.
        QTest::mouseMove(b.band, b.at(b.track().slotStart(5)));
        QCOMPARE(b.live(), (RangeTrack::Slots{5, count - 22}));
        QVERIFY(b.model->counting().dragging());
        QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(b.track().slotStart(5)));
        QVERIFY(!b.model->counting().dragging());
        COMPARE_RANGE(b.model->chosenRange(), b.track().range({5, count - 22}));
    }

    void escapeGivesFocusBackAndKeepsTheRange()
    {
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addSample());
        QVERIFY(b.show());
        const int count = b.track().count();
        b.narrow({6, count - 7});
        // Kept for the end of the test: Escape must leave both the live and the chosen range as
        // they were, because it gives up the focus and not the choice.
        const std::optional<DateRange> before = b.model->filters().dateRange;
        RangeHandle& lower = b.band->handle(BandHandle::lower);
        RangeHandle& upper = b.band->handle(BandHandle::upper);

        // The handles are the band's only stops for the keyboard.
        QTest::keyClick(b.screen, Qt::Key_Tab);
        QVERIFY(lower.hasFocus());
        QCOMPARE(b.band->focusedHandle(), std::optional<BandHandle>(BandHandle::lower));
        QVERIFY(b.model->handleFocused());
        QTest::keyClick(&lower, Qt::Key_Tab);
        QVERIFY(upper.hasFocus());
        QCOMPARE(b.band->focusedHandle(), std::optional<BandHandle>(BandHandle::upper));
        QVERIFY(b.model->handleFocused());
        QVERIFY(test::saveScreen(b.window, QStringLiteral("statistics"), QStringLiteral("range-band-end-focused")));

        QTest::keyClick(&upper, Qt::Key_Escape);
        QCOMPARE(b.released, 1);
        QVERIFY(b.screen->hasFocus());
        QCOMPARE(b.band->focusedHandle(), std::optional<BandHandle>());
        QVERIFY(!b.model->handleFocused());
        COMPARE_RANGE(b.model->filters().dateRange, before);
        COMPARE_RANGE(b.model->chosenRange(), before);
        // Tabbing and Escape changed no range, so no settle may be waiting that would fire after
        // the focus has gone.
        QVERIFY(!b.band->settling());

        // A band let go of while a handle has focus leaves the flag clear for the next screen.
        QTest::keyClick(b.screen, Qt::Key_Tab);
        QVERIFY(b.model->handleFocused());
        b.band->letGo();
        QVERIFY(!lower.hasFocus());
        QCOMPARE(b.band->focusedHandle(), std::optional<BandHandle>());
        QVERIFY(!b.model->handleFocused());
    }

    void keysStepAHandleAndSettleOnceAfterTheLast()
    {
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addSample());
        QVERIFY(b.show());
        const int count = b.track().count();
        // The lowest slot is -1 when there are earlier photos and 0 otherwise, so positions are
        // counted from it and the test holds for both.
        const int lowest = b.track().lowestSlot();
        RangeHandle& lower = b.band->handle(BandHandle::lower);
        lower.setFocus(Qt::TabFocusReason);
        FieldSpy changes(*b.model, StatisticsField::filters);
        FieldSpy settles(*b.model, StatisticsField::chosenRange);

        for (int press = 0; press < 5; ++press) {
            QTest::keyClick(&lower, Qt::Key_Right);
        }
        QCOMPARE(changes.count(), 5);
        // Each press moved the live range, but each also put the settle off again. The model
        // counts as dragging until the pause after the last press has passed, and then the chosen
        // range changes once for all five.
        QCOMPARE(settles.count(), 0);
        QVERIFY(b.band->settling());
        QVERIFY(b.model->counting().dragging());
        QCOMPARE(b.live(), (RangeTrack::Slots{lowest + 5, count - 1}));
        CORVEL_TRY_COMPARE(settles.count(), 1);
        COMPARE_RANGE(b.model->chosenRange(), b.model->filters().dateRange);
        QVERIFY(!b.model->counting().dragging());

        // Shift steps a year; the menu's arrows never see the keys.
        QTest::keyClick(&lower, Qt::Key_Right, Qt::ShiftModifier);
        // Twelve months on from lowest + 5 gives lowest + 17, and the plain left arrow takes one
        // back. The two presses come close together and share one settle, the second of the test.
        QCOMPARE(b.live(), (RangeTrack::Slots{lowest + 17, count - 1}));
        QTest::keyClick(&lower, Qt::Key_Left);
        QCOMPARE(b.live(), (RangeTrack::Slots{lowest + 16, count - 1}));
        QCOMPARE(b.model->selected().id, std::string("brands"));
        CORVEL_TRY_COMPARE(settles.count(), 2);

        // Shift and the right arrow on the end handle at the last month change nothing but start
        // the settle again.
        RangeHandle& upper = b.band->handle(BandHandle::upper);
        upper.setFocus(Qt::TabFocusReason);
        const int before = changes.count();
        QTest::keyClick(&upper, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(changes.count(), before);
        QVERIFY(b.band->settling());
        QCOMPARE(b.live(), (RangeTrack::Slots{lowest + 16, count - 1}));
        // The pause has to run out before the number of settles is read, or a late one would be
        // missed. The range is the one already chosen, so the number stays at 2.
        CORVEL_TRY_VERIFY(!b.band->settling());
        QCOMPARE(settles.count(), 2);
    }

    void assistiveTechnologyReadsAndStepsTheHandles()
    {
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addSample());
        QVERIFY(b.show());
        const RangeTrack track = b.track();
        const Month start = *track.histogram().start;
        const auto longLabel = [](Month month) { return QString::fromStdString(month.longLabel()); };
        QAccessibleInterface* lower = QAccessible::queryAccessibleInterface(&b.band->handle(BandHandle::lower));
        QAccessibleInterface* upper = QAccessible::queryAccessibleInterface(&b.band->handle(BandHandle::upper));
        QVERIFY(lower && upper);
        QCOMPARE(lower->role(), QAccessible::Slider);
        QCOMPARE(lower->text(QAccessible::Name), QStringLiteral("Start of date range"));
        QCOMPARE(upper->text(QAccessible::Name), QStringLiteral("End of date range"));
        // On the earlier strip the start handle stands on no month, so it reads out a phrase there
        // instead of a month's name.
        QCOMPARE(
            lower->text(QAccessible::Value), track.hasEarlier() ? QStringLiteral("Earliest photos") : longLabel(start));
        QCOMPARE(upper->text(QAccessible::Value), longLabel(*track.histogram().end));

        QVERIFY(lower->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        // The actions step by one month, like the plain arrow keys, and settle after the same kind
        // of pause: the range is live at once while the chosen range stays empty until the
        // dragging state ends.
        lower->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        lower->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        upper->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        // Two steps up from the lowest slot. With a strip that is slot -1 + 2 = 1, the month after
        // the first; without one it is slot 2.
        QCOMPARE(lower->text(QAccessible::Value), longLabel(start.advanced(track.lowestSlot() + 2)));
        QCOMPARE(upper->text(QAccessible::Value), longLabel(track.histogram().end->advanced(-1)));
        QVERIFY(b.model->counting().dragging());
        QVERIFY(!b.model->chosenRange());
        CORVEL_TRY_VERIFY(!b.model->counting().dragging());
        COMPARE_RANGE(b.model->chosenRange(), track.range({track.lowestSlot() + 2, track.count() - 2}));

        // Gathers the names of the band and all widgets below it. A new child widget changes the
        // list even when it has no name, since an empty string would be added.
        QStringList names{b.band->objectName()};
        for (const QWidget* child : b.band->findChildren<QWidget*>()) {
            names << child->objectName();
        }
        names.sort();
        QCOMPARE(
            names, (QStringList{QStringLiteral("range"), QStringLiteral("range.label"), QStringLiteral("range.lower"),
                       QStringLiteral("range.reset"), QStringLiteral("range.upper")}));
        QCOMPARE(b.band->resetButton().accessibleName(), QStringLiteral("Reset date range"));
    }

    void theHeaderWaitsForTheCounts()
    {
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addSample());
        QVERIFY(b.show());
        const int count = b.track().count();
        b.narrow({0, count - 13});
        // The header as it reads once the narrowed range has been counted, to compare with during
        // the drag.
        const QString counted = b.header();

        // A drag has moved the live range; its counts come later, through the event loop.
        const double end = b.track().slotEnd(count - 13);
        QTest::mousePress(b.band, Qt::LeftButton, {}, b.at(end));
        QTest::mouseMove(b.band, b.at(end - 24 * b.track().monthWidth()));
        QCOMPARE(b.live().upper, count - 37);
        // The live range has already moved, but the header still describes the counted one, so its
        // label and its number belong to the same range.
        QCOMPARE(b.header(), counted);
        QVERIFY(b.band->resetButton().isVisible());
        QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(end - 24 * b.track().monthWidth()));
        CORVEL_TRY_VERIFY(b.header() != counted);

        // While the photos are only partly known, the header has to say that its number may still
        // grow.
        b.model->setPartial(true);
        QVERIFY(b.header().endsWith(QStringLiteral(" photos so far")));
    }

    void theSettledRangeIsRememberedPerSelection()
    {
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        const std::int64_t other = fixture.addItems("folder", "Other", photosWithEarlierOnes());
        std::optional<DateRange> chosen;
        {
            BandWindow b(fixture, sample);
            QVERIFY(b.show());
            // With no range yet, the start handle is at the lowest slot. Press and moves share the
            // same offset of 1 px, so the pointer travels exactly 30 months.
            const double start = b.track().slotStart(b.live().lower);
            QTest::mousePress(b.band, Qt::LeftButton, {}, b.at(start + 1));
            QTest::mouseMove(b.band, b.at(start + 1 + 30 * b.track().monthWidth()));
            QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(start + 1 + 30 * b.track().monthWidth()));
            chosen = b.model->chosenRange();
            // Moving the start sets a first month and leaves the end open, so photos taken later
            // would still fall in the range.
            QVERIFY(chosen && chosen->first && !chosen->last);
            b.fixture.drain();
        }
        COMPARE_RANGE(DateRangeMemory(fixture.defaults).load(sample), chosen);
        QVERIFY(!DateRangeMemory(fixture.defaults).load(other));
        QVERIFY(!DateRangeMemory(fixture.defaults).load(std::nullopt));

        // A new screen for the same selection opens on that range; another selection on all time.
        BandWindow again(fixture, sample);
        COMPARE_RANGE(again.model->filters().dateRange, chosen);
        BandWindow elsewhere(fixture, other);
        COMPARE_RANGE(elsewhere.model->filters().dateRange, std::optional<DateRange>());
    }

    void selectionsWithoutDatedPhotosShowNoTrack_data()
    {
        QTest::addColumn<int>("undated");
        QTest::addColumn<QString>("notice");
        QTest::newRow("undated photos only") << 4 << QStringLiteral("No dated photos");
        QTest::newRow("no photos at all") << 0 << QString();
    }

    void selectionsWithoutDatedPhotosShowNoTrack()
    {
        QFETCH(int, undated);
        QFETCH(QString, notice);
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addItems("folder", "Undated", undatedPhotos(undated)));
        QVERIFY(b.show());
        QCOMPARE(b.track().count(), 0);
        QCOMPARE(RangeBandText::trackNotice(b.model->histogram()), notice);
        QCOMPARE(b.header(), QStringLiteral("All time \u00b7 ") + RangeBandText::countText(undated, false));
        QVERIFY(!b.band->handle(BandHandle::lower).isVisible());
        QVERIFY(!b.band->handle(BandHandle::upper).isVisible());
        // With no months there is nothing to take hold of: a click, a double click and the Tab key
        // must all leave the range unset and no handle focused.
        QTest::mouseClick(b.band, Qt::LeftButton, {}, b.at(40));
        QTest::mouseDClick(b.band, Qt::LeftButton, {}, b.at(40));
        QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(40));
        QTest::keyClick(b.screen, Qt::Key_Tab);
        QVERIFY(!b.model->filters().dateRange);
        QVERIFY(!b.model->handleFocused());
        if (undated > 0) {
            QVERIFY(
                test::saveScreen(b.window, QStringLiteral("statistics"), QStringLiteral("range-band-no-dated-photos")));
        }
    }

    // Below the earlier strip's 12 px, and at none at all, the band still draws, drags and steps.
    void narrowBandsWithEarlierPhotosHoldTogether_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("a 10 px track") << 26;
        QTest::newRow("a 0 px track") << 16;
        QTest::newRow("no band at all") << 0;
    }

    void narrowBandsWithEarlierPhotosHoldTogether()
    {
        QFETCH(int, width);
        StatisticsFixture fixture;
        BandWindow b(fixture, fixture.addItems("folder", "Old and new", photosWithEarlierOnes()), 300);
        QVERIFY(b.show());
        QVERIFY(b.model->histogram().earlier > 0);
        // The band is 16 px wider than its track, so a width of 26 leaves 10 px and a width of 16
        // leaves none. The window starts at 300 px and the band is narrowed afterwards, as a
        // shrinking window would do.
        b.band->setFixedWidth(width);
        CORVEL_TRY_COMPARE(b.band->width(), width);
        b.band->grab();
        const int count = b.track().count();
        QTest::mousePress(b.band, Qt::LeftButton, {}, b.at(0));
        QTest::mouseMove(b.band, b.at(5));
        QTest::mouseRelease(b.band, Qt::LeftButton, {}, b.at(5));
        RangeHandle& upper = b.band->handle(BandHandle::upper);
        upper.setFocus(Qt::TabFocusReason);
        // A year back from the last month: of these 72 months, slot 71 becomes slot 59, which is
        // count - 13. The keys must step by months even where the months have no width.
        QTest::keyClick(&upper, Qt::Key_Left, Qt::ShiftModifier);
        const RangeTrack::Slots live = b.live();
        // On so narrow a track the drag may leave the start on nearly any slot, so only its bounds
        // are checked: from the strip at -1 up to the end handle.
        QVERIFY(live.lower >= -1 && live.lower <= live.upper && live.upper < count);
        QCOMPARE(live.upper, count - 13);
        b.band->grab();
    }

    // The sample library's screen with its band: all time, then narrowed by a drag of the end handle
    // that keeps the focus, and Escape giving the keyboard back to the screen.
    void theScreenShowsTheBand()
    {
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{sample}), QStringLiteral("Sample"), true,
            fixture.store->itemCount(sample, MediaKind::photo), fixture.defaults, fixture.environment());
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        model.load();
        QVERIFY(test::showWindow(view, QSize(1280, 820)));
        QVERIFY(test::waitForActive(&view));
        // The rows are built from counts that arrive through the event loop, so the fixture is
        // drained on each try until the main row exists.
        QVERIFY(test::waitFor([&] {
            fixture.drain();
            return view.mainRow() != nullptr;
        }));
        RangeBand& band = view.rangeBand();
        QVERIFY(band.isVisible());
        QCOMPARE(band.mapTo(&view, band.trackRect().topLeft()).x(), 36.0);
        QCOMPARE(band.mapTo(&view, band.trackRect().topRight()).x(), view.width() - 36.0);
        QVERIFY(view.hasFocus());
        // While the content changes, a cross-fade widget lies over it; the picture is saved after
        // it has gone, or it would show a mixture of both states.
        QVERIFY(test::waitFor([&] { return view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr; }));
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("band-all-time")));

        const RangeTrack track = band.track();
        const double end = track.slotEnd(track.count() - 1);
        const auto at = [&](double x) {
            return QPoint(qRound(band.trackRect().left() + x), qRound(band.trackRect().center().y()));
        };
        QTest::mousePress(&band, Qt::LeftButton, {}, at(end));
        QTest::mouseMove(&band, at(end - 24 * track.monthWidth()));
        QTest::mouseRelease(&band, Qt::LeftButton, {}, at(end - 24 * track.monthWidth()));
        QVERIFY(band.handle(BandHandle::upper).hasFocus());
        QVERIFY(test::waitFor([&] {
            fixture.drain();
            // Two empty ranges would also be equal, so the counted range must have a value as well
            // before the counts are taken as those of the drag.
            return model.countedRange() == model.filters().dateRange && model.countedRange().has_value();
        }));
        QVERIFY(test::waitFor([&] { return view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr; }));
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("band-narrowed-end-focused")));

        QTest::keyClick(&band.handle(BandHandle::upper), Qt::Key_Escape);
        QVERIFY(view.hasFocus());
        QVERIFY(!model.handleFocused());
        // Escape returned the keyboard to the view, but the range set by the drag stays in force.
        QVERIFY(model.filters().dateRange);
    }

    void aStoredRangeOutsideTheMonthsIsFitted()
    {
        StatisticsFixture fixture;
        const std::int64_t source = fixture.addItems("folder", "Old and new", photosWithEarlierOnes());
        // The stored range ends before the first photo and lies wholly outside the month axis,
        // which starts in January 2015.
        DateRangeMemory(fixture.defaults).save(DateRange{Month::of(1960, 1), Month::of(1965, 12)}, source);
        BandWindow b(fixture, source);
        QVERIFY(b.show());
        // Both ends are brought to the first month and not to the earlier strip, so the handles
        // share one slot.
        QCOMPARE(b.live(), (RangeTrack::Slots{0, 0}));
        QCOMPARE(b.band->handle(BandHandle::lower).valueText(), QStringLiteral("January 2015"));
        QCOMPARE(b.band->handle(BandHandle::upper).valueText(), QStringLiteral("January 2015"));
        QTest::keyClick(b.screen, Qt::Key_Tab);
        // From slot 0 one step left reaches slot -1, so a fitted range can still be widened to
        // take in the 1985 photos.
        QTest::keyClick(&b.band->handle(BandHandle::lower), Qt::Key_Left);
        QCOMPARE(b.band->handle(BandHandle::lower).valueText(), QStringLiteral("Earliest photos"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::RangeBandTest)
#include "RangeBandTest.moc"
