/*
 * Follows a scan's counts to what the user sees and hears: done and total form a ScanFraction,
 * which yields a value from 0 to 1 and a whole percentage, and a ProgressBar paints the fraction
 * and reports it to assistive technology. Having no fraction is a state of its own, read as
 * "starting" and painted as an empty track.
 */
#include "sources/ProgressBar.h"

#include <QAccessible>
#include <QTest>

#include "appearance/Palette.h"
#include "sources/TileEnvironment.h"
#include "support/AppTest.h"

// Both optionals are used as columns of test data, which QTest stores by metatype.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)
Q_DECLARE_METATYPE(std::optional<corvel::ScanFraction>)

namespace corvel {

class ProgressBarTest : public test::AppTest {
    Q_OBJECT

private slots:
    void fractionsAndPercentagesComeFromTheCounts_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("percent");
        // 0.29 × 100 is 28.999… in floating point.
        QTest::newRow("29 of 100") << qint64(29) << qint64(100) << 0.29 << 29;
        QTest::newRow("57 of 100") << qint64(57) << qint64(100) << 0.57 << 57;
        QTest::newRow("a quarter") << qint64(250) << qint64(1000) << 0.25 << 25;
        QTest::newRow("rounded down") << qint64(426) << qint64(1000) << 0.426 << 42;
        // Percentages round down, so 99.9 gives 99 and a scan that still has items left doesn't
        // claim to be done.
        QTest::newRow("just short of all") << qint64(999) << qint64(1000) << 0.999 << 99;
        QTest::newRow("more than the total") << qint64(1200) << qint64(1000) << 1.0 << 100;
        QTest::newRow("nothing yet") << qint64(0) << qint64(1000) << 0.0 << 0;
        // Nothing out of nothing counts as complete, which also keeps the division by zero out.
        QTest::newRow("empty total") << qint64(0) << qint64(0) << 1.0 << 100;
        // Multiplying this count by 100 first would give 2.9e19, beyond the 9.2e18 or so that a
        // signed 64-bit number holds.
        QTest::newRow("counts past a hundredth of the range")
            << qint64(290'000'000'000'000'000) << qint64(1'000'000'000'000'000'000) << 0.29 << 29;
    }

    void fractionsAndPercentagesComeFromTheCounts()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, value);
        QFETCH(int, percent);
        const ScanFraction fraction{done, total};
        // QCOMPARE allows doubles a tiny relative difference; the percentage has to match exactly.
        QCOMPARE(fraction.value(), value);
        QCOMPARE(fraction.percent(), percent);
    }

    void anImportWithoutATotalHasNoFraction_data()
    {
        QTest::addColumn<std::optional<std::int64_t>>("total");
        QTest::addColumn<bool>("present");
        QTest::newRow("no total") << std::optional<std::int64_t>() << false;
        // of() treats a total of 0 like an unknown one, although a ScanFraction built directly
        // from 0 and 0 is full. With a total of 1, the 5 items done exceed it and there is still a
        // fraction: the total decides, not the count.
        QTest::newRow("total 0") << std::optional<std::int64_t>(0) << false;
        QTest::newRow("total 1") << std::optional<std::int64_t>(1) << true;
    }

    void anImportWithoutATotalHasNoFraction()
    {
        QFETCH(std::optional<std::int64_t>, total);
        QFETCH(bool, present);
        QCOMPARE(ScanFraction::of(5, total).has_value(), present);
    }

    void readsItsPercentageForAssistiveTechnology_data()
    {
        QTest::addColumn<std::optional<ScanFraction>>("fraction");
        QTest::addColumn<QString>("value");
        QTest::newRow("starting") << std::optional<ScanFraction>() << QStringLiteral("starting");
        QTest::newRow("29 of 100") << std::optional(ScanFraction{29, 100}) << QStringLiteral("29 percent");
        QTest::newRow("all") << std::optional(ScanFraction{7, 7}) << QStringLiteral("100 percent");
    }

    void readsItsPercentageForAssistiveTechnology()
    {
        QFETCH(std::optional<ScanFraction>, fraction);
        QFETCH(QString, value);
        TileEnvironment environment;
        ProgressBar bar(fraction, environment);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&bar);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::ProgressBar);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Scan progress"));
        QCOMPARE(accessible->text(QAccessible::Value), value);
        QCOMPARE(accessible->childCount(), 0);
    }

    void fillsTheDonePartInTheAccent()
    {
        TileEnvironment environment;
        ProgressBar bar(ScanFraction{1, 4}, environment);
        // A quarter of 200 px ends at x = 50. The samples at 48 and 52 sit two pixels to either
        // side, clear of the edge itself, and y = 3 is the middle of the 6 px height.
        bar.resize(200, ProgressBar::barHeight);
        QCOMPARE(bar.height(), 6);
        const QImage image = bar.grab().toImage();
        QCOMPARE(image.pixelColor(10, 3), environment.accent().color());
        QCOMPARE(image.pixelColor(48, 3), environment.accent().color());
        QCOMPARE(image.pixelColor(52, 3), Palette::rule);
        QCOMPARE(image.pixelColor(190, 3), Palette::rule);
        bar.setFraction(std::nullopt);
        // The same pixel was in the accent before, so this shows that dropping the fraction clears
        // the fill.
        QCOMPARE(bar.grab().toImage().pixelColor(10, 3), Palette::rule);
        bar.setFraction(ScanFraction{1, 4});
        QVERIFY(test::saveScreen(bar, QStringLiteral("sources"), QStringLiteral("progress-bar")));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ProgressBarTest)
#include "ProgressBarTest.moc"
