/*
 * Checks the list column that shows a statistic's ranked rows with a headline, notes and a
 * readout. Many tests build a Column, which loads a sample model, and make lists of chosen sizes
 * from it, since the size decides what scrolls, shrinks or is cut off. Others feed hand-made
 * content to a bare ListRows or ListReadout. Hover, lens and selection live in the model, so tests
 * change them there and then look at the widgets, waiting where the change arrives later.
 */
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <numeric>
#include <utility>

#include "appearance/ScrollIndicator.h"
#include "common/LocaleNumbers.h"
#include "statistics/LensPicker.h"
#include "statistics/ListHeadline.h"
#include "statistics/ListNotes.h"
#include "statistics/ListReadout.h"
#include "statistics/ListRows.h"
#include "statistics/StatisticList.h"
#include "stats/AxisTails.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

namespace {

/// The sample library's model, loaded, and a list column of it.
struct Column {
    // The order of these members matters: the model is made from the fixture and the cache from
    // the model, so they are initialized in this order and destroyed in reverse.
    StatisticsFixture fixture;
    std::unique_ptr<StatisticsModel> model = fixture.model(fixture.addSample(), 2000);
    ShownStatisticCache shown{*model, {}};

    // The parameter hides the function `statistic`, hence the qualified call. The selection is
    // made before loading, so a test starts on its statistic without switching afterwards.
    Column(const std::string& statistic = "brands")
    {
        model->setSelected(corvel::statistic(statistic));
        fixture.loaded(*model);
    }
    // A destructor body runs before the members are destroyed, so the fixture is drained while the
    // model and the cache still exist. Tests declare their lists after the Column, which means the
    // lists are gone by then.
    ~Column() { fixture.drain(); }

    // Each call makes a separate window on the same model and cache, so one test can compare two
    // sizes of the same content. The caller owns the list and must let go of it before the Column
    // ends.
    std::unique_ptr<StatisticList> list(QSize size, bool scrolls = true, bool atEnd = false)
    {
        auto list = std::make_unique<StatisticList>(*model, shown, scrolls, atEnd);
        list->resize(size);
        list->show();
        return list;
    }
};

/// `count` rows of `statistic`, the last one the folded rest.
ListRows::Content manyRows(int count)
{
    // Counts fall by one per row down to the rest's 1, so manyRows(5) has the counts 5, 4, 3, 2
    // and 1. Each share is simply 1/count, here 0.2, and does not follow from the row's own count.
    // `count` must be at least 1, because the rest is added in any case.
    ListRows::Content content;
    content.statistic = statistic("lenses");
    for (int i = 0; i < count - 1; ++i) {
        // Numbers 0, 7, 14 and so on get a longer name, so the rows need not all have the same
        // height.
        const std::string name = "Lens number " + std::to_string(i) + (i % 7 == 0 ? " with a longer name to wrap" : "");
        content.rows.push_back({name, name, count - i, 1.0 / count});
    }
    // The key, not the name, marks this row as the rest. It has to stay last: the hover, glyph and
    // accessibility tests look for the rest at the final index.
    content.rows.push_back({std::string(AxisTails::other), "Other", 1, 1.0 / count});
    return content;
}

} // namespace

class StatisticListTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theColumnShowsTheSummarysRowsAndReadout()
    {
        Column column;
        auto list = column.list({430, 700});
        // Expected values are read from the model's summary instead of being written out, so the
        // checks hold whatever the sample library contains. The unknown line is likewise compared
        // with the count, which covers both a visible and a hidden line.
        const StatisticSummary summary = column.model->summary(column.model->selected())->summary;
        QCOMPARE(list->headline().headline(), QStringLiteral("Brand"));
        QCOMPARE(list->rows().rowCount(), static_cast<int>(summary.listRows.size()));
        QCOMPARE(list->rows().row(0).row, summary.listRows.front());
        auto* total = list->findChild<ReadoutLine*>(QStringLiteral("statistics.total"));
        QCOMPARE(total->label(), QStringLiteral("Photos in this chart"));
        QCOMPARE(total->count(), countText(summary.total));
        auto* unknown = list->findChild<ReadoutLine*>(QStringLiteral("statistics.unknown"));
        QCOMPARE(unknown->isVisible(), summary.unknown > 0);
        QVERIFY(list->notes().isEmpty());
        QCOMPARE(list->heights().notes, 0.0);
        // Every row fits at this height: nothing to scroll.
        QCOMPARE(list->scrollArea()->verticalScrollBar()->maximum(), 0);
        QCOMPARE(list->rows().width(), 430);
    }

    void rowsThatDoNotFitScrollAtTheColumnsWidth()
    {
        Column column("cameras");
        auto list = column.list({430, 250});
        QScrollArea& scroll = *list->scrollArea();
        QVERIFY(scroll.verticalScrollBar()->maximum() > 0);
        // The indicator takes no width: the rows are laid out at the viewport's width, the column's.
        ListRows& rows = list->rows();
        QCOMPARE(scroll.viewport()->width(), 430);
        QCOMPARE(rows.width(), 430);
        // The rows area holds whole rows as measured at that width.
        const std::vector<double>& heights = rows.measuredHeights(430);
        // Adds up rows for as long as the next one still fits, with 0.5 allowed for rounding. With
        // rows of 40 and an area of 200 the sum is 200 and matches; an area of 210 would also give
        // 200, and the comparison would fail because the area ends inside a row.
        double whole = 0;
        for (const double height : heights) {
            if (whole + height > list->heights().rows + 0.5) {
                break;
            }
            whole += height;
        }
        QCOMPARE(list->heights().rows, whole);
        // Guards the check above: if all rows fitted, their sum would say nothing about where a
        // list is cut.
        QVERIFY(whole < std::accumulate(heights.begin(), heights.end(), 0.0));
        // Short, the headline has stepped down from its biggest size.
        QVERIFY(list->headline().shownVariant().headline < ListHeadline::variants.front().headline);
    }

    // The rows' scroll bar is the thin indicator over their trailing edge: none at rest, shown
    // while the rows scroll and while the pointer is over it.
    void theRankedListShowsItsIndicatorWhileItScrolls()
    {
        Column column("cameras");
        auto list = column.list({430, 250});
        QScrollArea& scroll = *list->scrollArea();
        QScrollBar& bar = *scroll.verticalScrollBar();
        const ScrollIndicator& indicator = *ScrollIndicator::of(&bar);
        QVERIFY(test::waitForExposed(list.get()));
        CORVEL_TRY_VERIFY(bar.isVisible());
        QCOMPARE(bar.width(), ScrollIndicator::thickness);
        // The bar's right edge, mapped into the list, falls on the column's full width, while the
        // rows below are 430 wide too. Both can hold only if the bar lies over the rows instead of
        // beside them.
        QCOMPARE(bar.mapTo(list.get(), QPoint(bar.width(), 0)).x(), 430);
        QCOMPARE(list->rows().width(), 430);
        CORVEL_TRY_COMPARE(indicator.opacity(), 0.0);
        QVERIFY(test::saveScreen(*list, QStringLiteral("statistics"), QStringLiteral("list-scroll-at-rest")));

        bar.setValue(bar.maximum() / 2);
        // Read at once, without waiting: full opacity has to come with the scroll itself. The fade
        // back to 0 takes time, so that one is waited for.
        QCOMPARE(indicator.opacity(), 1.0);
        QVERIFY(test::saveScreen(*list, QStringLiteral("statistics"), QStringLiteral("list-scrolling")));
        QTest::mouseMove(&bar, bar.rect().center());
        CORVEL_TRY_VERIFY(indicator.hovered());
        QVERIFY(test::saveScreen(*list, QStringLiteral("statistics"), QStringLiteral("list-scroll-pointed-at")));

        QTest::mouseMove(list.get(), QPoint(10, 10));
        CORVEL_TRY_VERIFY(!indicator.hovered());
        CORVEL_TRY_COMPARE(indicator.opacity(), 0.0);
        // Pointing at the bar and leaving it again must not move the rows.
        QCOMPARE(bar.value(), bar.maximum() / 2);
        QVERIFY(test::saveScreen(*list, QStringLiteral("statistics"), QStringLiteral("list-scrolled-at-rest")));
    }

    // A list that scrolls is laid out as one that does not: its rows, the one under the pointer
    // among them, span the column, and their counts and shares stand where the short list has them,
    // with the indicator lying over the trailing edge.
    void aScrollingListReachesTheTrailingEdgeOfAShortOne()
    {
        Column column("cameras");
        auto scrolling = column.list({430, 250});
        auto whole = column.list({430, 2000});
        QVERIFY(test::waitForExposed(scrolling.get()) && test::waitForExposed(whole.get()));
        CORVEL_TRY_VERIFY(scrolling->scrollArea()->verticalScrollBar()->isVisible());
        QCOMPARE(whole->scrollArea()->verticalScrollBar()->maximum(), 0);
        // Hover is kept in the model, so this one call lights the same row in both lists, although
        // the key is taken from only one of them.
        column.model->setHover({whole->rows().content().rows.front().key, {}, {}, {}});
        // Maps a rectangle from the rows' coordinates to its left and right edges in the list's
        // own. With the rows at x 0, a rectangle from 0 to 430 gives the pair (0, 430). Vertical
        // positions are left out because the two lists differ in height.
        const auto across = [](const StatisticList& list, const QRectF& inRows) {
            const QPoint origin = list.rows().mapTo(&list, QPoint(0, 0));
            return std::pair(origin.x() + inRows.left(), origin.x() + inRows.right());
        };
        for (const StatisticList* list : {scrolling.get(), whole.get()}) {
            QVERIFY(list->rows().row(0).hovered);
            QCOMPARE(across(*list, list->rows().rowRect(0)), std::pair(0.0, 430.0));
        }
        const ListRows& rows = scrolling->rows();
        const ListRows& shortRows = whole->rows();
        const Statistic& statistic = rows.content().statistic;
        // One index serves both lists, which relies on their having the same rows in the same
        // order, as they show the same statistic of the same model.
        for (int i = 0; i < rows.rowCount(); ++i) {
            const auto shown = rows.painter().geometry(statistic, rows.row(i), rows.width());
            const auto inShort = shortRows.painter().geometry(statistic, shortRows.row(i), shortRows.width());
            QCOMPARE(across(*scrolling, shown.count), across(*whole, inShort.count));
            QCOMPARE(across(*scrolling, shown.share), across(*whole, inShort.share));
        }
    }

    // Without scrolling there is no scroll area, and the rows widget is taller than the space it
    // is given. Aligning its end with the area's end pushes its top above the area, hence the
    // negative y. QRect::bottom() is top + height - 1, so an area 100 high ends at 99.
    void aListThatDoesNotScrollKeepsItsLastRowsInViewAtTheEnd()
    {
        Column column("cameras");
        auto list = column.list({430, 250}, false, true);
        QVERIFY(list->scrollArea() == nullptr);
        QCOMPARE(list->rows().width(), 430);
        QCOMPARE(list->rows().geometry().bottom(), list->rowsArea().height() - 1);
        QVERIFY(list->rows().y() < 0);
    }

    void theHeadlineStepsDownAsTheColumnGetsShorter()
    {
        // Infinity lets the first variant pass; after that each ideal height must be strictly
        // smaller than the one before. A variant added out of order fails here.
        double previous = std::numeric_limits<double>::infinity();
        for (const ListHeadline::Variant& variant : ListHeadline::variants) {
            const double height = ListHeadline::idealHeight(variant);
            QVERIFY(height < previous);
            previous = height;
        }
        // With no height given, the biggest variant is chosen. A height equal to a variant's ideal
        // is enough for it, and one unit less moves on to the next, so the limit is inclusive.
        // Even a height of 0 gets a variant, index 5, instead of none.
        QCOMPARE(ListHeadline::choose(std::nullopt), 0U);
        QCOMPARE(ListHeadline::choose(ListHeadline::idealHeight(ListHeadline::variants[2])), 2U);
        QCOMPARE(ListHeadline::choose(ListHeadline::idealHeight(ListHeadline::variants[2]) - 1), 3U);
        QCOMPARE(ListHeadline::choose(0), 5U);
        QVERIFY(ListHeadline::variants[4].inline_ && ListHeadline::variants[5].inline_);
        QVERIFY(!ListHeadline::variants[3].inline_);
    }

    void theLensPickerStandsAboveTheFocalLengthsOnly()
    {
        Column column("focalLengths");
        auto list = column.list({430, 700});
        // The picker is a pointer that may be null, so it is tested before it is asked anything.
        QVERIFY(list->notes().lensPicker() != nullptr && list->notes().lensPicker()->isVisible());
        QVERIFY(!list->notes().lensPicker()->isInline());
        QCOMPARE(list->findChild<ReadoutLine*>(QStringLiteral("statistics.total"))->label(),
            QStringLiteral("Photos in this chart"));
        // Nothing is called on the list itself: the readout follows the model, and its new label
        // is waited for rather than read at once.
        column.model->setLens(column.model->lenses().front().key);
        column.fixture.drain();
        CORVEL_TRY_COMPARE(list->findChild<ReadoutLine*>(QStringLiteral("statistics.total"))->label(),
            QStringLiteral("Photos with this lens"));
        // Short, the picker puts its caption beside the button.
        list->resize(430, 150);
        QVERIFY(list->notes().lensPicker()->isInline());
        QCOMPARE(list->heights().notes, double(LensPicker::heightFor(true)));

        // The lens stays chosen elsewhere but narrows nothing there.
        column.model->setSelected(statistic("years"));
        column.fixture.drain();
        CORVEL_TRY_COMPARE(list->findChild<ReadoutLine*>(QStringLiteral("statistics.total"))->label(),
            QStringLiteral("Photos in this chart"));
    }

    void undatedNotes()
    {
        // The count picks both the noun and the verb, so 1 and 2 need separate checks; 1234 covers
        // the grouping of digits as well.
        QCOMPARE(ListReadout::offChartText(1), QStringLiteral("1 undated photo is not on this chart"));
        QCOMPARE(ListReadout::offChartText(2), QStringLiteral("2 undated photos are not on this chart"));
        QCOMPARE(ListReadout::outsideText(1), QStringLiteral("1 undated photo is outside the range"));
        QCOMPARE(ListReadout::outsideText(1234), QStringLiteral("1,234 undated photos are outside the range"));
        ListReadout readout;
        readout.setContent({false, 10, 0, QStringLiteral("Unknown"), 0, std::nullopt});
        // Has to come before the checks, because isVisible() is false for every child of a hidden
        // window. Without it the check that the note is hidden would pass for any content.
        readout.show();
        QVERIFY(!readout.findChild<QWidget*>(QStringLiteral("statistics.undatedOffChart"))->isVisible());
        // Here every count is above zero and the last value is set, so all three lines have to
        // appear together.
        readout.setContent({false, 10, 3, QStringLiteral("Unknown"), 2, 5});
        QVERIFY(readout.findChild<QWidget*>(QStringLiteral("statistics.undatedOffChart"))->isVisible());
        QVERIFY(readout.findChild<QWidget*>(QStringLiteral("statistics.undatedOutside"))->isVisible());
        QVERIFY(readout.findChild<QWidget*>(QStringLiteral("statistics.unknown"))->isVisible());
    }

    void anOverTimeChartTellsOfTheUndatedPhotosItLeavesOff()
    {
        std::vector<MediaItem> items;
        for (int i = 0; i < 5; ++i) {
            MediaItem item("photo-" + std::to_string(i), MediaKind::photo);
            item.makeRaw = "Canon";
            // Photos 0 to 2 get a date in June of 2010, 2011 and 2012, while 3 and 4 get none.
            // That leaves 5 - 3 = 2 undated photos, the number in the expected note.
            if (i < 3) {
                item.captureDate = "201" + std::to_string(i) + "-06-01T10:00:00";
            }
            items.push_back(item);
        }
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addItems("folder", "Half dated", items), 5);
        const Statistic& brands = statistic("brands");
        model->setSelected(brands);
        model->setChartStyle(ChartStyle::overTime, brands);
        fixture.loaded(*model);
        ShownStatisticCache shown(*model, {});
        // The note belongs to charts over time, so this confirms that such a chart is really shown
        // before its text is looked for.
        QVERIFY(shown.value().overTime.has_value());
        StatisticList list(*model, shown, true, false);
        list.resize(430, 700);
        list.show();
        auto* offChart = list.findChild<QLabel*>(QStringLiteral("statistics.undatedOffChart"));
        QVERIFY(offChart->isVisible());
        QCOMPARE(offChart->text(), QStringLiteral("2 undated photos are not on this chart"));
        // There is no Column here to do this on destruction, so the test drains the fixture itself
        // while the model, cache and list are still alive.
        fixture.drain();
    }

    void thePointerLightsTheRowUnderIt()
    {
        StatisticsFixture fixture;
        // This model has no source; the rows come from manyRows() and only the hover passes
        // through the model.
        auto model = fixture.model(std::nullopt);
        ListRows rows(*model);
        rows.setContent(manyRows(5));
        rows.resize(430, 600);
        rows.show();
        const QPoint first = rows.rowRect(0).center().toPoint();
        const QPoint second = rows.rowRect(1).center().toPoint();
        QTest::mouseMove(&rows, first);
        CORVEL_TRY_COMPARE(model->hoveredKey(), std::optional(rows.content().rows[0].key));
        QVERIFY(rows.row(0).hovered);
        // Keeps the hovered key but adds a cell line, as a chart cell would. Moving to the next
        // row must then clear that line as well as replace the key, or the old cell's text would
        // stay with the new row.
        model->setHover({model->hoveredKey(), std::nullopt, std::nullopt, std::string("2019 · 3")});
        QTest::mouseMove(&rows, second);
        CORVEL_TRY_COMPARE(model->hoveredKey(), std::optional(rows.content().rows[1].key));
        QCOMPARE(model->hoveredCellLine(), std::nullopt);
        QVERIFY(!rows.row(0).hovered && rows.row(1).hovered);

        // A key the list folds into its rest lights the rest; none set lights nothing.
        model->setHover({std::string("Lens of the chart only"), {}, {}, {}});
        QCOMPARE(rows.litRow(), rows.rowCount() - 1);
        model->setHover({});
        QCOMPARE(rows.litRow(), -1);
    }

    void rowsKeepTheGlyphsTheyWereMadeWith()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        ListRows rows(*model);
        // Only the first of the three rows is replaced. The expected glyphs then differ by row:
        // the 70-200mm name gives telephoto, "Lens number 1" gives prime and the rest gives more.
        ListRows::Content content = manyRows(3);
        content.rows.front() = {"EF 70-200mm f/2.8L", "EF 70-200mm f/2.8L", 3, 0.5};
        rows.setContent(std::move(content));
        // The content was moved into `rows`, so the key is read back from there. Hovering comes
        // after the glyphs were set and must leave them as they are.
        model->setHover({rows.content().rows.front().key, {}, {}, {}});
        QVERIFY(rows.row(0).hovered);
        QCOMPARE(rows.row(0).glyph, std::optional(Glyph::telephoto));
        QCOMPARE(rows.row(0, true).glyph, std::optional(Glyph::telephoto));
        QCOMPARE(rows.row(1).glyph, std::optional(Glyph::prime));
        QCOMPARE(rows.row(2).glyph, std::optional(Glyph::more));
    }

    void fiveThousandRowsAreMeasuredOnceAndDrawnInView()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        QScrollArea scroll;
        // The scroll area takes ownership in setWidget(), so the rows are not deleted here. The
        // model is declared before the scroll area and therefore outlives them.
        auto* rows = new ListRows(*model);
        rows->setContent(manyRows(5000));
        scroll.setWidget(rows);
        // Gives the rows their width before they are measured; the height of 1 is a placeholder
        // until totalHeight() is known and applied below.
        rows->resize(415, 1);
        const std::vector<double>& heights = rows->measuredHeights(415);
        QCOMPARE(heights.size(), 5000U);
        // Compares addresses, not values: a second call for the same width has to hand back the
        // very same vector.
        QCOMPARE(&rows->measuredHeights(415), &heights);
        rows->resize(415, static_cast<int>(std::ceil(rows->totalHeight())));
        scroll.resize(430, 600);
        scroll.show();
        scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
        QVERIFY(!scroll.grab().isNull());
        // 300 is half of the view's 600, so this finds the row at the middle of the view with the
        // bar half way. Heights vary with the names, so a wide band around row 2500 is accepted
        // instead of an exact index.
        const int middle = rows->rowAt(scroll.verticalScrollBar()->value() + 300);
        QVERIFY(middle > 1000 && middle < 4000);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows);
        // Accessibility children cover all rows, including those scrolled out of view. They are
        // counted from 0, so 4999 is the rest.
        QCOMPARE(list->childCount(), 5000);
        QVERIFY(list->child(4999)->text(QAccessible::Name).startsWith(QStringLiteral("Other, All other lenses")));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticListTest)
#include "StatisticListTest.moc"
