/*
 * Checks the shadow picture by reading its alpha values along the middle row and at a corner. The
 * shadow must be full under the rectangle, about half at its edge and nearly gone at the border of
 * the picture. With no radius the picture is the plain rectangle.
 */
#include <QTest>

#include "support/AppTest.h"
#include "widgets/DropShadow.h"

namespace corvel {

class DropShadowTest : public test::AppTest {
    Q_OBJECT

private slots:
    void fullUnderTheRectangleHalfAtItsEdgeGoneByTheRadius()
    {
        QColor shadow(Qt::black);
        shadow.setAlphaF(0.33);
        const QImage image = DropShadow::image({40, 20}, 8, shadow);
        // The radius is added on both sides: 40 + 2 × 8 = 56 and 20 + 2 × 8 = 36.
        QCOMPARE(image.size(), QSize(56, 36));
        const int full = shadow.alpha();
        const int middle = image.height() / 2;
        const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
        QVERIFY(qAbs(alpha(image.width() / 2, middle) - full) <= 1);
        // The edge lies between the 8th and the 9th pixel: as much shadow falls either side of it.
        QVERIFY(qAbs(alpha(7, middle) + alpha(8, middle) - full) <= 2);
        QVERIFY(alpha(0, middle) < full / 20);
        QCOMPARE(alpha(0, 0), 0);
        // Walks from the left border to the centre: the alpha may not fall on the way, and column
        // x must equal its mirror 55 - x.
        for (int x = 0; x < image.width() / 2; ++x) {
            QVERIFY(alpha(x, middle) <= alpha(x + 1, middle));
            QCOMPARE(alpha(x, middle), alpha(image.width() - 1 - x, middle));
        }
        // QColor made from a pixel drops the alpha, so this compares the colour alone.
        QCOMPARE(QColor(image.pixel(image.width() / 2, middle)).rgb(), QColor(Qt::black).rgb());
    }

    void withoutARadiusItIsTheRectangleItself()
    {
        const QImage image = DropShadow::image({10, 6}, 0, Qt::black);
        QCOMPARE(image.size(), QSize(10, 6));
        QCOMPARE(image.pixel(0, 0), QColor(Qt::black).rgba());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::DropShadowTest)
#include "DropShadowTest.moc"
