/*
 * Puts a chart panel through mouse, keyboard, accessibility and model calls, then checks what it
 * shows, what it draws and what it writes back. Changes go in through the widgets or through
 * StatisticsModel; draining the fixture lets the resulting counts land, after which panel, painter
 * input and model are compared with one another. Where something appears or goes away in its own
 * time, such as a popover or the legend, the CORVEL_TRY macros poll for it. No fixture is shared
 * between tests, so a selection, filter or hover set in one does not reach the next.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/BarChartPainter.h"
#include "charts/ChartView.h"
#include "common/LocaleNumbers.h"
#include "statistics/ChartEmptyState.h"
#include "statistics/ChartPanel.h"
#include "statistics/ChartReadout.h"
#include "statistics/ChartSwitch.h"
#include "statistics/PopoverRows.h"
#include "statistics/ShareImageButton.h"
#include "statistics/SplitLegend.h"
#include "statistics/SplitList.h"
#include "statistics/SplitPicker.h"
#include "stats/AxisTails.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"
#include "widgets/WrappedText.h"

namespace corvel {

namespace {

/// The chart panel of the sample library's model, as big as in a window of 1280 × 820.
struct Panel {
    // Members are destroyed in reverse order: the panel goes before the cache and the model it was
    // built on, and the fixture goes last. Keep that order when adding a member.
    StatisticsFixture fixture;
    std::unique_ptr<StatisticsModel> model;
    std::unique_ptr<ShownStatisticCache> shown;
    int shares = 0;
    std::unique_ptr<ChartPanel> panel;

    /// Over the sample library, or over `items` when there are any.
    explicit Panel(const std::vector<MediaItem>& items = {})
    {
        // An empty vector stands for the sample library, so a source without photos cannot be set
        // up through this parameter.
        model = fixture.model(items.empty() ? fixture.addSample() : fixture.addItems("folder", "Folder", items));
        fixture.loaded(*model);
        shown = std::make_unique<ShownStatisticCache>(*model, AccentColors{});
        // The share action captures this, so a Panel has to stay at the address where it was
        // built.
        panel = std::make_unique<ChartPanel>(*model, *shown, [this] { ++shares; });
        // The width matters to the header: at 810 px a hovered bar is read out in full and the
        // focal key is shown, while 400 px is too narrow for that key.
        panel->resize(810, 600);
        panel->show();
    }

    // Takes the statistic's id and drains before it returns, so callers can read the header and
    // the painter straight away.
    void select(const std::string& id)
    {
        model->setSelected(statistic(id));
        fixture.drain();
    }

    // The style is set for the statistic selected at that moment, so select() has to come first
    // when another one is meant.
    void style(ChartStyle style)
    {
        model->setChartStyle(style, model->selected());
        fixture.drain();
    }

    // Gives whatever painter the chart holds at the moment of the call; ask again after a change
    // of statistic or style instead of keeping the pointer.
    const ChartPainter* painter() const { return panel->chart()->painter(); }
};

/// The split picker's title, without the mark after it.
QString shownTitle(const SplitPicker& picker)
{
    // Cuts at the first en space (U+2002). Ordinary spaces do not count, so "Split by Brand" comes
    // back whole, and a text without an en space is returned as it is.
    return picker.text().section(QChar(0x2002), 0, 0);
}

// Writes the segments in order on one line, with * after a checked one and - after a disabled one,
// so a single comparison covers titles, order and both states. "Pie- Bars* Over time-" means that
// bars are chosen and the other two kinds cannot be picked.
QString titles(const ChartSwitch& chartSwitch)
{
    QStringList names;
    for (const QAbstractButton* segment : chartSwitch.segments()) {
        names << segment->text() + (segment->isChecked() ? QStringLiteral("*") : QString())
                     + (segment->isEnabled() ? QString() : QStringLiteral("-"));
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs each private slot as a test of its own, except that a slot ending in _data supplies
// the rows for the test it is named after.
class ChartPanelTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theHeaderOffersWhatTheStatisticOffers()
    {
        Panel panel;
        panel.select("cameras");
        // isVisible() is true only when the ancestors are shown as well, which holds because Panel
        // shows itself in its constructor.
        QVERIFY(panel.panel->chartSwitch()->isVisible());
        QCOMPARE(titles(*panel.panel->chartSwitch()), QStringLiteral("Pie Bars* Over time"));
        QCOMPARE(panel.panel->chartSwitch()->segments()[2]->objectName(), QStringLiteral("chart.overTime"));
        QVERIFY(panel.panel->splitPicker()->isVisible());
        QVERIFY(panel.panel->shareButton()->isEnabled());
        QCOMPARE(panel.panel->number()->text(), QStringLiteral("02"));

        // Focal lengths offer bars only and no split.
        panel.select("focalLengths");
        // The panel stays on show, so false here means that the switch was hidden for this
        // statistic, not merely disabled.
        QVERIFY(!panel.panel->chartSwitch()->isVisible());
        QVERIFY(!panel.panel->splitPicker()->isVisible());
        QCOMPARE(panel.panel->number()->text(), QStringLiteral("06"));
        QCOMPARE(panel.panel->captionLabel()->text(), QStringLiteral("One bar per 35mm-equivalent length"));
    }

    void pickingAKindDrawsIt()
    {
        Panel panel;
        panel.select("cameras");
        // Segments are addressed by position: 0 is Pie, 1 is Bars and 2 is Over time.
        QTest::mouseClick(panel.panel->chartSwitch()->segments()[0], Qt::LeftButton);
        panel.fixture.drain();
        // The pick is followed to both ends: first the style stored in the model for this
        // statistic, then the painter and the caption that result from it.
        QCOMPARE(panel.model->chartStyle(panel.model->selected()), ChartStyle::pie);
        QVERIFY(panel.painter()->accessibleName().startsWith(QStringLiteral("Donut chart")));
        QCOMPARE(panel.panel->captionLabel()->text(), QStringLiteral("Every camera"));
        QTest::mouseClick(panel.panel->chartSwitch()->segments()[2], Qt::LeftButton);
        // The summary by time need not exist when the click returns, so the test waits for it,
        // then drains so that the panel has taken it up before its chart name and caption are
        // read.
        CORVEL_TRY_VERIFY(panel.model->overTimeSummary(panel.model->selected()).has_value());
        panel.fixture.drain();
        QCOMPARE(panel.panel->chart()->objectName(), QStringLiteral("statistics.overTime"));
        QCOMPARE(panel.panel->captionLabel()->text(), QStringLiteral("One column per year"));
    }

    void theChosenSegmentPicksAgainAndASplitLeavesOnlyBars()
    {
        std::vector<ChartStyle> picked;
        // The switch is tested without a model here: a pick shows only as a call of this function,
        // and the checked segment is whatever setChoices() was told.
        ChartSwitch chartSwitch([&](ChartStyle style) { picked.push_back(style); });
        chartSwitch.setChoices(statistic("brands"), ChartStyle::bar, true);
        QCOMPARE(titles(chartSwitch), QStringLiteral("Pie- Bars* Over time-"));
        // The chosen segment is clicked first and still reports its style; the disabled Pie
        // reports nothing. That leaves exactly one entry in the list.
        QTest::mouseClick(chartSwitch.segments()[1], Qt::LeftButton);
        QTest::mouseClick(chartSwitch.segments()[0], Qt::LeftButton);
        QCOMPARE(picked, std::vector<ChartStyle>{ChartStyle::bar});
        // A click on the chosen segment must not toggle it off, or the switch would show no kind
        // at all.
        QVERIFY(chartSwitch.segments()[1]->isChecked());
        QCOMPARE(chartSwitch.accessibleName(), QStringLiteral("Chart kind"));
    }

    void withoutAnActionTheShareButtonIsSubdued()
    {
        ShareImageButton button;
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.ink(), Palette::subduedText);
        int shares = 0;
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shares, 0);
        // Setting an action is all it takes to wake the button: the ink turns dark and the next
        // click gets through, with no separate call to enable it.
        button.setAction([&] { ++shares; });
        QCOMPARE(button.ink(), Palette::darkText);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shares, 1);
        QCOMPARE(button.objectName(), QStringLiteral("statistics.shareImage"));
    }

    void theSplitListOpensChoosesAndCloses()
    {
        Panel panel;
        panel.select("countries");
        SplitPicker* picker = panel.panel->splitPicker();
        // The clicks and the popover below need the panel on screen, so nothing starts before the
        // window system has exposed it.
        QVERIFY(test::waitForExposed(panel.panel.get()));
        QCOMPARE(shownTitle(*picker), QStringLiteral("Split by"));
        // Assistive technology reads the button as "Split by", and the choice as its value.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picker);
        // The same interface is read again after each change below, so its value has to come from
        // the picker's present state and not from a copy made at the first query.
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Split by"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("None"));
        QTest::mouseClick(picker, Qt::LeftButton);
        QVERIFY(panel.model->splitListOpen());
        // The model's flag is already set when the click returns, but the list may take longer to
        // appear, so it is polled for. The null check comes first because the picker has no list
        // while it is closed.
        CORVEL_TRY_VERIFY(picker->list() && picker->list()->isVisible());
        PopoverRows& rows = picker->list()->rows();
        QCOMPARE(rows.row(0).title, QStringLiteral("None"));
        QVERIFY(rows.row(0).chosen);
        QCOMPARE(rows.row(1).identifier, QStringLiteral("split.brand"));
        QVERIFY(test::saveScreen(*picker->list(), QStringLiteral("statistics"), QStringLiteral("split-list")));
        // The rows with 6 px of the list's ground above and below them, inside the outline: "None"
        // starts on its darker ground 6 px down, and the last split is written in the last row.
        const QRectF lastRect = rows.rowRect(rows.rowCount() - 1);
        QCOMPARE(rows.rowRect(0).top(), double(SplitList::verticalPadding));
        // The height is the bottom of the last row, the padding under it, and 2 px for the
        // outline, one above and one below.
        QCOMPARE(picker->list()->height(), static_cast<int>(lastRect.bottom()) + SplitList::verticalPadding + 2);
        const QImage drawn = picker->list()->grab().toImage();
        // Leaves out the one-pixel outline on each side, which would otherwise count as ink.
        const QRect inner = drawn.rect().adjusted(1, 1, -1, -1);
        // The added 1 is the outline again: row rectangles are measured from inside it, the
        // picture from outside. The move by (1, 1) below corrects for the same thing.
        QCOMPARE(test::colorBounds(drawn, inner, Palette::rule).top(), 1 + SplitList::verticalPadding);
        QVERIFY(test::inkBounds(drawn, QRect(1, 1, inner.width(), SplitList::verticalPadding), Palette::background)
                    .isEmpty());
        const QRect lastRow = lastRect.toAlignedRect().translated(1, 1);
        const QRect lastText = test::inkBounds(drawn, lastRow, Palette::background);
        QVERIFY(!lastText.isEmpty());
        // Allows 2 px between the middle of the text and the middle of the row, since the ink's
        // bounds depend on which letters rise or hang.
        QVERIFY(std::abs(lastText.center().y() - lastRow.center().y()) <= 2);
        // QRect::bottom() is the last pixel inside the rectangle, so the strip under the row
        // starts one further down.
        const QRect under(1, lastRow.bottom() + 1, inner.width(), SplitList::verticalPadding);
        // The strip has to end on the last pixel inside the outline, which ties the picture to the
        // height worked out above.
        QCOMPARE(under.bottom(), inner.bottom());
        QVERIFY(test::inkBounds(drawn, under, Palette::background).isEmpty());
        // Row 1 is the brand split identified above. Its rectangle is already in the coordinates
        // of the rows widget, which is the one that receives the click.
        QTest::mouseClick(&rows, Qt::LeftButton, {}, rows.rowRect(1).center().toPoint());
        QVERIFY(!panel.model->splitListOpen());
        CORVEL_TRY_VERIFY(!picker->list());
        panel.fixture.drain();
        QCOMPARE(shownTitle(*picker), QStringLiteral("Split by Brand"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Split by"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Brand"));
        // A split leaves bars only, and its legend appears.
        QCOMPARE(titles(*panel.panel->chartSwitch()), QStringLiteral("Pie- Bars* Over time-"));
        CORVEL_TRY_VERIFY(panel.panel->legend()->isVisible());

        // Escape in the open list closes it; the model's flag follows.
        panel.model->setSplitListOpen(true);
        // Opened through the model this time, so the picker has to follow the flag without a click
        // on its button.
        CORVEL_TRY_VERIFY(picker->list() && picker->list()->isVisible());
        QTest::keyClick(picker->list(), Qt::Key_Escape);
        // The flag is read straight after the key press, while the list itself is given time to
        // go.
        QVERIFY(!panel.model->splitListOpen());
        CORVEL_TRY_VERIFY(!picker->list());

        // A split taken away elsewhere (the menu) is read at once.
        panel.model->setSplit(std::nullopt, panel.model->selected());
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("None"));
    }

    void aSplitListCutShortScrollsToItsLastRow()
    {
        Panel panel;
        panel.select("countries");
        SplitPicker* picker = panel.panel->splitPicker();
        QVERIFY(test::waitForExposed(panel.panel.get()));
        panel.model->setSplitListOpen(true);
        CORVEL_TRY_VERIFY(picker->list() && picker->list()->isVisible());
        SplitList* list = picker->list();
        PopoverRows& rows = list->rows();
        // The list is about to be cut after its second row, so a third one is needed for anything
        // to be out of sight.
        QVERIFY(rows.rowCount() >= 3);
        // Ends the list at the bottom of row 1, which leaves the last row beyond its edge and
        // forces the scroll bar to appear.
        list->resize(list->width(), static_cast<int>(rows.rowRect(1).bottom()));
        QScrollBar* bar = list->scrollArea()->verticalScrollBar();
        CORVEL_TRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // Scrolled to its end, the list shows its last row whole, at the viewport's width.
        const int last = rows.rowCount() - 1;
        const QRect lastRow = rows.rowRect(last).toRect();
        QCOMPARE(rows.width(), list->scrollArea()->viewport()->width());
        // Row rectangles belong to the rows widget, which moves under the viewport as it scrolls;
        // mapTo() turns them into the list's own coordinates before the comparison.
        QVERIFY(list->rect().contains(QRect(rows.mapTo(list, lastRow.topLeft()), lastRow.size())));
        QTest::mouseClick(&rows, Qt::LeftButton, {}, lastRow.center());
        QVERIFY(!panel.model->splitListOpen());
        QCOMPARE(panel.model->split(panel.model->selected()), list->split(last));
    }

    void legendEntriesHoverTheirSeries()
    {
        Panel panel;
        panel.select("countries");
        panel.model->setSplit(Split::byId("brand"), panel.model->selected());
        panel.fixture.drain();
        SplitLegend* legend = panel.panel->legend();
        // Being visible is not enough: the entries' rectangles are used as mouse targets below, so
        // the painter and a height above zero are waited for too.
        CORVEL_TRY_VERIFY(legend->isVisible() && legend->painter() && legend->height() > 0);
        QVERIFY(legend->height() <= 38);
        const auto& entries = legend->painter()->entries();
        QVERIFY(entries.size() >= 2);
        // Entry rectangles are in the legend's coordinates, so their centres can serve as mouse
        // positions unchanged.
        QTest::mouseMove(legend, entries[0].rect.center().toPoint());
        CORVEL_TRY_COMPARE(
            panel.model->hoveredSegment(), std::optional<HoveredSegment>(HoveredSegment{entries[0].series, {}}));
        // Another part of the screen takes the hover: leaving the entry leaves it alone.
        panel.model->setHover(
            {std::nullopt, HoveredSegment{entries[1].series, std::nullopt}, std::nullopt, std::nullopt});
        // The pointer leaves entry 0, but the hover now names the series of entry 1. The legend
        // may clear only a hover that it set itself, so this one has to survive.
        QTest::mouseMove(legend, QPoint(legend->width() - 1, legend->height() - 1));
        QCOMPARE(panel.model->hoveredSegment()->series, entries[1].series);
        // Moving onto entry 1 makes its hover the legend's own, and so the Leave event that
        // follows does clear it.
        QTest::mouseMove(legend, entries[1].rect.center().toPoint());
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers within the call, so the model can be read on the next line without
        // waiting.
        QApplication::sendEvent(legend, &leave);
        QVERIFY(!panel.model->hoveredSegment());
    }

    void assistiveTechnologyReadsThePaintedParts()
    {
        Panel panel;
        panel.select("countries");
        panel.model->setSplit(Split::byId("brand"), panel.model->selected());
        panel.fixture.drain();
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(panel.panel->chart());
        const std::vector<ChartPart> bars = panel.painter()->accessibleParts();
        QVERIFY(!bars.empty());
        // The accessible children have to match the painter's parts in number and order, since
        // they are the only way to reach bars that are painted and not widgets.
        QCOMPARE(chart->childCount(), static_cast<int>(bars.size()));
        QCOMPARE(chart->child(0)->text(QAccessible::Name), bars[0].name);

        QAccessibleInterface* legend = QAccessible::queryAccessibleInterface(panel.panel->legend());
        QCOMPARE(legend->childCount(), static_cast<int>(panel.panel->legend()->painter()->entries().size()));

        QAccessibleInterface* kinds = QAccessible::queryAccessibleInterface(panel.panel->chartSwitch());
        QCOMPARE(kinds->text(QAccessible::Name), QStringLiteral("Chart kind"));
        QCOMPARE(kinds->childCount(), 3);
        // With a split set, Bars is the checked child and Pie is disabled, the same state that the
        // segments themselves show.
        QVERIFY(kinds->child(1)->state().checked);
        QVERIFY(kinds->child(0)->state().disabled);
    }

    void theChartAndTheReadoutShareTheHover()
    {
        Panel panel;
        panel.select("cameras");
        // Taken as a copy, so it stays good whatever the cache does once the hover changes.
        const SummaryRow first = panel.shown->value().summary->summary.chartRows.front();
        // The pointer on the first bar hovers it in the model ...
        const auto* bars = dynamic_cast<const BarChartPainter*>(panel.painter());
        // Only the bar painter has bands to aim at. If another kind were drawn the cast would give
        // null, and the test stops here before using it.
        QVERIFY(bars);
        // Band 0 belongs to the first chart row, which is why the hovered key is compared with
        // that of the front row.
        const QPoint onBar = bars->frame().bandRect(0).center().toPoint();
        QTest::mouseMove(panel.panel->chart(), onBar);
        CORVEL_TRY_COMPARE(panel.model->hoveredKey(), std::optional<std::string>(first.key));
        // ... and the header reads it out, with the share while it fits.
        QCOMPARE(panel.panel->readout()->shownArrangement(), ChartReadout::Arrangement::full);
        QCOMPARE(
            panel.panel->readout()->accessibleParts().front().identifier, QStringLiteral("statistics.readoutCount"));
        QCOMPARE(panel.panel->readout()->accessibleParts().front().name, countText(first.value));
        // A key hovered in the list lights the chart too.
        panel.model->setHover({panel.shown->value().summary->summary.chartRows[1].key, {}, {}, {}});
        // There is no drain after setHover(), so the hover has to reach the painter's input within
        // that call.
        QCOMPARE(panel.painter()->input().hover.key, panel.model->hoveredKey());
        // A key that matches no row leaves nothing to read out: the readout goes empty and does
        // not keep the row it showed before.
        panel.model->setHover({std::string("no such row"), {}, {}, {}});
        QCOMPARE(panel.panel->readout()->shownArrangement(), ChartReadout::Arrangement::none);
    }

    void theReadoutDropsTheShareFirst_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("arrangement");
        // A 72-pixel name, a 40-pixel count and a 30-pixel share, 10 apart: 162 in all.
        QTest::newRow("everything") << 162.0 << int(ChartReadout::Arrangement::full);
        QTest::newRow("no room for the share") << 161.9 << int(ChartReadout::Arrangement::labelAndCount);
        // Without the share and its gap the need falls by 40: 72 + 10 + 40 = 122. So 122 still
        // holds name and count, and 121 holds neither.
        QTest::newRow("name and count") << 122.0 << int(ChartReadout::Arrangement::labelAndCount);
        QTest::newRow("nothing") << 121.0 << int(ChartReadout::Arrangement::none);
    }

    void theReadoutDropsTheShareFirst()
    {
        QFETCH(double, available);
        QFETCH(int, arrangement);
        // Only the widths of the count and the share are passed in; the 72 for the name comes from
        // ChartReadout itself.
        QCOMPARE(int(ChartReadout::arrangement(available, 40, 30)), arrangement);
    }

    void nothingCountedShowsWhyAndTheWayBack()
    {
        // Photos without camera details, taken in January and March.
        std::vector<MediaItem> items;
        for (const char* date : {"2021-01-04T10:00:00", "2021-03-04T10:00:00"}) {
            // The date is part of the id, so the two photos stay distinct items. No camera field
            // is set, which leaves the brands statistic with nothing to count.
            MediaItem item(std::string("photo-") + date, MediaKind::photo);
            item.captureDate = date;
            items.push_back(item);
        }
        Panel panel(items);
        panel.select("brands");
        QVERIFY(panel.panel->emptyState()->isVisible());
        QCOMPARE(panel.panel->emptyState()->message()->text(),
            QStringLiteral("None of these photos records a camera brand."));
        // No date range is set yet, so there is nothing that a reset could undo.
        QVERIFY(!panel.panel->emptyState()->resetButton()->isVisible());
        // February holds none of them.
        panel.model->setRange(DateRange{Month::of(2021, 2), Month::of(2021, 2)}, true);
        panel.fixture.drain();
        QVERIFY(panel.panel->emptyState()->isVisible());
        // The reason changes from the missing brand to the range, and only this case offers the
        // way back.
        QCOMPARE(panel.panel->emptyState()->message()->text(), QStringLiteral("No photos in this range"));
        QVERIFY(panel.panel->emptyState()->resetButton()->isVisible());
        QVERIFY(!panel.panel->shareButton()->isEnabled());
        QVERIFY(panel.panel->number()->isVisible());
        QTest::mouseClick(panel.panel->emptyState()->resetButton(), Qt::LeftButton);
        panel.fixture.drain();
        // The reset removes the range altogether instead of widening it, after which the first
        // reason applies again.
        QVERIFY(!panel.model->filters().dateRange);
        QCOMPARE(panel.panel->emptyState()->message()->text(),
            QStringLiteral("None of these photos records a camera brand."));
        QVERIFY(!panel.panel->emptyState()->resetButton()->isVisible());
    }

    void theFocalLengthsKeyStandsInForTheCrosshair()
    {
        Panel panel;
        panel.select("focalLengths");
        QVERIFY(panel.panel->readout()->showsFocalKey());
        panel.panel->resize(400, 600);
        CORVEL_TRY_VERIFY(!panel.panel->readout()->showsFocalKey());
    }

    void theListKeysLeaveOutTheOtherRow()
    {
        Panel panel;
        panel.select("lenses");
        // chartInput() is static and takes just the model and the cached value, so the input can
        // be examined without going through a painter.
        const ChartInput input = ChartPanel::chartInput(*panel.model, panel.shown->value());
        QVERIFY(!input.listKeys.contains(std::string(AxisTails::other)));
        QCOMPARE(input.axisLabels, 14);
        // This panel sets no lens filter, so the input must not claim one.
        QVERIFY(!input.lensPicked);
        QCOMPARE(input.ramp.size(), std::size_t(4));
    }

    void countsThatLandAsTheyWereRedrawNothing()
    {
        Panel panel;
        panel.select("brands");
        panel.style(ChartStyle::bar);
        // A copy of the whole input, to compare with what the painter holds after the refresh.
        const ChartInput drawn = panel.painter()->input();
        panel.model->refresh();
        panel.fixture.drain();
        // The recount gives the same numbers, so the input stays equal and no move may start.
        QCOMPARE(panel.painter()->input(), drawn);
        QVERIFY(!panel.panel->chart()->motion().running());

        // One step of the band: the move leaves the counts as they were; its recount lands once, at once.
        const Month last = *panel.model->histogram().end;
        panel.model->setRange(DateRange{last.advanced(-30), last}, false);
        // Read before the drain: the range has changed but its counts have not landed, so the old
        // bars must still stand.
        QCOMPARE(panel.painter()->input(), drawn);
        panel.fixture.drain();
        QVERIFY(panel.painter()->input().rows != drawn.rows);
        // The rows are new, yet nothing moves: the counts of a band step are put in place at once,
        // unlike those of the reload tested in aReloadWithNewCountsMovesTheChart.
        QVERIFY(!panel.panel->chart()->motion().running());
    }

    void theSplitLegendFollowsTheCountsOfABandStep()
    {
        Panel panel;
        panel.select("countries");
        panel.model->setSplit(Split::byId("brand"), panel.model->selected());
        panel.fixture.drain();
        const SplitLegend& legend = *panel.panel->legend();
        CORVEL_TRY_VERIFY(legend.isVisible() && legend.painter());
        // A copy, because the legend gets another split further down and the old one is needed to
        // tell them apart.
        const SplitSummary allTime = legend.painter()->split();

        // A step of the band to fewer months: the key shows the series as the bars count them now.
        const Month last = *panel.model->histogram().end;
        panel.model->setRange(DateRange{last.advanced(-30), last}, false);
        panel.fixture.drain();
        const std::optional<SplitSummary>& counted = panel.shown->value().split;
        // Makes sure that the step did change the split. If it had not, the next comparison would
        // also pass for a legend that was never updated.
        QVERIFY(counted && *counted != allTime);
        QVERIFY(legend.isVisible() && legend.painter());
        QCOMPARE(legend.painter()->split(), *counted);
        QCOMPARE(legend.accessibleName(), legend.painter()->accessiblePart().name);
    }

    void aReloadWithNewCountsMovesTheChart()
    {
        // Set up by hand instead of through Panel, because the source has to grow while the panel
        // is open.
        StatisticsFixture fixture;
        fixture.addSynthetic(41, 1500);
        auto model = fixture.model(std::nullopt);
        fixture.loaded(*model);
        ShownStatisticCache shown(*model, AccentColors{});
        ChartPanel panel(*model, shown, [] {});
        panel.resize(810, 600);
        panel.show();
        // The first counts are drawn in place. A move already running here would be mistaken for
        // the one that the reload starts.
        QVERIFY(!panel.chart()->motion().running());
        const ChartInput drawn = panel.chart()->painter()->input();
        // The move is held where it starts, to be looked at on its way.
        QVariantAnimation& animation = panel.chart()->motion().animation();
        // Only the first start is paused. The resume() further down enters Running again, and
        // without this flag it would be paused once more and never end.
        bool moved = false;
        connect(&animation, &QAbstractAnimation::stateChanged, &panel, [&](QAbstractAnimation::State state) {
            if (state == QAbstractAnimation::Running && !moved) {
                moved = true;
                animation.pause();
            }
        });
        fixture.addSynthetic(42, 1500);
        model->refresh();
        fixture.drain();
        // Had no move started, the times set below would be read from an idle animation.
        QVERIFY(moved);
        QVERIFY(panel.chart()->painter()->input().rows != drawn.rows);

        // New counts move the chart over 0.35 s, slow at both ends: the standard ease in and out,
        // a cubic curve with control points (0.42, 0) and (0.58, 1). It is read two fifths, half and
        // three fifths of the way, where it stands furthest from the toolkit's own curves: the nearest
        // there, the quadratic and the sine ease in and out, are 0.012 and 0.014 away.
        QCOMPARE(animation.duration(), 350);
        // 140, 175 and 210 ms are 0.4, 0.5 and 0.6 of 350 ms. The curve is symmetric about its
        // middle, so the outer values add up to 1: 0.3319 + 0.6681. The quadratic curve would give
        // 2 × 0.4² = 0.32 at the first point.
        const struct {
            int milliseconds;
            double progress;
        } onTheWay[] = {{140, 0.3319}, {175, 0.5}, {210, 0.6681}};
        for (const auto& point : onTheWay) {
            // Setting the time of the paused animation updates its value at once, so the readings
            // do not depend on the clock.
            animation.setCurrentTime(point.milliseconds);
            const double progress = panel.chart()->motion().progress();
            // A tolerance of 0.002 is well under the 0.012 to the nearest other curve, so a
            // swapped curve fails at the outer points. At the half all three give 0.5.
            QVERIFY2(std::abs(progress - point.progress) < 0.002,
                qPrintable(QStringLiteral("%1 ms: %2").arg(point.milliseconds).arg(progress)));
        }
        // Lets the rest run from 210 ms on, to see that the move ends by itself.
        animation.resume();
        CORVEL_TRY_VERIFY(!panel.chart()->motion().running());
    }

    void everyChartKindOfTheSampleLibrary()
    {
        Panel panel;
        // Drains first, so each picture shows the counts of the state set just before. A failed
        // QVERIFY in here returns from the lambda only, and the pictures after it are still taken.
        const auto save = [&](const char* name) {
            panel.fixture.drain();
            CORVEL_TRY_VERIFY(panel.panel->isVisible());
            QVERIFY(test::saveScreen(
                *panel.panel, QStringLiteral("statistics"), QStringLiteral("chart-") + QLatin1String(name)));
        };
        panel.select("brands");
        panel.style(ChartStyle::pie);
        save("donut");
        panel.select("cameras");
        panel.style(ChartStyle::bar);
        save("bars");
        panel.select("years");
        save("years");
        panel.select("focalLengths");
        save("focal-lengths");
        panel.model->setLens(panel.model->lenses().front().key);
        save("focal-lengths-lens");
        QVERIFY(panel.painter()->accessibleName().endsWith(QStringLiteral("for one lens")));
        // The lens is a filter of the model and not of one statistic's chart, so it is cleared
        // before the next pictures.
        panel.model->setLens(std::nullopt);
        panel.select("brands");
        panel.style(ChartStyle::overTime);
        CORVEL_TRY_VERIFY(panel.model->overTimeSummary(panel.model->selected()).has_value());
        save("over-time-years");
        const Month last = *panel.model->histogram().end;
        panel.model->setRange(DateRange{last.advanced(-17), last}, true);
        panel.fixture.drain();
        CORVEL_TRY_VERIFY(panel.model->overTimeSummary(panel.model->selected()).has_value());
        // Over this short range the columns turn from years into months; checking that first keeps
        // the picture true to its name.
        QVERIFY(panel.model->overTimeSummary(panel.model->selected())->byMonth);
        save("over-time-months");
        QCOMPARE(panel.panel->captionLabel()->text(), QStringLiteral("One column per month"));
        // Back to all dates, so the split pictures are not limited to the last months.
        panel.model->setRange(std::nullopt, true);
        panel.select("countries");
        panel.model->setSplit(Split::byId("brand"), panel.model->selected());
        save("split");
        panel.model->setHover({panel.shown->value().summary->summary.chartRows.front().key, {}, {}, {}});
        save("split-hovered");
    }
};

} // namespace corvel

// QTEST_MAIN supplies main() with an application object. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(corvel::ChartPanelTest)
#include "ChartPanelTest.moc"
