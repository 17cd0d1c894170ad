/*
 * Exercises the lens picker over sources with a chosen number of lenses, from none to 5000, and
 * checks that its button, its popover list and the model's lens filter and open flag stay in step.
 * The list is opened by a click on the button or by setting the flag, and closed by a choice, by
 * Escape or by the flag again. It exists only while open and may come and go after the call
 * returns, so the tests poll for it. Pictures of the list show how its rows fill the square.
 */
#include <QAccessible>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "appearance/Palette.h"
#include "statistics/LensList.h"
#include "statistics/LensPicker.h"
#include "statistics/PopoverRows.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"

namespace corvel {

namespace {

/// A source of `lenses` lenses, one photo each, and a model of it once loaded.
struct Lenses {
    // The model is declared after the fixture that made it, so it is destroyed first.
    StatisticsFixture fixture;
    std::unique_ptr<StatisticsModel> model;

    explicit Lenses(int lenses)
    {
        std::vector<MediaItem> items;
        for (int i = 0; i < lenses; ++i) {
            MediaItem item("item-" + std::to_string(i), MediaKind::photo);
            item.captureDate = "2021-05-01T10:00:00";
            item.makeRaw = "Canon";
            item.modelRaw = "Canon EOS R5";
            // The focal length makes each name unique: i = 0 gives "RF 10mm F2.8 L IS USM" and i =
            // 1 gives "RF 11mm F2.8 STM". One photo per lens therefore means as many lenses as
            // photos.
            item.lens = "RF " + std::to_string(10 + i) + "mm F2.8 " + std::string(i % 3 == 0 ? "L IS USM" : "STM");
            item.focalLength = 10 + i;
            items.push_back(std::move(item));
        }
        model = fixture.model(fixture.addItems("folder", "Lenses", std::move(items)), lenses);
        fixture.loaded(*model);
    }
    // The body of a destructor runs before the members go, so work still under way ends while the
    // model exists.
    ~Lenses() { fixture.drain(); }
};

/// Whether `list` draws `rows` rows down from just under its outline, the first chosen on its darker
/// ground, something in the last of them, and nothing under them down to the outline.
bool rowsThenBare(LensList& list, int rows)
{
    const QImage drawn = list.grab().toImage();
    // Takes off the one-pixel outline on each side, so that it counts neither as ground nor as
    // ink.
    const QRect inner = drawn.rect().adjusted(1, 1, -1, -1);
    // The first pixel line below the rows. With one row it lies a single row height under the
    // outline, and the last row checked is then also the first.
    const int bottom = inner.top() + rows * PopoverRows::rowMinimumHeight;
    const QRect last(
        inner.left(), bottom - PopoverRows::rowMinimumHeight, inner.width(), PopoverRows::rowMinimumHeight);
    // QRect::bottom() is the last pixel inside, hence the + 1: the strip reaches the outline
    // without covering it.
    const QRect under(inner.left(), bottom, inner.width(), inner.bottom() + 1 - bottom);
    // The chosen row's ground has to begin right under the outline. This list has no padding above
    // its rows, unlike the split list.
    return test::colorBounds(drawn, inner, Palette::rule).top() == inner.top()
           && !test::inkBounds(drawn, last, Palette::background).isEmpty()
           && test::inkBounds(drawn, under, Palette::background).isEmpty();
}

/// A picker of its full height for `source`, in `window` made `size` and on show.
LensPicker* shownPicker(Lenses& source, QWidget& window, QSize size)
{
    window.resize(size);
    // The window is the parent and so owns the picker; callers must not delete it or use it after
    // the window has gone.
    auto* picker = new LensPicker(*source.model, &window);
    picker->setGeometry(20, 20, 400, LensPicker::heightFor(false));
    window.show();
    // Null means that the window never came on screen. Callers check this before they touch the
    // picker.
    return test::waitForExposed(&window) ? picker : nullptr;
}

} // namespace

class LensPickerTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theButtonNamesTheChosenLens()
    {
        Lenses source(3);
        // The picker is never shown in this test: its text has to follow the model whether or not
        // it is on screen.
        LensPicker picker(*source.model);
        QCOMPARE(picker.button().text(), QStringLiteral("All lenses"));
        QCOMPARE(picker.button().accessibleName(), QStringLiteral("Lens: All lenses"));
        // This is the second lens of the source, the one made with i = 1. The button is read right
        // after it, without a drain.
        source.model->setLens(std::string("RF 11mm F2.8 STM"));
        QCOMPARE(picker.button().text(), QStringLiteral("RF 11mm F2.8 STM"));
        QCOMPARE(picker.button().accessibleName(), QStringLiteral("Lens: RF 11mm F2.8 STM"));
        // Caption above the button, or beside it.
        QCOMPARE(LensPicker::heightFor(true), 44);
        QVERIFY(LensPicker::heightFor(false) > 44 + 6);
    }

    void aRowChoosesItsLensAndClosesTheList()
    {
        Lenses source(3);
        // Declared after the source, so the window and the picker in it are destroyed before the
        // model they use.
        QWidget window;
        auto* picker = shownPicker(source, window, QSize(600, 600));
        QVERIFY(picker != nullptr);

        picker->button().click();
        QVERIFY(source.model->lensListOpen());
        QVERIFY(source.model->hasActiveControl());
        CORVEL_TRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        PopoverRows& rows = picker->list()->rows();
        QCOMPARE(picker->list()->size(), QSize(LensList::side, LensList::side));
        // Three lenses and "All lenses" above them, which is always row 0.
        QCOMPARE(rows.rowCount(), 4);
        QCOMPARE(rows.row(0).title, QStringLiteral("All lenses"));
        QVERIFY(rows.row(0).chosen);
        QVERIFY(test::saveScreen(*picker->list(), QStringLiteral("statistics"), QStringLiteral("lens-list")));
        // The whole square, whatever the number of rows: the four rows from the top, the rest bare.
        QVERIFY(rowsThenBare(*picker->list(), 4));
        // Rows that fit leave no scroll bar over their counts.
        QCOMPARE(rows.width(), picker->list()->width() - 2);

        // Row 2 is the second lens, because row 0 is "All lenses". The click lands 10 px below the
        // row's top edge.
        const int third = 2;
        // Read before the click, since choosing a row closes the list that could answer.
        const std::optional<std::string> lens = picker->list()->lens(third);
        QTest::mouseClick(&rows, Qt::LeftButton, {}, QPoint(100, third * PopoverRows::rowMinimumHeight + 10));
        QCOMPARE(source.model->filters().lens, lens);
        CORVEL_TRY_VERIFY(!source.model->lensListOpen());
        CORVEL_TRY_VERIFY(picker->list() == nullptr);

        // Choosing "All lenses" clears the filter; the chosen row of a lens not listed is none.
        source.model->setLens(std::string("Not a lens of these photos"));
        picker->button().click();
        CORVEL_TRY_VERIFY(picker->list() != nullptr);
        // The filter is set to a lens that has no row, so not even "All lenses" may look chosen:
        // that would hide the fact that a filter is on.
        for (int row = 0; row < picker->list()->rows().rowCount(); ++row) {
            QVERIFY(!picker->list()->rows().row(row).chosen);
        }
        QTest::mouseClick(&picker->list()->rows(), Qt::LeftButton, {}, QPoint(100, 10));
        // Clearing leaves the filter without a value; the row's title is never stored as a lens.
        QCOMPARE(source.model->filters().lens, std::nullopt);
        CORVEL_TRY_VERIFY(!source.model->lensListOpen());
    }

    void withoutLensesAllLensesStandsAloneInTheFullSquare()
    {
        Lenses source(0);
        QWidget window;
        auto* picker = shownPicker(source, window, QSize(600, 600));
        QVERIFY(picker != nullptr);
        // Opened through the model's flag here, without a click on the button.
        source.model->setLensListOpen(true);
        CORVEL_TRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        // Without photos there is no lens to list, but the row that clears the filter remains.
        QCOMPARE(picker->list()->rows().rowCount(), 1);
        QCOMPARE(picker->list()->size(), QSize(LensList::side, LensList::side));
        QVERIFY(rowsThenBare(*picker->list(), 1));
        QVERIFY(test::saveScreen(*picker->list(), QStringLiteral("statistics"), QStringLiteral("lens-list-empty")));
        source.model->setLensListOpen(false);
    }

    void aShortWindowCutsTheSquareToItsRoom()
    {
        Lenses source(3);
        QWidget window;
        auto* picker = shownPicker(source, window, QSize(500, 260));
        QVERIFY(picker != nullptr);
        source.model->setLensListOpen(true);
        CORVEL_TRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        const LensList& list = *picker->list();
        // Only the height gives way. The window is 500 px wide, enough for the 420 px square, but
        // just 260 px high.
        QCOMPARE(list.width(), LensList::side);
        QVERIFY(list.height() < LensList::side);
        QVERIFY2(window.geometry().contains(list.geometry()), "the list is drawn past the window's edge");
        source.model->setLensListOpen(false);
    }

    void escapeClosesTheListAndTheModelClosesItToo()
    {
        Lenses source(2);
        QWidget window;
        auto* picker = new LensPicker(*source.model, &window);
        window.resize(500, 200);
        window.show();
        QVERIFY(test::waitForExposed(&window));
        source.model->setLensListOpen(true);
        CORVEL_TRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        // Escape goes to the list, which has to clear the model's flag; the list then goes as it
        // does after a choice.
        QTest::keyClick(picker->list(), Qt::Key_Escape);
        CORVEL_TRY_VERIFY(!source.model->lensListOpen());
        CORVEL_TRY_VERIFY(picker->list() == nullptr);

        // Opening again after Escape shows that a closed list leaves nothing behind that blocks
        // the next one. This time the model closes it.
        source.model->setLensListOpen(true);
        CORVEL_TRY_VERIFY(picker->list() != nullptr);
        source.model->setLensListOpen(false);
        CORVEL_TRY_VERIFY(picker->list() == nullptr);
    }

    void fiveThousandLensesScrollInRowsOf32()
    {
        Lenses source(5000);
        QCOMPARE(source.model->lenses().size(), 5000U);
        QWidget window;
        auto* picker = new LensPicker(*source.model, &window);
        window.resize(500, 200);
        window.show();
        source.model->setLensListOpen(true);
        CORVEL_TRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        PopoverRows& rows = picker->list()->rows();
        QCOMPARE(rows.rowCount(), 5001);
        // An exact multiple of the row height: the rows widget adds no padding, and its height
        // covers all rows, not just those in view.
        QCOMPARE(rows.height(), 5001 * PopoverRows::rowMinimumHeight);
        // Thirteen whole rows in the 420 px square, "All lenses" among them.
        QCOMPARE(LensList::side / PopoverRows::rowMinimumHeight, 13);
        auto* scroll = picker->list()->findChild<QScrollArea*>();
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Scrolling, the rows, the chosen one's ground among them, still reach the popover's outline.
        CORVEL_TRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        // The 2 px are the outline, one on each side. The scroll bar takes no width from the rows,
        // so they are as wide as in a list that does not scroll.
        QCOMPARE(rows.width(), LensList::side - 2);
        // QRectF::right() is left plus width, without the pixel that QRect::right() takes off, so
        // it equals the full width.
        QCOMPARE(rows.rowRect(0).right(), LensList::side - 2.0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // 5001 rows have the indices 0 to 5000, so the last pixel line belongs to row 5000.
        QCOMPARE(rows.rowAt(QPoint(10, rows.height() - 1)), 5000);
        // Draws only the last 420 px, as much as the square can show, instead of a picture of all
        // the rows.
        QVERIFY(!rows.grab(QRect(0, rows.height() - 420, 400, 420)).isNull());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows);
        // Every row is a child for assistive technology, including those scrolled out of view.
        QCOMPARE(list->childCount(), 5001);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("All lenses"));
        // No lens is set, so "All lenses" is the selected row.
        QVERIFY(list->child(0)->state().selected);
        source.model->setLensListOpen(false);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LensPickerTest)
#include "LensPickerTest.moc"
