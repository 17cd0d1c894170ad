#include <QKeyEvent>
#include <QTest>

#include "appearance/Palette.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticList.h"
#include "statistics/StatisticStrip.h"
#include "statistics/StatisticsHeader.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/FadeFrames.h"
#include "widgets/CrossFade.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

/// The sample library's statistics screen, with its way back counted.
struct Screen {
    StatisticsFixture fixture;
    std::int64_t sample = fixture.addSample();
    StatisticsModel model{*fixture.store, SourceSelection(SourceRecordId{sample}), QStringLiteral("Sample"), true, 2000,
        fixture.defaults, fixture.environment()};
    int backs = 0;
    StatisticsView view{model, {[this] { ++backs; }, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing()};

    Screen()
    {
        model.load();
        view.resize(1280, 820);
        view.show();
    }
    ~Screen() { fixture.drain(); }

    bool counted()
    {
        fixture.drain();
        return view.mainRow() != nullptr && view.mainRow()->statistic() == model.selected();
    }

    /// Sends `key` to the screen; whether the screen took it.
    bool press(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }
};

} // namespace

class StatisticsViewTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theHeaderNamesTheSourceAndItsPhotos()
    {
        QCOMPARE(StatisticsHeader::photoCountText(1, false), QStringLiteral("1 photos"));
        QCOMPARE(StatisticsHeader::photoCountText(1234, true), QStringLiteral("1,234 photos so far"));
        Screen screen;
        auto* name = screen.view.findChild<TextLine*>(QStringLiteral("statistics.source"));
        QCOMPARE(name->text(), QStringLiteral("Sample"));
        auto* note = screen.view.findChild<TextLine*>(QStringLiteral("statistics.sampleNote"));
        QVERIFY(note != nullptr && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Sample data, not your photos"));
        QCOMPARE(note->color(), AccentColors{}.color());
        QCOMPARE(screen.view.findChild<TextLine*>(QStringLiteral("statistics.photoCount"))->text(),
            QStringLiteral("2,000 photos"));
        screen.model.setPartial(true);
        QCOMPARE(screen.view.findChild<TextLine*>(QStringLiteral("statistics.photoCount"))->text(),
            QStringLiteral("2,000 photos so far"));
    }

    void theStripSelectsStatistics()
    {
        Screen screen;
        const std::vector<StatisticButton*>& buttons = screen.view.strip().buttons();
        QStringList names;
        for (const StatisticButton* button : buttons) {
            names << button->objectName();
        }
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
        buttons[6]->click();
        QVERIFY(buttons[6]->isChecked());
        // A statistic in another form than the catalogue's leaves every button unselected.
        screen.model.setSelected(statistic("brands").replacingDimension(Dimension::month()));
        QCOMPARE(checked(), 0);
    }

    void countingThenTheMainRow()
    {
        Screen screen;
        QVERIFY(screen.view.countingText() != nullptr);
        QCOMPARE(screen.view.countingText()->text(), QStringLiteral("Counting…"));
        QTRY_VERIFY(screen.counted());
        QVERIFY(screen.view.countingText() == nullptr);
        MainRow& row = *screen.view.mainRow();
        // The list is 430 px wide; the chart panel takes the rest, 32 px to its right.
        QCOMPARE(row.list().width(), 430);
        QCOMPARE(row.chartPanel().x(), 430 + 32);
        QCOMPARE(row.chartPanel().width(), 1280 - 72 - 430 - 32);
        QVERIFY(MainRow::canShare(screen.view.shown().value()));
    }

    void theCountedRowFadesInFromCounting()
    {
        const test::HeldAnimationClock clock;
        Screen screen;
        QWidget* main = screen.view.countingText()->parentWidget();
        const QImage counting = main->grab().toImage();
        QTRY_VERIFY(screen.counted());
        CrossFade* fade = CrossFade::over(main);
        QVERIFY(fade != nullptr);
        // It starts from "Counting…" as it was drawn.
        QCOMPARE(main->grab().toImage(), counting);

        fade->animation()->setCurrentTime(CrossFade::milliseconds / 2);
        const QImage middle = main->grab().toImage();
        const double progress = fade->progress();
        fade->animation()->setCurrentTime(CrossFade::milliseconds);
        QTRY_VERIFY(CrossFade::over(main) == nullptr);
        const QImage row = main->grab().toImage();
        QVERIFY(test::saveScreen(middle, QStringLiteral("statistics"), QStringLiteral("counted-row-fading-in")));
        QVERIFY(row != counting);
        const test::FadeFrameCheck check = test::checkFadeFrame(counting, middle, row, Palette::background, progress);
        QCOMPARE(check.offTheMix, 0);
        QCOMPARE(check.bare, 0);
    }

    void aNewStatisticCrossFadesTheRowAndClearsTheHover()
    {
        Screen screen;
        QTRY_VERIFY(screen.counted());
        MainRow* before = screen.view.mainRow();
        screen.model.setHover({std::string("Canon"), std::nullopt, std::string("2019"), std::string("2019 · 3")});
        screen.model.setSelected(statistic("countries"));
        QCOMPARE(screen.model.hoveredKey(), std::nullopt);
        QCOMPARE(screen.model.hoveredColumn(), std::nullopt);
        QCOMPARE(screen.model.hoveredCellLine(), std::nullopt);
        QTRY_VERIFY(screen.counted());
        QVERIFY(screen.view.mainRow() != before);
        QWidget* main = screen.view.mainRow()->parentWidget();
        QVERIFY(CrossFade::over(main) != nullptr || screen.view.mainRow()->isVisible());
        QTRY_VERIFY(CrossFade::over(main) == nullptr);
    }

    void escapeClosesListsFirstThenGoesBack()
    {
        Screen screen;
        screen.model.setSplitListOpen(true);
        QVERIFY(screen.press(Qt::Key_Escape));
        QVERIFY(!screen.model.splitListOpen());
        QCOMPARE(screen.backs, 0);
        QVERIFY(screen.press(Qt::Key_Escape));
        QCOMPARE(screen.backs, 1);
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
        QVERIFY(!screen.press(Qt::Key_Left));
        QVERIFY(!screen.press(Qt::Key_Right));
        screen.model.setLensListOpen(false);
        QVERIFY(screen.press(Qt::Key_Right));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsViewTest)
#include "StatisticsViewTest.moc"
