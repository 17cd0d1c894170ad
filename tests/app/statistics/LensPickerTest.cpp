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
#include "support/PictureChecks.h"

namespace corvel {

namespace {

/// A source of `lenses` lenses, one photo each, and a model of it once loaded.
struct Lenses {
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
            item.lens = "RF " + std::to_string(10 + i) + "mm F2.8 " + std::string(i % 3 == 0 ? "L IS USM" : "STM");
            item.focalLength = 10 + i;
            items.push_back(std::move(item));
        }
        model = fixture.model(fixture.addItems("folder", "Lenses", std::move(items)), lenses);
        fixture.loaded(*model);
    }
    ~Lenses() { fixture.drain(); }
};

} // namespace

class LensPickerTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theButtonNamesTheChosenLens()
    {
        Lenses source(3);
        LensPicker picker(*source.model);
        QCOMPARE(picker.button().text(), QStringLiteral("All lenses"));
        QCOMPARE(picker.button().accessibleName(), QStringLiteral("Lens: All lenses"));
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
        QWidget window;
        window.resize(600, 600);
        auto* picker = new LensPicker(*source.model, &window);
        picker->setGeometry(20, 20, 400, LensPicker::heightFor(false));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        picker->button().click();
        QVERIFY(source.model->lensListOpen());
        QVERIFY(source.model->hasActiveControl());
        QTRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        PopoverRows& rows = picker->list()->rows();
        // As tall as its four rows, inside the outline.
        QCOMPARE(picker->list()->size(), QSize(420, 4 * PopoverRows::rowMinimumHeight + 2));
        QCOMPARE(rows.rowCount(), 4);
        QCOMPARE(rows.row(0).title, QStringLiteral("All lenses"));
        QVERIFY(rows.row(0).chosen);
        QVERIFY(test::saveScreen(*picker->list(), QStringLiteral("statistics"), QStringLiteral("lens-list")));
        // Drawn, "All lenses" starts on its darker ground right under the outline, and the last lens
        // is written in the last row's height above the lower outline: no empty rows under it.
        const QImage drawn = picker->list()->grab().toImage();
        const QRect inner = drawn.rect().adjusted(1, 1, -1, -1);
        QCOMPARE(test::colorBounds(drawn, inner, Palette::rule).top(), 1);
        const QRect lastRow(
            1, drawn.height() - 1 - PopoverRows::rowMinimumHeight, inner.width(), PopoverRows::rowMinimumHeight);
        const QRect lastText = test::inkBounds(drawn, lastRow, Palette::background);
        QVERIFY(!lastText.isEmpty());
        QVERIFY(std::abs(lastText.center().y() - lastRow.center().y()) <= 2);
        // Rows that fit leave no scroll bar over their counts.
        QCOMPARE(rows.width(), picker->list()->width() - 2);

        const int third = 2;
        const std::optional<std::string> lens = picker->list()->lens(third);
        QTest::mouseClick(&rows, Qt::LeftButton, {}, QPoint(100, third * PopoverRows::rowMinimumHeight + 10));
        QCOMPARE(source.model->filters().lens, lens);
        QTRY_VERIFY(!source.model->lensListOpen());
        QTRY_VERIFY(picker->list() == nullptr);

        // Choosing "All lenses" clears the filter; the chosen row of a lens not listed is none.
        source.model->setLens(std::string("Not a lens of these photos"));
        picker->button().click();
        QTRY_VERIFY(picker->list() != nullptr);
        for (int row = 0; row < picker->list()->rows().rowCount(); ++row) {
            QVERIFY(!picker->list()->rows().row(row).chosen);
        }
        QTest::mouseClick(&picker->list()->rows(), Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(source.model->filters().lens, std::nullopt);
        QTRY_VERIFY(!source.model->lensListOpen());
    }

    void theListIsAsTallAsItsRowsUpToTheRoomItHas_data()
    {
        QTest::addColumn<int>("lenses");
        QTest::addColumn<int>("roomBelow");
        QTest::addColumn<int>("height");
        QTest::newRow("no lens: \"All lenses\" alone") << 0 << 600 << 34;
        QTest::newRow("six lenses, as the sample library") << 6 << 600 << 226;
        QTest::newRow("twelve lenses: thirteen rows fill 420 px") << 12 << 600 << 418;
        QTest::newRow("thirteen lenses scroll") << 13 << 600 << 420;
        QTest::newRow("five thousand lenses scroll") << 5000 << 600 << 420;
        QTest::newRow("a short window: the roomier side, cut") << 12 << 300 << 300;
        QTest::newRow("a short window, few lenses: under the button") << 6 << 300 << 226;
    }

    void theListIsAsTallAsItsRowsUpToTheRoomItHas()
    {
        QFETCH(int, lenses);
        QFETCH(int, roomBelow);
        QFETCH(int, height);
        std::vector<PopoverRows::Row> rows(static_cast<std::size_t>(lenses) + 1);
        const int rowsHeight = PopoverRows::totalHeight(rows, PopoverRows::Titles::oneLine, LensList::side - 2);
        // The button 44 px tall, 100 px down a window that leaves `roomBelow` under the list's gap.
        const QRect button(20, 100, 400, 44);
        const QRect window(0, 0, 1000, button.bottom() + 1 + Popover::gap + roomBelow);
        const QRect placed = Popover::placement(button, QSize(LensList::side, LensList::heightFor(rowsHeight)), window);
        QCOMPARE(placed.height(), height);
        QVERIFY(window.contains(placed));
    }

    void escapeClosesTheListAndTheModelClosesItToo()
    {
        Lenses source(2);
        QWidget window;
        auto* picker = new LensPicker(*source.model, &window);
        window.resize(500, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        source.model->setLensListOpen(true);
        QTRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        QTest::keyClick(picker->list(), Qt::Key_Escape);
        QTRY_VERIFY(!source.model->lensListOpen());
        QTRY_VERIFY(picker->list() == nullptr);

        source.model->setLensListOpen(true);
        QTRY_VERIFY(picker->list() != nullptr);
        source.model->setLensListOpen(false);
        QTRY_VERIFY(picker->list() == nullptr);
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
        QTRY_VERIFY(picker->list() != nullptr && picker->list()->isVisible());
        PopoverRows& rows = picker->list()->rows();
        QCOMPARE(rows.rowCount(), 5001);
        QCOMPARE(rows.height(), 5001 * PopoverRows::rowMinimumHeight);
        // Thirteen whole rows in the 420 px square, "All lenses" among them.
        QCOMPARE(LensList::side / PopoverRows::rowMinimumHeight, 13);
        auto* scroll = picker->list()->findChild<QScrollArea*>();
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCOMPARE(rows.rowAt(QPoint(10, rows.height() - 1)), 5000);
        QVERIFY(!rows.grab(QRect(0, rows.height() - 420, 400, 420)).isNull());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows);
        QCOMPARE(list->childCount(), 5001);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("All lenses"));
        QVERIFY(list->child(0)->state().selected);
        source.model->setLensListOpen(false);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LensPickerTest)
#include "LensPickerTest.moc"
