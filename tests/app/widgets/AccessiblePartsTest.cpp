/*
 * Checks that parts a widget merely paints appear as children in the accessibility tree. Bars
 * describes its three parts through the PaintedParts interface, and the tests walk the tree from
 * the widget's own accessible interface, as a screen reader would. Real child widgets come before
 * painted parts in the numbering.
 */
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "support/Patience.h"
#include "widgets/AccessibleParts.h"

namespace corvel {

namespace {

/// Three painted bars, counting how often it is asked about one.
class Bars : public QWidget, public PaintedParts {
public:
    Bars()
    {
        // Done in the constructor, so it comes before a test queries the widget's interface.
        AccessibleParts::install();
        resize(300, 30);
    }

    int accessiblePartCount() const override { return 3; }
    AccessiblePart accessiblePart(int index) const override
    {
        ++asked;
        AccessiblePart part;
        part.role = QAccessible::ListItem;
        part.name = QStringLiteral("Bar ") + QString::number(index);
        part.value = QString::number(index * 10);
        // In the widget's own coordinates: part 2 covers x from 200 to 299.
        part.rect = QRect(index * 100, 0, 100, 30);
        part.selectable = true;
        part.selected = index == 1;
        return part;
    }

    // Mutable because accessiblePart() is const and still has to count.
    mutable int asked = 0;
};

} // namespace

class AccessiblePartsTest : public QObject {
    Q_OBJECT

private slots:
    void partsAreChildrenMadeOnlyWhenAskedFor()
    {
        Bars bars;
        QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(&bars);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->childCount(), 3);
        // Counting the children must not describe them; that work waits until a child is asked
        // for.
        QCOMPARE(bars.asked, 0);

        QAccessibleInterface* second = widget->child(1);
        QVERIFY(second != nullptr);
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Bar 1"));
        QCOMPARE(second->text(QAccessible::Value), QStringLiteral("10"));
        QCOMPARE(second->role(), QAccessible::ListItem);
        QVERIFY(second->state().selected);
        QCOMPARE(second->parent(), widget);
        QCOMPARE(widget->indexOfChild(second), 1);
        // Asked again, the same interface answers.
        QCOMPARE(widget->child(1), second);
        // The valid indexes are 0 to 2, so one past the end gives null.
        QCOMPARE(widget->child(3), nullptr);
    }

    void childWidgetsComeFirstAndPointsFindParts()
    {
        Bars bars;
        auto* button = new QPushButton(QStringLiteral("Stop"), &bars);
        button->setGeometry(0, 0, 10, 10);
        bars.show();
        QVERIFY(test::waitForExposed(&bars));
        QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(&bars);
        // One button and three bars. The button takes index 0, which moves each bar up by one: Bar
        // 2 is child 3.
        QCOMPARE(widget->childCount(), 4);
        QCOMPARE(widget->child(0)->text(QAccessible::Name), QStringLiteral("Stop"));
        QCOMPARE(widget->child(3)->text(QAccessible::Name), QStringLiteral("Bar 2"));
        // x = 250 falls within Bar 2 and clear of the button, which covers only the first ten
        // pixels.
        const QPoint third = bars.mapToGlobal(QPoint(250, 15));
        QCOMPARE(widget->childAt(third.x(), third.y())->text(QAccessible::Name), QStringLiteral("Bar 2"));
        // Accessible rectangles are in screen coordinates, so the local one is mapped before
        // comparing.
        QCOMPARE(widget->child(3)->rect(), QRect(bars.mapToGlobal(QPoint(200, 0)), QSize(100, 30)));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::AccessiblePartsTest)
#include "AccessiblePartsTest.moc"
