/*
 * Drives the saved views list in a shown window and checks what the user would see, open, save or
 * lose. A test first builds a defaults store, then a SavedViewList on top of it, then a Shown that
 * puts the list in a window, so teardown runs from the widgets back to the storage. Input goes in
 * as keys, mouse clicks, accessibility presses or direct calls on the panel. Results come out
 * through the fields that the host callbacks fill, the panel's own state and the contents of the
 * SavedViewList. After a test changes a host answer it calls refresh() before it checks how the
 * panel shows it.
 */
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "platform/MemoryDefaults.h"
#include "saved/SaveRow.h"
#include "saved/SavedList.h"
#include "saved/SavedListKeys.h"
#include "saved/SavedRows.h"
#include "support/AppTest.h"
#include "support/FailingDefaults.h"
#include "support/Patience.h"

namespace corvel {

namespace {

using Move = SavedListKeys::Move;

// Names start from "View 0" on each call, so a second call saves over the views of the first
// instead of adding to them: fill(3) and then fill(20) leaves 20 views, not 23.
void fill(SavedViewList& list, int count)
{
    for (int i = 0; i < count; ++i) {
        // The view is made without a name because save() supplies it. The outcome is dropped, so a
        // count above the limit of twenty would go unnoticed here.
        list.save(SavedView::make("", "brands", ChartStyle::bar, std::nullopt, std::nullopt, std::nullopt),
            "View " + std::to_string(i));
    }
}

/// A list in a shown window, with a host whose answers the test sets.
struct Shown {
    // The host callback reads this at the moment it is asked, so a test can change it after the
    // list is built.
    bool canSave = true;
    std::optional<std::string> currentName;
    std::vector<std::string> opened;
    int saves = 0;
    // Declared after the fields that the callbacks use, so it is destroyed before them and the
    // list never outlives what its host reads.
    QWidget window;
    // Not deleted here: the window is passed as its parent, and a Qt parent deletes its children.
    SavedList* list;
    SavedListPanel* panel;

    explicit Shown(SavedViewList& views, SavedListDrawing drawing = {})
    {
        // The callbacks capture this, so a Shown has to stay where it was built. Its QWidget
        // member already rules out copying and moving.
        list = new SavedList(views,
            SavedListPanel::Host{[this] { return canSave; }, [this] { return currentName; },
                [this](const SavedView& view) { opened.push_back(view.name); }, [this] { ++saves; }},
            std::move(drawing), &window);
        panel = &list->content();
        window.resize(SavedListPanel::panelWidth, 700);
        window.show();
        list->setFocus();
    }

    // Looks a widget up by object name and gives null when the panel has none, so a caller that
    // dereferences the result relies on the name being there.
    QWidget* child(const char* name) const { return panel->findChild<QWidget*>(QString::fromLatin1(name)); }
    void press(Qt::Key key) const { QTest::keyClick(list, key); }
};

} // namespace

class SavedListTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theHighlightMovesWithinTheRowsItCanReach_data()
    {
        QTest::addColumn<std::optional<int>>("from");
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("views");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<std::optional<int>>("to");
        // An empty optional with its type spelled out, because test data must match the type of
        // its column and a bare std::nullopt would not.
        const std::optional<int> none;
        // Rows count from 0 and the save row takes the number after the last view, so with three
        // views it is row 3. From no highlight, down enters at the first row and up at the last
        // one that can be reached.
        QTest::newRow("down from none") << none << Move::down << 3 << true << std::optional(0);
        QTest::newRow("up from none to the save row") << none << Move::up << 3 << true << std::optional(3);
        // Without saving, the save row is out of reach, so the last row is view 2 rather than 3.
        QTest::newRow("up from none without save") << none << Move::up << 3 << false << std::optional(2);
        QTest::newRow("up stays at the top") << std::optional(0) << Move::up << 3 << true << std::optional(0);
        // Twenty views have the rows 0 to 19, and with the save row out of reach there is no row
        // 20 to move to.
        QTest::newRow("down stops at the last view when full")
            << std::optional(19) << Move::down << 20 << false << std::optional(19);
        QTest::newRow("nothing to reach") << none << Move::down << 0 << false << none;
        QTest::newRow("only the save row") << none << Move::down << 0 << true << std::optional(0);
    }

    void theHighlightMovesWithinTheRowsItCanReach()
    {
        QFETCH(std::optional<int>, from);
        QFETCH(Move, move);
        QFETCH(int, views);
        QFETCH(bool, canSave);
        QFETCH(std::optional<int>, to);
        QCOMPARE(SavedListKeys::moved(from, move, views, canSave), to);
    }

    void withoutViewsItShowsTheEmptyTextAndTheSaveRow()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        Shown shown(list);
        QVERIFY(shown.child("saved.empty")->isVisible());
        // isVisible() also depends on the parents being shown, so these checks only mean something
        // because Shown has shown its window.
        QVERIFY(!shown.panel->findChild<QScrollArea*>()->isVisible());
        QVERIFY(!shown.child("saved.full")->isVisible());
        QVERIFY(shown.child("saved.save")->isEnabled());
        QVERIFY(test::saveScreen(*shown.panel, QStringLiteral("saved"), QStringLiteral("list-empty")));

        // Down reaches the save row, Return starts a save.
        shown.press(Qt::Key_Down);
        // With no views the save row is row 0.
        QCOMPARE(shown.panel->highlighted(), std::optional(0));
        shown.press(Qt::Key_Return);
        QCOMPARE(shown.saves, 1);
    }

    void nothingToSaveAndNoViewsLeavesTheKeysWithoutEffect()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        Shown shown(list);
        shown.canSave = false;
        shown.panel->refresh();
        QVERIFY(!shown.child("saved.save")->isEnabled());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}) {
            // The event is built by hand because QTest::keyClick does not report whether it was
            // accepted.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(shown.list, &press);
            // The list takes the key even though it has no effect. A plain QWidget ignores keys,
            // so the acceptance cannot come from the window above.
            QVERIFY(press.isAccepted());
        }
        QCOMPARE(shown.panel->highlighted(), std::nullopt);
        QCOMPARE(shown.saves, 0);
    }

    void theRowsAreNeverTallerThan420AndAFullListSaysSo()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 3);
        Shown shown(list);
        // Three rows in 96 make 32 a row. Twenty at that height would need 640, so the limit of
        // 420 decides below.
        QCOMPARE(shown.panel->findChild<QScrollArea*>()->height(), 96);
        // The panel is already open here and follows the saves without a call to refresh().
        fill(list, 20);
        QCOMPARE(shown.panel->findChild<QScrollArea*>()->height(), 420);
        QVERIFY(shown.child("saved.full")->isVisible());
        shown.canSave = false;
        shown.panel->refresh();
        QVERIFY(!shown.child("saved.save")->isEnabled());
        // The first press highlights row 0 and the twentieth row 19; the other five must leave it
        // there.
        for (int i = 0; i < 25; ++i) {
            shown.press(Qt::Key_Down);
        }
        QCOMPARE(shown.panel->highlighted(), std::optional(19));
        QVERIFY(test::saveScreen(*shown.panel, QStringLiteral("saved"), QStringLiteral("list-full")));
    }

    void returnOpensTheHighlightedViewAndTheCurrentOneIsMarked()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 3);
        Shown shown(list);
        shown.currentName = "View 1";
        shown.panel->refresh();
        QVERIFY(shown.panel->rows().isCurrent(1));
        QVERIFY(!shown.panel->rows().isCurrent(0));
        // Being the current view is not the same as being highlighted: Return has nothing to open
        // until a row is highlighted.
        shown.press(Qt::Key_Return);
        QVERIFY(shown.opened.empty());
        // Two presses go from no highlight to row 0 and then to row 1.
        shown.press(Qt::Key_Down);
        shown.press(Qt::Key_Down);
        shown.press(Qt::Key_Return);
        QCOMPARE(shown.opened, std::vector<std::string>{"View 1"});
        QTest::mouseClick(shown.child("saved.view.2"), Qt::LeftButton);
        QCOMPARE(shown.opened.back(), std::string("View 2"));
    }

    void removeTakesAClickOnlyUnderThePointer()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 3);
        Shown shown(list);
        SavedRows& rows = shown.panel->rows();
        QWidget* remove = shown.child("saved.remove.1");
        // The click is sent to the button while no row is hovered, and it must not remove
        // anything.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list.views().views.size(), 3u);
        QTest::mouseMove(remove);
        // Hovering follows from events that the event loop delivers, so the value is awaited.
        // Clicking before it is set would repeat the case above.
        CORVEL_TRY_COMPARE(rows.hovered(), std::optional(1));
        QVERIFY(test::saveScreen(*shown.panel, QStringLiteral("saved"), QStringLiteral("list-hover")));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list.views().views.size(), 2u);
        QCOMPARE(list.views().views.at(1).name, std::string("View 2"));
        // The clicks on the remove button must not also count as clicks on the row, which would
        // open the view.
        QVERIFY(shown.opened.empty());
    }

    void eachRowIsKnownByItsPlaceAndPressedWithoutAPointer()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 3);
        Shown shown(list);
        shown.currentName = "View 0";
        shown.panel->refresh();
        // Gives null when no widget has the identifier, which lets the checks below ask for rows
        // that should be gone.
        const auto accessible = [&](const QString& identifier) {
            QWidget* button = shown.panel->findChild<QWidget*>(identifier);
            return button != nullptr ? QAccessible::queryAccessibleInterface(button) : nullptr;
        };
        // Takes the same path as assistive technology, with no mouse event. The identifier must
        // exist, since the result is used without a check.
        const auto press = [&](const QString& identifier) {
            accessible(identifier)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        for (int i = 0; i < 3; ++i) {
            const QString place = QString::number(i);
            const QString name = QStringLiteral("View ") + place;
            QAccessibleInterface* open = accessible(QStringLiteral("saved.view.") + place);
            QVERIFY(open != nullptr);
            QCOMPARE(open->role(), QAccessible::Button);
            QCOMPARE(open->text(QAccessible::Name), name);
            // The current view is announced in two ways, as the value text and as the selected
            // state, and only row 0 may have either.
            QCOMPARE(open->text(QAccessible::Value), i == 0 ? QStringLiteral("current view") : QString());
            QCOMPARE(open->state().selected, i == 0);
            QAccessibleInterface* remove = accessible(QStringLiteral("saved.remove.") + place);
            QVERIFY(remove != nullptr);
            QCOMPARE(remove->text(QAccessible::Name), QStringLiteral("Remove ") + name);
        }
        QVERIFY(accessible(QStringLiteral("saved.view.3")) == nullptr);

        press(QStringLiteral("saved.view.2"));
        QCOMPARE(shown.opened, std::vector<std::string>{"View 2"});

        // No row is hovered, yet the remove button's press removes its view.
        QVERIFY(!shown.panel->rows().hovered());
        press(QStringLiteral("saved.remove.1"));
        QCOMPARE(list.views().views.size(), 2u);
        QCOMPARE(list.views().views.at(1).name, std::string("View 2"));
        // The rows after it move up a place, and their identifiers with them.
        QCOMPARE(accessible(QStringLiteral("saved.view.1"))->text(QAccessible::Name), QStringLiteral("View 2"));
        // Awaited because the widget of the last place need not be gone at the moment the view is
        // removed.
        CORVEL_TRY_VERIFY(accessible(QStringLiteral("saved.view.2")) == nullptr);
        press(QStringLiteral("saved.view.1"));
        QCOMPARE(shown.opened.back(), std::string("View 2"));
    }

    void drawnStaticallyItShowsThirteenRows_data()
    {
        QTest::addColumn<bool>("drawnForRender");
        QTest::addColumn<std::optional<std::string>>("hoveredForRender");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("scrolls");
        const std::optional<std::string> none;
        // Either drawing setting alone cuts the twenty views to 13, while only drawnForRender
        // takes away the scroll area. At 32 a row, 13 rows take 416, the most whole rows that fit
        // in 420.
        QTest::newRow("in the popover") << false << none << 20 << true;
        QTest::newRow("a row drawn hovered") << false << std::optional<std::string>("View 4") << 13 << true;
        QTest::newRow("drawn") << true << none << 13 << false;
        QTest::newRow("drawn with a row hovered") << true << std::optional<std::string>("View 4") << 13 << false;
    }

    void drawnStaticallyItShowsThirteenRows()
    {
        QFETCH(bool, drawnForRender);
        QFETCH(std::optional<std::string>, hoveredForRender);
        QFETCH(int, rows);
        QFETCH(bool, scrolls);
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 20);
        Shown shown(list, {drawnForRender, hoveredForRender});
        QCOMPARE(shown.panel->rows().views().views.size(), static_cast<std::size_t>(rows));
        QCOMPARE(shown.panel->findChild<QScrollArea*>() != nullptr, scrolls);
        for (int i = 0; i < rows; ++i) {
            // An empty optional equals no string, so without a hovered name every row must look
            // unhovered. With "View 4" only row 4 matches.
            QCOMPARE(shown.panel->rows().row(i).looksHovered(), hoveredForRender == "View " + std::to_string(i));
        }
    }

    void drawnForRenderItTakesNoFocusOrKeys()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 3);
        Shown shown(list, {true, std::nullopt});
        QCOMPARE(shown.list->focusPolicy(), Qt::NoFocus);
        QVERIFY(!shown.list->hasFocus());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(shown.list, &press);
            // Events start out accepted, so this holds only if the list turns the key down, unlike
            // the interactive list, which takes keys even when they do nothing.
            QVERIFY(!press.isAccepted());
        }
        QCOMPARE(shown.panel->highlighted(), std::nullopt);
        QVERIFY(shown.opened.empty());
        QCOMPARE(shown.saves, 0);
    }

    void removingTheOnlyViewLeavesTheEmptyText()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        fill(list, 1);
        Shown shown(list);
        // Goes straight to the panel, so neither the pointer nor the remove button plays a part.
        shown.panel->removeAt(0);
        QVERIFY(shown.child("saved.empty")->isVisible());
        // Removing the last view leaves no stored value at all, not a stored empty list.
        QVERIFY(!defaults.value("savedViews"));
    }

    void aRemovalThatCannotBeWrittenSaysSoAndKeepsTheView()
    {
        test::FailingDefaults defaults;
        // Writing has to work while the two views are saved and fail only from the removal on.
        defaults.failing = false;
        SavedViewList list(defaults);
        fill(list, 2);
        defaults.failing = true;
        Shown shown(list);
        shown.panel->removeAt(0);
        // The view stays in the list in memory too, so what is shown still matches what is stored.
        QCOMPARE(list.views().views.size(), 2u);
        auto* problem = shown.panel->findChild<QLabel*>(QStringLiteral("saved.problem"));
        QVERIFY(problem->isVisible());
        QVERIFY(problem->text().contains(QStringLiteral("could not be written")));
    }
};

} // namespace corvel

// The class has Q_OBJECT inside a .cpp file, so the moc output is included below, after the full
// class declaration.
QTEST_MAIN(corvel::SavedListTest)
#include "SavedListTest.moc"
