/*
 * Drives the saved views button and the list it opens with simulated clicks and keys, over a model
 * loaded with sample data. Picked sets up one such screen for each test. Whether the list is open
 * is a flag in the model: the button, the Escape key, opening a view and saving all change it, and
 * the picker's panel follows. Some effects come later through the event loop, so the tests
 * separate what holds at once from what they wait for.
 */
#include <QKeyEvent>
#include <QTest>

#include "saved/SaveRow.h"
#include "saved/SavedList.h"
#include "saved/SavedRows.h"
#include "saved/SavedViewList.h"
#include "statistics/SavedPicker.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

namespace {

/// A picker in a screen of its own over a counted sample library.
struct Picked {
    // The order of the members matters: the model is built from the fixture and the picker from
    // the model and the list, and destruction in reverse takes the screen away while those still
    // exist. The callback captures this, so a Picked must stay where it was built.
    StatisticsFixture fixture;
    std::unique_ptr<StatisticsModel> model = fixture.model(fixture.addSample());
    MemoryDefaults defaults;
    SavedViewList list{defaults};
    int sheetsOpened = 0;
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    SavedPicker* picker = new SavedPicker(
        *model, list, AccentColors{}, [this] { ++sheetsOpened; }, *screen, screen.get());

    Picked()
    {
        fixture.loaded(*model);
        screen->resize(600, 200);
        picker->move(20, 20);
        picker->resize(picker->sizeHint());
        screen->show();
    }
};

} // namespace

class SavedPickerTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theButtonCountsTheSavedViews()
    {
        Picked picked;
        QCOMPARE(picked.picker->label(), QStringLiteral("Saved"));
        QCOMPARE(picked.picker->accessibleName(), QStringLiteral("Saved views, none"));
        for (const char* name : {"One", "Two", "Three"}) {
            picked.list.save(picked.model->currentState(), name);
        }
        QCOMPARE(picked.picker->label(), QStringLiteral("Saved · 3"));
        QCOMPARE(picked.picker->accessibleName(), QStringLiteral("Saved views, 3"));
        // The constructor sized the picker for the bare "Saved"; the label has grown since.
        picked.picker->adjustSize();
        QVERIFY(test::saveScreen(*picked.screen, QStringLiteral("saved"), QStringLiteral("picker")));
    }

    void theButtonOpensTheListAndEscapeClosesIt()
    {
        Picked picked;
        QTest::mouseClick(picked.picker, Qt::LeftButton);
        QVERIFY(picked.model->savedListOpen());
        QVERIFY(picked.picker->panel() != nullptr);
        CORVEL_TRY_VERIFY(picked.picker->panel()->isVisible());
        QVERIFY(test::saveScreen(
            *picked.picker->panel()->window(), QStringLiteral("saved"), QStringLiteral("picker-open")));
        QTest::keyClick(picked.picker->panel(), Qt::Key_Escape);
        QVERIFY(!picked.model->savedListOpen());
        // The model's flag falls at once but the panel goes later, hence the wait.
        CORVEL_TRY_VERIFY(picked.picker->panel() == nullptr);
    }

    void openingAViewClosesTheListAndShowsIt()
    {
        Picked picked;
        picked.model->setSelected(statistic("lenses"));
        picked.list.save(picked.model->currentState(), "Lenses");
        picked.model->setSelected(statistic("brands"));
        picked.model->setSavedListOpen(true);
        QVERIFY(!picked.picker->panel()->content().rows().isCurrent(0));
        picked.model->setSelected(statistic("lenses"));
        QVERIFY2(picked.picker->panel()->content().rows().isCurrent(0), "the mark follows what is on screen");
        // Moving away again means that the last check can pass only if the saved view was really
        // opened.
        picked.model->setSelected(statistic("brands"));
        QTest::keyClick(picked.picker->panel(), Qt::Key_Down);
        QTest::keyClick(picked.picker->panel(), Qt::Key_Return);
        QVERIFY(!picked.model->savedListOpen());
        QCOMPARE(picked.model->selected().id, std::string("lenses"));
    }

    void aSaveClosesTheListThenOpensTheSheet()
    {
        Picked picked;
        picked.model->setSavedListOpen(true);
        QTest::mouseClick(picked.picker->panel()->findChild<SaveRow*>(), Qt::LeftButton);
        QVERIFY(!picked.model->savedListOpen());
        // The list has closed but the sheet is still to come, after a delay.
        QCOMPARE(picked.sheetsOpened, 0);
        CORVEL_TRY_COMPARE(picked.sheetsOpened, 1);
    }

    void noSheetOpensOnceTheScreenHasGone()
    {
        Picked picked;
        picked.model->setSavedListOpen(true);
        QTest::mouseClick(picked.picker->panel()->findChild<SaveRow*>(), Qt::LeftButton);
        // The delay from the click is still pending when the screen goes.
        picked.screen.reset();
        // A later timer of the same length has run once the save's would have.
        bool later = false;
        QTimer::singleShot(SavedPicker::sheetDelayMs, [&] { later = true; });
        CORVEL_TRY_VERIFY(later);
        QCOMPARE(picked.sheetsOpened, 0);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SavedPickerTest)
#include "SavedPickerTest.moc"
