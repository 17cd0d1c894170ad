/*
 * Checks where a popover is placed and how it closes. The placement tests are plain arithmetic on
 * rectangles: the window is first cut to the screen, then the popover is fitted into that area
 * beside its anchor. The others open real popovers in an Owner window and follow its flag, which
 * the popover's closing callback must clear. Deletion is watched through a guarded pointer.
 */
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/Patience.h"
#include "widgets/Popover.h"

namespace corvel {

namespace {

/// A window with a toggle that opens a popover under itself, as the lists of the statistics screen
/// do: the toggle opens it when the owner's flag is off, and the popover writes the flag back.
struct Owner {
    QWidget window;
    // Declared after the window because it takes the window as its parent, which also deletes it.
    QPushButton* toggle = new QPushButton(QStringLiteral("Lens"), &window);
    bool open = false;
    int opened = 0;
    // Becomes null when the popover is deleted, which is how the tests see that it is gone.
    QPointer<Popover> popover;

    Owner()
    {
        window.resize(400, 300);
        toggle->setGeometry(20, 20, 120, 30);
        QObject::connect(toggle, &QPushButton::clicked, toggle, [this] {
            // The flag alone decides whether a click opens or closes, so it must be right by the
            // time the click arrives.
            if (open) {
                popover->close();
                return;
            }
            open = true;
            ++opened;
            popover = new Popover(toggle, [this] { open = false; });
            popover->resize(200, 120);
            popover->popUp();
        });
        window.show();
    }
};

} // namespace

class PopoverTest : public QObject {
    Q_OBJECT

private slots:
    void itLiesWithinTheWindowOnEverySide_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("placed");
        const QRect standard(0, 0, 1280, 820);
        const QRect smallest(0, 0, 1240, 720);
        const int gap = Popover::gap;
        // The anchor ends at y = 100 + 30 = 130, and the popover starts one gap below that.
        QTest::newRow("under, leading edges aligned")
            << standard << QRect(100, 100, 120, 30) << QSize(200, 300) << QRect(100, 130 + gap, 200, 300);
        // Below the button 820 - 494 = 326 pixels are left, too few for 420, while the 460 above
        // are enough.
        QTest::newRow("the lens list above a button low in the default window")
            << standard << QRect(60, 460, 300, 34) << QSize(420, 420) << QRect(60, 460 - gap - 420, 420, 420);
        // Neither side holds 420: there are 386 below and 300 above, less the gap. The larger side
        // wins and the height is cut to it.
        QTest::newRow("the lens list cut to the room below in the smallest window")
            << smallest << QRect(60, 300, 300, 34) << QSize(420, 420) << QRect(60, 334 + gap, 420, 720 - 334 - gap);
        QTest::newRow("cut to the room above when there is more of it")
            << smallest << QRect(60, 400, 300, 34) << QSize(420, 420) << QRect(60, 0, 420, 400 - gap);
        // Starting at 1200 it would end at 1620, so it moves left until it ends at 1280.
        QTest::newRow("moved in from the trailing edge")
            << standard << QRect(1200, 100, 70, 30) << QSize(420, 200) << QRect(1280 - 420, 130 + gap, 420, 200);
        QTest::newRow("narrowed to a window narrower than it")
            << QRect(0, 0, 300, 720) << QRect(100, 100, 120, 30) << QSize(420, 200) << QRect(0, 130 + gap, 300, 200);
        // The window ends at x = 1540 and y = 920, which leaves 40 pixels under the anchor; the
        // popover goes above and moves in from the right. Measuring from 0 instead of the window's
        // corner would fail here.
        QTest::newRow("a window away from the screen's corner") << QRect(300, 200, 1240,
            720) << QRect(1400, 850, 120, 30) << QSize(420, 420) << QRect(1540 - 420, 850 - gap - 420, 420, 420);
        // There is no room above or below, so the popover covers the anchor from the top of the
        // window.
        QTest::newRow("over an anchor as tall as the window")
            << smallest << QRect(0, 0, 100, 720) << QSize(200, 300) << QRect(0, 0, 200, 300);
    }

    void itLiesWithinTheWindowOnEverySide()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, anchor);
        QFETCH(QSize, wanted);
        QFETCH(QRect, placed);
        const QRect area = Popover::areaFor(QRect(0, 0, 1920, 1080), window);
        QCOMPARE(Popover::placement(anchor, wanted, area), placed);
        QVERIFY(window.contains(placed));
    }

    void itKeepsToThePartOfTheWindowOnTheScreen()
    {
        // The screen cuts the window to 1920 - 1000 = 920 by 1080 - 500 = 580.
        QCOMPARE(Popover::areaFor(QRect(0, 0, 1920, 1080), QRect(1000, 500, 1280, 820)), QRect(1000, 500, 920, 580));
    }

    void aCutPopoverScrollsItsContent()
    {
        Owner owner;
        QVERIFY(test::waitForExposed(&owner.window));
        auto* popover = new Popover(owner.toggle, {});
        auto* content = new QWidget;
        content->setMinimumSize(200, 1000);
        popover->setContent(content);
        // Two pixels more each way than the content's minimum size.
        QCOMPARE(popover->sizeHint(), QSize(202, 1002));
        popover->popUp();
        const QRect window(owner.window.mapToGlobal(QPoint(0, 0)), owner.window.size());
        QVERIFY(window.contains(popover->geometry()));
        // The content is 1000 tall in a window of 300, so there must be something left to scroll.
        CORVEL_TRY_VERIFY(popover->scrollArea()->verticalScrollBar()->maximum() > 0);
        popover->close();
    }

    void itOpensWhenItsToggleIsClicked()
    {
        Owner owner;
        QVERIFY(test::waitForExposed(&owner.window));
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QVERIFY(owner.open);
        QVERIFY(owner.popover && owner.popover->isVisible());
        owner.popover->close();
        // Checked right after close(), so the callback has to run before close() returns.
        QVERIFY(!owner.open);
    }

    void escapeClosesItAndTheFlagFollows()
    {
        Owner owner;
        QVERIFY(test::waitForExposed(&owner.window));
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QVERIFY(owner.open);
        QTest::keyClick(owner.popover, Qt::Key_Escape);
        CORVEL_TRY_VERIFY(!owner.popover);
        QVERIFY(!owner.open);
    }

    void theClickThatClosesItOnItsToggleDoesNotOpenItAgain()
    {
        Owner owner;
        QVERIFY(test::waitForExposed(&owner.window));
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QVERIFY(owner.popover && owner.popover->isVisible());
        // If the popover closed and cleared the flag before the toggle handled this click, the
        // handler would find it off and open a second popover. The count of openings below rules
        // that out.
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        CORVEL_TRY_VERIFY(!owner.popover);
        QVERIFY(!owner.open);
        QCOMPARE(owner.opened, 1);
    }

    void closingByItsOwnerWritesTheFlagBackOnce()
    {
        Owner owner;
        int closings = 0;
        auto* popover = new Popover(owner.toggle, [&] { ++closings; });
        popover->popUp();
        // The popover is still used after this, so hiding it must not delete it on the spot.
        // Hiding and closing both end its showing, yet the callback may run only once in all.
        popover->hide();
        popover->show();
        popover->close();
        QCOMPARE(closings, 1);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::PopoverTest)
#include "PopoverTest.moc"
