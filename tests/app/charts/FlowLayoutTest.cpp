#include <QTest>

#include <limits>

#include "charts/FlowLayout.h"

namespace corvel {

class FlowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void itemsWrapAtTheWidthOffered()
    {
        const FlowLayout flow{14, 6};
        const std::vector<QSizeF> items(3, QSizeF(50, 20));
        // 14 + 50 + 50 = 114 fits 120; 14 + 114 + 50 = 178 does not.
        QCOMPARE(flow.size(120.0, items), QSizeF(120, 46));
        QCOMPARE(flow.size(std::nullopt, items), QSizeF(178, 20));
        const std::vector<QRectF> places = flow.place(QRectF(10, 5, 120, 100), items);
        QCOMPARE(places, (std::vector<QRectF>{QRectF(10, 5, 50, 20), QRectF(74, 5, 50, 20), QRectF(10, 31, 50, 20)}));
    }

    void edgeCases()
    {
        const FlowLayout flow{14, 6};
        QCOMPARE(flow.size(std::nullopt, {}), QSizeF(0, 0));
        QCOMPARE(flow.size(80.0, {}), QSizeF(80, 0));
        // A zero-width first item leaves the line's width at 0: the next is not wrapped for a gap.
        QCOMPARE(flow.lines(30, {QSizeF(0, 10), QSizeF(30, 10)}).size(), 1U);
        QCOMPARE(flow.lines(30, {QSizeF(1, 10), QSizeF(30, 10)}).size(), 2U);
        // A taller item makes its line taller, and the others sit centred on it.
        const std::vector<QRectF> tall = flow.place(QRectF(0, 0, 300, 50), {QSizeF(20, 20), QSizeF(20, 30)});
        QCOMPARE(tall[0].top(), 5.0);
        QCOMPARE(tall[1].top(), 0.0);
        // An item wider than the width stands alone at its full width.
        const std::vector<QRectF> wide = flow.place(QRectF(0, 0, 100, 50), {QSizeF(10, 10), QSizeF(150, 10)});
        QCOMPARE(wide[1], QRectF(0, 16, 150, 10));
        // A width that is not a number never starts a new line.
        QCOMPARE(flow.lines(std::numeric_limits<double>::quiet_NaN(), {QSizeF(50, 10), QSizeF(50, 10)}).size(), 1U);
    }

    void aHeightBudgetRefusesTallChildren()
    {
        const QSizeF ideal(100, 40.5);
        const auto proposed = [] { return QSizeF(100, 60); };
        QCOMPARE((HeightBudget{40.0}.size(ideal, proposed)), QSizeF(100, 60));
        QCOMPARE((HeightBudget{39.9}.size(ideal, proposed)), QSizeF(100, 40.5 + HeightBudget::refusal));
        QCOMPARE((HeightBudget{std::nullopt}.size(QSizeF(100, 9999), proposed)), QSizeF(100, 60));
        QCOMPARE((HeightBudget{10.0}.size(std::nullopt, proposed)), QSizeF(0, 0));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::FlowLayoutTest)
#include "FlowLayoutTest.moc"
