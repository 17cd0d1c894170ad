#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/Popover.h"

namespace corvel {

namespace {

/// A window with a toggle that opens a popover under itself, as the lists of the statistics screen
/// do: the toggle opens it when the owner's flag is off, and the popover writes the flag back.
struct Owner {
    QWidget window;
    QPushButton* toggle = new QPushButton(QStringLiteral("Lens"), &window);
    bool open = false;
    int opened = 0;
    QPointer<Popover> popover;

    Owner()
    {
        window.resize(400, 300);
        toggle->setGeometry(20, 20, 120, 30);
        QObject::connect(toggle, &QPushButton::clicked, toggle, [this] {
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
    void itGoesUnderItsAnchorAndStaysOnTheScreen_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        const int below = 130 + Popover::gap;
        QTest::newRow("under, leading edges aligned")
            << QRect(100, 100, 120, 30) << QSize(200, 300) << QPoint(100, below);
        QTest::newRow("above when the bottom is near")
            << QRect(100, 900, 120, 30) << QSize(200, 300) << QPoint(100, 900 - Popover::gap - 300);
        QTest::newRow("moved in from the trailing edge")
            << QRect(1800, 100, 100, 30) << QSize(300, 200) << QPoint(1920 - 300, below);
        QTest::newRow("under when neither side has room")
            << QRect(100, 500, 120, 30) << QSize(200, 900) << QPoint(100, 530 + Popover::gap);
        QTest::newRow("wider than the screen starts at its leading edge")
            << QRect(100, 100, 120, 30) << QSize(2500, 200) << QPoint(0, below);
    }

    void itGoesUnderItsAnchorAndStaysOnTheScreen()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QPoint, place);
        QCOMPARE(Popover::placement(anchor, size, QRect(0, 0, 1920, 1080)), place);
    }

    void itOpensWhenItsToggleIsClicked()
    {
        Owner owner;
        QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QVERIFY(owner.open);
        QVERIFY(owner.popover && owner.popover->isVisible());
        owner.popover->close();
        QVERIFY(!owner.open);
    }

    void aToggleAtTheWindowsTrailingEdgeKeepsItWithinTheWindow()
    {
        const QRect screen(0, 0, 1920, 1080);
        const QRect window(100, 50, 1280, 820);
        const QRect area = Popover::areaFor(screen, window);
        QCOMPARE(area, QRect(100, 0, 1280, 1080));
        // A 420-wide list under a button at the window's trailing end ends at that end.
        const QRect button(1280, 100, 90, 30);
        QCOMPARE(Popover::placement(button, QSize(420, 300), area), QPoint(1379 - 420 + 1, 130 + Popover::gap));
    }

    void escapeClosesItAndTheFlagFollows()
    {
        Owner owner;
        QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QVERIFY(owner.open);
        QTest::keyClick(owner.popover, Qt::Key_Escape);
        QTRY_VERIFY(!owner.popover);
        QVERIFY(!owner.open);
    }

    void theClickThatClosesItOnItsToggleDoesNotOpenItAgain()
    {
        Owner owner;
        QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QVERIFY(owner.popover && owner.popover->isVisible());
        QTest::mouseClick(owner.toggle, Qt::LeftButton);
        QTRY_VERIFY(!owner.popover);
        QVERIFY(!owner.open);
        QCOMPARE(owner.opened, 1);
    }

    void closingByItsOwnerWritesTheFlagBackOnce()
    {
        Owner owner;
        int closings = 0;
        auto* popover = new Popover(owner.toggle, [&] { ++closings; });
        popover->popUp();
        popover->hide();
        popover->show();
        popover->close();
        QCOMPARE(closings, 1);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::PopoverTest)
#include "PopoverTest.moc"
