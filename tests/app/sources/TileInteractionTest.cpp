/*
 * Drives TileInteraction with synthetic mouse, hover, accessibility and environment events, then
 * checks which actions ran, which states it reports and which pixels it draws. The helpers at the
 * top send events straight to a widget, so positions and order are under the test's control;
 * clicks that go through a window wait until it is exposed. Each test builds its TileEnvironment
 * before the tiles that refer to it, so the environment is destroyed after them. That shared
 * object passes an activation to the selected tile, can show every tile as hovered and supplies
 * the accent colour.
 */
#include "sources/TileInteraction.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "sources/TileEnvironment.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

namespace {

// Delivered directly to the tile without hit testing, so a position outside its bounds still
// arrives there, as it does in a real drag while the button is held.
void send(QWidget& tile, QEvent::Type type, QPoint position, Qt::MouseButtons held)
{
    // Qt names no causing button for a move; what is down travels in held. A release is the
    // reverse: the left button is the cause and held is already empty.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, tile.mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(&tile, &event);
}

void press(QWidget& tile, QPoint position)
{
    send(tile, QEvent::MouseButtonPress, position, Qt::LeftButton);
}

void move(QWidget& tile, QPoint position)
{
    send(tile, QEvent::MouseMove, position, Qt::LeftButton);
}

void release(QWidget& tile, QPoint position)
{
    send(tile, QEvent::MouseButtonRelease, position, Qt::NoButton);
}

// An absent or disabled effect counts as 1.0, so the tests do not care whether the effect is
// removed or only switched off after a press.
double drawnOpacity(const QWidget& tile)
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(tile.graphicsEffect());
    return effect != nullptr && effect->isEnabled() ? effect->opacity() : 1.0;
}

// A tile that is one big button, as the add tiles are: optionally a platform button whose own
// click runs the same action, to show that only one of the two paths fires.
struct AddTile {
    // Both lambdas capture this and count into the same runs, so an AddTile must stay at the
    // address where it was built. If a click reached both actions, runs would be 2 instead of 1.
    AddTile(TileEnvironment& environment, bool platformButton)
    {
        if (platformButton) {
            auto* button = new QPushButton;
            QObject::connect(button, &QPushButton::clicked, button, [this] { ++runs; });
            widget.reset(button);
        } else {
            widget = std::make_unique<QWidget>();
        }
        // The tests choose their positions against this size: x 300 and x -5 lie outside, (50, 50)
        // and (100, 100) inside.
        widget->resize(220, 280);
        interaction = new TileInteraction(*widget, environment, [this] { ++runs; });
    }

    std::unique_ptr<QWidget> widget;
    TileInteraction* interaction;
    int runs = 0;
};

// A tile that follows its hover in a member of its own.
class HoverTile : public QWidget {
public:
    explicit HoverTile(TileEnvironment& environment) : interaction(new TileInteraction(*this, environment, [] {}))
    {
        connect(interaction, &TileInteraction::hoveringChanged, this, &HoverTile::hoverChanged);
    }

    // Writes to a member that is gone once the HoverTile part is destroyed, while the QWidget part
    // is still being torn down. A hoveringChanged arriving that late would touch dead memory,
    // which the destruction test is there to catch.
    void hoverChanged(bool hovering) { lastHover = hovering; }

    TileInteraction* interaction;
    bool lastHover = false;
};

} // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once per
// row. A failed QVERIFY or QCOMPARE returns from the slot, so later lines can rely on the checks
// before them.
class TileInteractionTest : public test::AppTest {
    Q_OBJECT

private slots:
    void eachActivationRunsThePrimaryActionOnce_data()
    {
        QTest::addColumn<bool>("platformButton");
        QTest::addColumn<QString>("path");
        // Two kinds of tile times four paths give eight rows, with names such as "button tile,
        // return".
        for (const bool platformButton : {false, true}) {
            const char* kind = platformButton ? "button tile" : "plain tile";
            for (const char* path : {"click", "double click", "return", "accessibility"}) {
                QTest::addRow("%s, %s", kind, path) << platformButton << QString::fromLatin1(path);
            }
        }
    }

    void eachActivationRunsThePrimaryActionOnce()
    {
        QFETCH(bool, platformButton);
        QFETCH(QString, path);
        TileEnvironment environment;
        AddTile tile(environment, platformButton);
        tile.widget->show();
        QVERIFY(test::waitForExposed(tile.widget.get()));
        // An activation from the environment goes to the selected tile, so the return rows would
        // count nothing without this. The other paths run selected too, which shows that selection
        // adds no second run.
        tile.interaction->setSelected(true);
        int expected = 1;
        if (path == QLatin1String("click")) {
            QTest::mouseClick(tile.widget.get(), Qt::LeftButton, {}, QPoint(100, 100));
        } else if (path == QLatin1String("double click")) {
            // Two clicks, two activations: the second press comes as a double click.
            press(*tile.widget, QPoint(100, 100));
            release(*tile.widget, QPoint(100, 100));
            send(*tile.widget, QEvent::MouseButtonDblClick, QPoint(100, 100), Qt::LeftButton);
            release(*tile.widget, QPoint(100, 100));
            expected = 2;
        } else if (path == QLatin1String("return")) {
            environment.activate();
        } else {
            // A plain QWidget and a real QPushButton must look the same to assistive technology: a
            // button whose single action is press.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tile.widget.get());
            QCOMPARE(accessible->role(), QAccessible::Button);
            QCOMPARE(
                accessible->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(tile.runs, expected);
    }

    void aPressDraggedOutDoesNothingAndDimsOnlyInside()
    {
        TileEnvironment environment;
        AddTile tile(environment, false);
        QWidget& widget = *tile.widget;
        press(widget, QPoint(50, 50));
        QVERIFY(tile.interaction->isPressed());
        QCOMPARE(drawnOpacity(widget), 0.8);
        // Past the right edge of the 220 wide tile the press no longer counts, so the dimming goes
        // at once, before the release.
        move(widget, QPoint(300, 50));
        QVERIFY(!tile.interaction->isPressed());
        QCOMPARE(drawnOpacity(widget), 1.0);
        release(widget, QPoint(300, 50));
        QCOMPARE(tile.runs, 0);

        // Leaving only suspends the press. Coming back inside with the button still held resumes
        // it, and the release at (60, 60) then runs the action.
        press(widget, QPoint(50, 50));
        move(widget, QPoint(-5, 50));
        QVERIFY(!tile.interaction->isPressed());
        move(widget, QPoint(60, 60));
        QVERIFY(tile.interaction->isPressed());
        release(widget, QPoint(60, 60));
        QCOMPARE(tile.runs, 1);
        QVERIFY(!tile.interaction->isPressed());
        QCOMPARE(drawnOpacity(widget), 1.0);
    }

    void hidingEndsHoverAndPressAndDestroyingCallsNothingBack()
    {
        TileEnvironment environment;
        auto tile = std::make_unique<HoverTile>(environment);
        QVERIFY(test::showWindow(*tile, {220, 280}));
        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
        QApplication::sendEvent(tile.get(), &enter);
        press(*tile, QPoint(50, 50));
        QVERIFY(tile->lastHover);
        QVERIFY(tile->interaction->isPressed());
        // Hidden in the middle of a press, the tile gets no release event, so hiding has to clear
        // the hover, the press and the dimming by itself.
        tile->hide();
        CORVEL_TRY_VERIFY(!tile->lastHover);
        QVERIFY(!tile->interaction->isPressed());
        QCOMPARE(drawnOpacity(*tile), 1.0);

        // Hovered again on purpose: only a tile that is hovered when it dies has a hover left to
        // end, and so a reason to signal it.
        tile->show();
        QApplication::sendEvent(tile.get(), &enter);
        QVERIFY(tile->lastHover);
        tile.reset(); // the sanitizers object to any call into the half-destroyed tile
        QCoreApplication::processEvents();
    }

    void returnRunsOnlyTheSelectedTile()
    {
        TileEnvironment environment;
        AddTile selected(environment, false);
        AddTile other(environment, false);
        selected.interaction->setSelected(true);
        // Both tiles share one environment, so each activation has two candidates; the selection
        // alone decides which one runs.
        environment.activate();
        environment.activate();
        QCOMPARE(selected.runs, 2);
        QCOMPARE(other.runs, 0);
        selected.interaction->setSelected(false);
        environment.activate();
        QCOMPARE(selected.runs, 2);
    }

    void aTileWithoutPrimaryIgnoresActivationButShowsItsRing()
    {
        TileEnvironment environment;
        QWidget tile;
        tile.resize(220, 280);
        auto* button = new QPushButton(QStringLiteral("inside"), &tile);
        button->setGeometry(20, 200, 180, 44);
        int buttonRuns = 0;
        connect(button, &QPushButton::clicked, &tile, [&buttonRuns] { ++buttonRuns; });
        // No primary action is passed. Press, activation and the accessible action must all be
        // absent, while selection still works.
        auto* interaction = new TileInteraction(tile, environment);
        tile.show();
        QVERIFY(test::waitForExposed(&tile));
        interaction->setSelected(true);

        press(tile, QPoint(50, 50));
        QVERIFY(!interaction->isPressed());
        QCOMPARE(drawnOpacity(tile), 1.0);
        release(tile, QPoint(50, 50));
        environment.activate();
        QVERIFY(!interaction->activate());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tile);
        QVERIFY(accessible->actionInterface()->actionNames().isEmpty());
        QVERIFY(accessible->state().selected);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(buttonRuns, 1);

        // The ring shows, the hover outline does not.
        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), tile.mapToGlobal(QPointF(50, 50)));
        QApplication::sendEvent(&tile, &enter);
        QVERIFY(interaction->isHovering());
        const QImage image = tile.grab().toImage();
        const QColor accent = environment.accent().color();
        // x 6 lies in the ring, x 0 in the outline. Hover is tracked on this tile but not drawn,
        // since a click on it would do nothing.
        QCOMPARE(image.pixelColor(6, 100), accent);
        QVERIFY(image.pixelColor(0, 100) != accent);
    }

    void buttonsOnATileKeepTheirClicks()
    {
        TileEnvironment environment;
        QWidget tile;
        tile.resize(220, 280);
        auto* button = new QPushButton(QStringLiteral("inside"), &tile);
        button->setGeometry(20, 200, 180, 44);
        int buttonRuns = 0;
        int primaryRuns = 0;
        connect(button, &QPushButton::clicked, &tile, [&buttonRuns] { ++buttonRuns; });
        new TileInteraction(tile, environment, [&primaryRuns] { ++primaryRuns; });
        tile.show();
        QVERIFY(test::waitForExposed(&tile));
        // Clicks the window rather than a widget, so Qt chooses the receiver by position. (100,
        // 220) falls inside the button, which spans x 20 to 200 and y 200 to 244; (100, 100) lies
        // above it, on the tile.
        QTest::mouseClick(tile.windowHandle(), Qt::LeftButton, {}, QPoint(100, 220));
        QCOMPARE(buttonRuns, 1);
        QCOMPARE(primaryRuns, 0);
        QTest::mouseClick(tile.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(primaryRuns, 1);
    }

    void hoverAndSelectionDrawInTheAccent_data()
    {
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<bool>("allHovered");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("outline");
        QTest::addColumn<bool>("ring");
        // The outline is expected when the tile or the whole environment is hovered, the ring when
        // the tile is selected; neither hides the other.
        QTest::newRow("at rest") << false << false << false << false << false;
        QTest::newRow("hovered") << true << false << false << true << false;
        QTest::newRow("every tile shown hovered") << false << true << false << true << false;
        QTest::newRow("selected") << false << false << true << false << true;
        QTest::newRow("hovered and selected") << true << false << true << true << true;
    }

    void hoverAndSelectionDrawInTheAccent()
    {
        QFETCH(bool, hovering);
        QFETCH(bool, allHovered);
        QFETCH(bool, selected);
        QFETCH(bool, outline);
        QFETCH(bool, ring);
        TileEnvironment environment;
        AddTile tile(environment, false);
        environment.setTilesHovered(allHovered);
        tile.interaction->setSelected(selected);
        if (hovering) {
            QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
            QApplication::sendEvent(tile.widget.get(), &enter);
        }
        // Image pixels are read as tile coordinates, which holds at a device pixel ratio of 1. Row
        // 140 is halfway down, away from the corners.
        const QImage image = tile.widget->grab().toImage();
        const QColor accent = environment.accent().color();
        // The outline covers the outer 2 px; the ring the 3 px from 5 px in.
        QCOMPARE(image.pixelColor(0, 140) == accent, outline);
        QCOMPARE(image.pixelColor(1, 140) == accent, outline);
        QVERIFY(image.pixelColor(3, 140) != accent);
        QCOMPARE(image.pixelColor(5, 140) == accent, ring);
        QCOMPARE(image.pixelColor(7, 140) == accent, ring);
        QVERIFY(image.pixelColor(9, 140) != accent);

        // Sent in every row, even where no enter came first. With every tile shown hovered,
        // isHovering() is still false here, so it reports the tile's own hover and not the
        // environment's flag.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile.widget.get(), &leave);
        QVERIFY(!tile.interaction->isHovering());
    }
};

} // namespace corvel

// The Q_OBJECT class is defined in a source file, so the moc output has to be included after it.
QTEST_MAIN(corvel::TileInteractionTest)
#include "TileInteractionTest.moc"
