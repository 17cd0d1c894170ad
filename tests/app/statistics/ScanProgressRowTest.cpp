/*
 * Tests the row that reports a running scan above the date band, from its texts and accessible
 * value to the way it fades, grows and changes jobs. Activities go in through
 * StatisticsView::setActivities; the first becomes the row's job and the others only a count in
 * its line. On a shown screen the row's fade drives its opacity, its height and the position of
 * what lies below together. Most of the animation checks set the fade to chosen times by hand and
 * compare the result with a still layout or with the ease curve.
 */
#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include "appearance/Palette.h"
#include "band/RangeBand.h"
#include "library/ScanActivity.h"
#include "statistics/ScanProgressRow.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/FadeFrames.h"
#include "support/Patience.h"
#include "widgets/CrossFade.h"
#include "widgets/OutlinedButton.h"
#include "widgets/TextLine.h"

// Lets the "total" column hold an empty optional for a scan whose total isn't known yet.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace corvel {

namespace {

// Each call uses the id "folder-1", so two scans made here count as the same job with new text; a
// test that needs another job builds its own activity.
ScanActivity scan(const QString& status, std::optional<ScanFraction> fraction = std::nullopt)
{
    return {"folder-1", QStringLiteral("Trip"), status, fraction, ScanActivity::CancelScan{"folder-1"}, true};
}

/// The all-sources screen at the window's size, shown unless asked not to be.
struct Screen {
    // The model and the view are built from the fixture, so it is declared first and destroyed
    // last.
    StatisticsFixture fixture;
    std::unique_ptr<StatisticsModel> model = fixture.model(std::nullopt);
    StatisticsView view{*model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing()};
    /// The main row's place under the date band, which shows "Counting…" until the counts come.
    QWidget* main = view.countingText()->parentWidget();

    // With `shown` false a test can set activities before the view is on show, which puts the row
    // in place at full size without a fade.
    explicit Screen(bool shown = true)
    {
        view.resize(1280, 820);
        if (shown) {
            view.show();
        }
    }
    // Members are destroyed after this body, so the model and the view are still alive during the
    // drain.
    ~Screen() { fixture.drain(); }

    /// The top of what lies under the row: the date band, and the main row under it.
    int below() const { return view.rangeBand().y(); }
};

} // namespace

class ScanProgressRowTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theStatusLineNamesTheJobAndTheOthers_data()
    {
        QTest::addColumn<int>("others");
        QTest::addColumn<bool>("showsName");
        QTest::addColumn<QString>("text");
        // The count phrase is left out when there are no others, singular for one and plural for
        // two; the source's name goes in front only when asked for.
        QTest::newRow("alone") << 0 << false << QStringLiteral("Reading · 250 items");
        QTest::newRow("one more") << 1 << false << QStringLiteral("Reading · 250 items · 1 more source scanning");
        QTest::newRow("two more") << 2 << false << QStringLiteral("Reading · 250 items · 2 more sources scanning");
        QTest::newRow("named") << 0 << true << QStringLiteral("Trip · Reading · 250 items");
    }

    void theStatusLineNamesTheJobAndTheOthers()
    {
        QFETCH(int, others);
        QFETCH(bool, showsName);
        QFETCH(QString, text);
        QCOMPARE(ScanProgressRow::statusText(scan(QStringLiteral("Reading · 250 items")), others, showsName), text);
    }

    void theButtonPausesTheHeaderPassAndCancelsTheRest()
    {
        QCOMPARE(ScanProgressRow::stopTitle(ScanActivity::PauseCameras{}), QStringLiteral("Pause"));
        QCOMPARE(ScanProgressRow::stopTitle(ScanActivity::CancelScan{"x"}), QStringLiteral("Cancel"));
        QCOMPARE(ScanProgressRow::stopTitle(ScanActivity::CancelICloudDetails{}), QStringLiteral("Cancel"));
    }

    void theBarReadsItsWholePercentage_data()
    {
        QTest::addColumn<std::optional<std::int64_t>>("total");
        QTest::addColumn<std::int64_t>("read");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("fill");
        // Five items read without a known total give no percentage: the value is a word and the
        // bar stays empty.
        QTest::newRow("starting") << std::optional<std::int64_t>() << std::int64_t(5) << QStringLiteral("starting")
                                  << 0.0;
        // 0.29 × 100 is 28.999…: counted in whole numbers it stays 29.
        QTest::newRow("29 of 100") << std::optional<std::int64_t>(100) << std::int64_t(29)
                                   << QStringLiteral("29 percent") << 0.29;
        // 999 of 1000 is 99.9 percent, cut down and not rounded up, so it doesn't read as
        // finished; the fill keeps the exact 0.999.
        QTest::newRow("999 of 1000") << std::optional<std::int64_t>(1000) << std::int64_t(999)
                                     << QStringLiteral("99 percent") << 0.999;
        QTest::newRow("all") << std::optional<std::int64_t>(7) << std::int64_t(7) << QStringLiteral("100 percent")
                             << 1.0;
    }

    void theBarReadsItsWholePercentage()
    {
        QFETCH(std::optional<std::int64_t>, total);
        QFETCH(std::int64_t, read);
        QFETCH(QString, value);
        QFETCH(double, fill);
        // The fraction comes from the scan's own counts, as the library reports them.
        ActivityInput input;
        SourceState source = SourceState::folder("/p/Trip");
        source.phase = Phase::scanning(ImportProgress{read, total});
        input.sources = {source};
        const std::vector<ScanActivity> activities = activitiesFor(input, std::nullopt);
        QCOMPARE(activities.size(), 1U);

        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        ShownStatisticCache shown(*model, {});
        ScanProgressRow row(false, shown, [] {});
        row.present(activities.front(), 0);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row);
        // The bar is looked up as the row's last accessible child; the role check after it fails
        // if another child is added behind it.
        QAccessibleInterface* bar = accessible->child(accessible->childCount() - 1);
        QCOMPARE(bar->role(), QAccessible::ProgressBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Scan progress"));
        QCOMPARE(bar->text(QAccessible::Value), value);
        QCOMPARE(row.shownFraction(), fill);
    }

    void theScreenShowsOneRowForTheFirstJob()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        std::vector<ScanActivity> stopped;
        StatisticsView view(*model,
            {[] {}, [&](const ScanActivity& activity) { stopped.push_back(activity); }, true, false, {}},
            fixture.sharing());
        view.resize(1280, 820);
        view.show();
        QVERIFY(!view.progressRow().isVisible());

        ScanActivity pass{"applePhotos", QStringLiteral("Apple Photos"), QStringLiteral("Years and countries ready"),
            ScanFraction{40, 100}, ScanActivity::PauseCameras{}, true};
        // The two others are the same sample job with different texts; for the status line they
        // count as two more.
        view.setActivities({pass, scan(QStringLiteral("Looking for photos…")), scan(QStringLiteral("Copying…"))});
        QVERIFY(view.progressRow().isVisible());
        auto* status = view.findChild<TextLine*>(QStringLiteral("statistics.scanStatus"));
        // The all-sources screen names the job's source.
        QCOMPARE(status->text(), QStringLiteral("Apple Photos · Years and countries ready · 2 more sources scanning"));
        auto* button = view.findChild<OutlinedButton*>(QStringLiteral("statistics.stopScan"));
        QCOMPARE(button->text(), QStringLiteral("Pause"));
        button->click();
        // The callback receives the whole activity, so its receiver can tell which job to stop and
        // how.
        QCOMPARE(stopped, std::vector<ScanActivity>{pass});

        view.setActivities({});
        // On a shown view the row leaves with a fade, so it can still be visible right after the
        // call.
        CORVEL_TRY_VERIFY(!view.progressRow().isVisible());
        fixture.drain();
    }

    void theRowComesAndGoesWithAFade()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        StatisticsView view(*model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        view.resize(1280, 820);
        view.show();
        // A view that isn't on show puts the row in place at once, so it has to be on screen
        // before a fade can be checked.
        QVERIFY(test::waitForExposed(&view));
        ScanProgressRow& row = view.progressRow();
        QVariantAnimation& fade = row.fade();
        QCOMPARE(fade.duration(), 250);

        view.setActivities({scan(QStringLiteral("Copying…"))});
        QVERIFY(row.isVisible());
        QCOMPARE(fade.state(), QAbstractAnimation::Running);
        // Paused, the animation holds still between the times set by hand, so the speed of the
        // machine can't shift the values.
        fade.pause();
        fade.setCurrentTime(0);
        QCOMPARE(row.shown(), 0.0);
        // Eased in and out: slower than an even pace at the start, halfway at half time.
        fade.setCurrentTime(50);
        // 50 of 250 ms is a fifth of the time; an even pace would give 0.2 here.
        const double early = row.shown();
        QVERIFY2(early > 0 && early < 0.2, qPrintable(QString::number(early)));
        fade.setCurrentTime(125);
        QVERIFY(qAbs(row.shown() - 0.5) < 0.01);
        QCOMPARE(static_cast<QGraphicsOpacityEffect*>(row.graphicsEffect())->opacity(), row.shown());
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("progress-row-fading-in")));
        fade.setCurrentTime(200);
        QVERIFY(row.shown() > 0.9 && row.shown() < 1);
        // Setting the time to the full duration ends the animation even from a pause, which brings
        // the row to its resting state.
        fade.setCurrentTime(ScanProgressRow::fadeMilliseconds);
        QCOMPARE(fade.state(), QAbstractAnimation::Stopped);
        QCOMPARE(row.shown(), 1.0);
        // At rest the row is drawn straight.
        QVERIFY(!row.graphicsEffect()->isEnabled());

        // The same job with news leaves the row as it is.
        view.setActivities({scan(QStringLiteral("Reading…"))});
        QCOMPARE(fade.state(), QAbstractAnimation::Stopped);

        // Leaving, the row stays until it has faded out.
        view.setActivities({});
        QVERIFY(row.isVisible());
        fade.pause();
        fade.setCurrentTime(125);
        QVERIFY(qAbs(row.shown() - 0.5) < 0.01);
        // A job that comes back meanwhile turns the fade round from where it stands.
        view.setActivities({scan(QStringLiteral("Copying…"))});
        // The pause is over: the change of direction starts the animation again, and its end value
        // tells which way it is heading.
        QCOMPARE(fade.state(), QAbstractAnimation::Running);
        QCOMPARE(fade.endValue().toDouble(), 1.0);
        QVERIFY(qAbs(row.shown() - 0.5) < 0.01);

        // Attached before the row is told to leave, so that the signal can't be missed; this last
        // fade runs in real time.
        QSignalSpy finished(&fade, &QAbstractAnimation::finished);
        view.setActivities({});
        QVERIFY(test::waitForSignal(finished));
        QVERIFY(!row.isVisible());
        QCOMPARE(row.shown(), 0.0);
        fixture.drain();
    }

    void whatLiesBelowMovesWithTheRow()
    {
        // With the clock held the fade stays Running without being paused, and each frame checked
        // below is one that the test sets.
        const test::HeldAnimationClock clock;
        // The still layouts: without the row, and with it as a screen not on show yet puts it at once.
        Screen still(false);
        still.view.setActivities({scan(QStringLiteral("Copying…"))});
        still.view.show();
        QVERIFY(test::waitForExposed(&still.view));
        Screen screen;
        QVERIFY(test::waitForExposed(&screen.view));
        const ScanProgressRow& stillRow = still.view.progressRow();
        const int alone = screen.below();
        const int withRow = still.below();
        // QRect::bottom() is the last pixel inside the rectangle, one less than the top of what
        // follows, hence the + 1.
        const int gapUnderRow = withRow - (stillRow.geometry().bottom() + 1);
        // The room taken is the row plus a gap, so it has to exceed the row's own height.
        QVERIFY(withRow - alone > stillRow.height());
        const QRect mainAlone = screen.main->geometry();
        ScanProgressRow& row = screen.view.progressRow();
        QVariantAnimation& fade = row.fade();

        screen.view.setActivities({scan(QStringLiteral("Copying…"))});
        QCOMPARE(fade.state(), QAbstractAnimation::Running);
        // At the first frame the row takes no height, and its gap isn't there yet either.
        QCOMPARE(row.height(), 0);
        QCOMPARE(screen.below(), alone);
        // Half way along the curve the row has grown half its height, drawn whole from its top, and
        // what lies below has moved half its way, keeping the screen's spacing under the row.
        fade.setCurrentTime(ScanProgressRow::fadeMilliseconds / 2);
        QVERIFY(qAbs(row.shown() - 0.5) < 0.01);
        // Heights are whole pixels, so half of an odd height can't be met exactly; one pixel of
        // play is allowed.
        QVERIFY2(qAbs(row.height() - row.fullHeight() / 2.0) <= 1, qPrintable(QString::number(row.height())));
        QCOMPARE(row.content().geometry(), QRect(0, 0, row.width(), row.fullHeight()));
        const int moved = screen.below() - alone;
        QVERIFY2(qAbs(moved - (withRow - alone) / 2.0) <= 1, qPrintable(QString::number(moved)));
        // The gap grows along with the row: for a row of 30 px and a gap of 10, the move of 20 at
        // half way is 15 of row and 5 of gap.
        QVERIFY(qAbs(screen.below() - (row.geometry().bottom() + 1) - gapUnderRow / 2.0) <= 1);
        QCOMPARE(screen.main->y() - mainAlone.y(), moved);
        // The main row's top moves down but its bottom stays, so it gives up height and isn't
        // pushed off the screen.
        QCOMPARE(screen.main->geometry().bottom(), mainAlone.bottom());
        QVERIFY(test::saveScreen(screen.view, QStringLiteral("statistics"), QStringLiteral("progress-row-growing")));
        // At the end the layout is the still one.
        fade.setCurrentTime(ScanProgressRow::fadeMilliseconds);
        QCOMPARE(row.geometry(), stillRow.geometry());
        QCOMPARE(screen.below(), withRow);
        QCOMPARE(screen.main->geometry(), still.main->geometry());

        // Leaving, it shrinks along the same curve; a job that comes back half way turns it round
        // from what is shown, without a jump.
        screen.view.setActivities({});
        fade.setCurrentTime(ScanProgressRow::fadeMilliseconds / 2);
        QVERIFY(qAbs(screen.below() - alone - (withRow - alone) / 2.0) <= 1);
        const QRect halfway = row.geometry();
        const int halfBelow = screen.below();
        screen.view.setActivities({scan(QStringLiteral("Copying…"))});
        QCOMPARE(fade.endValue().toDouble(), 1.0);
        // No tolerance here: turning round must not shift the row by even a pixel.
        QCOMPARE(row.geometry(), halfway);
        QCOMPARE(screen.below(), halfBelow);
        fade.setCurrentTime(fade.duration());
        QCOMPARE(screen.below(), withRow);
        screen.view.setActivities({});
        fade.setCurrentTime(fade.duration());
        QVERIFY(row.isHidden());
        QCOMPARE(screen.below(), alone);
        QCOMPARE(screen.main->geometry(), mainAlone);
    }

    void aQuickJobTakesNoMoreRoomThanItShows()
    {
        const test::HeldAnimationClock clock;
        Screen still(false);
        still.view.setActivities({scan(QStringLiteral("Looking for photos…"))});
        still.view.show();
        QVERIFY(test::waitForExposed(&still.view));
        Screen screen;
        QVERIFY(test::waitForExposed(&screen.view));
        const int alone = screen.below();
        const int withRow = still.below();
        ScanProgressRow& row = screen.view.progressRow();
        const auto* status = screen.view.findChild<TextLine*>(QStringLiteral("statistics.scanStatus"));
        // Fetched once and read at every frame, so the row has to keep this same effect object
        // throughout.
        const auto* opacity = static_cast<QGraphicsOpacityEffect*>(row.graphicsEffect());

        // A rescan that finds nothing new ends a few frames after it starts: the row turns back from
        // where it stands, and at every frame it takes only the share of its room that it shows, its
        // line of text laid out whole, so that the screen never holds an empty band.
        screen.view.setActivities({scan(QStringLiteral("Looking for photos…"))});
        // 60 of 250 ms is early on the curve, so only a small part of the row has appeared when
        // the job ends.
        row.fade().setCurrentTime(60);
        const double peak = row.shown();
        QVERIFY(peak > 0);
        screen.view.setActivities({});
        // The last pass is at 200: at 250 the fade is over and the row hidden, which is checked
        // after the loop.
        for (int time = 0; time < ScanProgressRow::fadeMilliseconds; time += 50) {
            row.fade().setCurrentTime(time);
            const double shown = row.shown();
            QVERIFY(shown <= peak);
            // Room and opacity must agree: if row and gap took 40 px and 0.1 were shown, what lies
            // below would sit 4 px lower, give or take one.
            QVERIFY2(qAbs(screen.below() - alone - shown * (withRow - alone)) <= 1, qPrintable(QString::number(time)));
            QCOMPARE(opacity->opacity(), shown);
            QCOMPARE(status->shownText(), QStringLiteral("Trip · Looking for photos…"));
        }
        row.fade().setCurrentTime(ScanProgressRow::fadeMilliseconds);
        QVERIFY(row.isHidden());
        QCOMPARE(screen.below(), alone);
    }

    void anotherFirstJobCrossFadesTheRow()
    {
        const test::HeldAnimationClock clock;
        Screen screen;
        QVERIFY(test::waitForExposed(&screen.view));
        ScanProgressRow& row = screen.view.progressRow();
        QWidget& content = row.content();
        auto* status = screen.view.findChild<TextLine*>(QStringLiteral("statistics.scanStatus"));
        screen.view.setActivities({scan(QStringLiteral("Copying…"))});
        // Finishes the row's own fade first, so that only the cross-fade is at work afterwards.
        row.fade().setCurrentTime(row.fade().duration());
        const int below = screen.below();

        // The same job with news changes its text at once.
        screen.view.setActivities({scan(QStringLiteral("Reading · 5 items"))});
        QVERIFY(CrossFade::over(&content) == nullptr);
        QCOMPARE(status->text(), QStringLiteral("Trip · Reading · 5 items"));

        const QImage before = content.grab().toImage();
        // The different id is what makes this another job; new text under the old id brings no
        // cross-fade.
        const ScanActivity next{"folder-2", QStringLiteral("Holiday"), QStringLiteral("Looking for photos…"),
            std::nullopt, ScanActivity::CancelScan{"folder-2"}, true};
        screen.view.setActivities({next});
        CrossFade* fade = CrossFade::over(&content);
        QVERIFY(fade != nullptr);
        QCOMPARE(fade->animation()->duration(), ScanProgressRow::fadeMilliseconds);
        // The label holds the new text at once; only the picture drawn over it still shows the
        // old.
        QCOMPARE(status->text(), QStringLiteral("Holiday · Looking for photos…"));
        // It starts from what the row drew, and passes through both jobs' lines on the ease in and out.
        QCOMPARE(content.grab().toImage(), before);
        fade->animation()->setCurrentTime(ScanProgressRow::fadeMilliseconds / 2);
        // The frame check further down mixes the pictures by this measured progress, not by an
        // assumed 0.5.
        const double progress = fade->progress();
        QVERIFY(qAbs(progress - 0.5) < 0.01);
        const QImage middle = content.grab().toImage();
        QVERIFY(test::saveScreen(middle, QStringLiteral("statistics"), QStringLiteral("progress-row-next-job")));
        fade->animation()->setCurrentTime(ScanProgressRow::fadeMilliseconds);
        // The cross-fade may go only once the event loop has run, and the next picture must show
        // the row without it.
        CORVEL_TRY_VERIFY(CrossFade::over(&content) == nullptr);
        const QImage after = content.grab().toImage();
        // With two equal pictures any mix would match, and the frame check would prove nothing.
        QVERIFY(after != before);
        const test::FadeFrameCheck check = test::checkFadeFrame(before, middle, after, Palette::background, progress);
        QCOMPARE(check.offTheMix, 0);
        QCOMPARE(check.bare, 0);
        // The row keeps its height: nothing below moves.
        QCOMPARE(screen.below(), below);
    }

    void offScreenTheRowComesAndGoesAtOnce()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        // This view is never shown, so the row jumps to 1.0 and away again without an animation.
        StatisticsView view(*model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        ScanProgressRow& row = view.progressRow();
        view.setActivities({scan(QStringLiteral("Copying…"))});
        // isVisible() is false for any child of an unshown view; isHidden() tells the row's own
        // state.
        QVERIFY(!row.isHidden());
        QCOMPARE(row.shown(), 1.0);
        view.setActivities({});
        QVERIFY(row.isHidden());
        QCOMPARE(row.fade().state(), QAbstractAnimation::Stopped);
        fixture.drain();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ScanProgressRowTest)
#include "ScanProgressRowTest.moc"
