/*
 * Checks text set with digits of one common width, so that numbers keep their width as their
 * digits change. The first test compares measured widths in two fonts. The second draws a text and
 * looks for ink in the pixels to see that it ends at the edge it is aligned to.
 */
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "appearance/Fonts.h"
#include "support/AppTest.h"
#include "widgets/EqualDigits.h"

namespace corvel {

class EqualDigitsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void everyDigitTakesTheWidestDigitsWidth()
    {
        for (const QFont& font : {Fonts::antonFont(22), Fonts::interfaceFont(12)}) {
            const EqualDigits digits(font);
            QVERIFY(digits.cell() >= QFontMetricsF(font).horizontalAdvance(QStringLiteral("1")));
            QCOMPARE(digits.width(QStringLiteral("111")), digits.width(QStringLiteral("808")));
            // Only digits take a cell; the comma keeps its own advance.
            QCOMPARE(digits.width(QStringLiteral("1,234")),
                4 * digits.cell() + QFontMetricsF(font).horizontalAdvance(QStringLiteral(",")));
            QCOMPARE(digits.width(QString()), 0.0);
        }
    }

    void drawsFlushWithTheEdgeItIsAlignedTo()
    {
        const EqualDigits digits(Fonts::interfaceFont(20));
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        digits.draw(painter, QRectF(0, 0, 200, 40), Qt::AlignRight, QStringLiteral("12.3%"));
        painter.end();
        // Tells whether a column from `from` up to but not including `to` holds a pixel that isn't
        // pure white, so faint antialiased edges count as ink.
        auto inkIn = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixelColor(x, y) != QColor(Qt::white)) {
                        return true;
                    }
                }
            }
            return false;
        };
        const int width = static_cast<int>(digits.width(QStringLiteral("12.3%")));
        // The cast drops the fraction, and the two spare pixels allow for that and for soft edges:
        // a width of 50.7 becomes 50, and only columns 0 to 147 must be blank.
        QVERIFY(!inkIn(0, 200 - width - 2));
        QVERIFY(inkIn(200 - width, 200));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::EqualDigitsTest)
#include "EqualDigitsTest.moc"
