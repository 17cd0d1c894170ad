/*
 * Checks the short texts beside the statistics charts: captions, number words, percentages and
 * counts, together with the merging of two colour maps. Captions depend on the statistic, its
 * dimension, the chart style, the rows shown and a flag for focal lengths as shot. The helpers
 * look up a real statistic by its id and build rows with or without the grouped remainder, so each
 * caption can be traced to one of those inputs.
 */
#include <QTest>

#include "charts/StatisticsTexts.h"
#include "stats/AxisTails.h"
#include "stats/Dimension.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

// Throws for an unknown id, so a mistyped id ends the test instead of comparing the caption of
// some other statistic.
const Statistic& statistic(const std::string& id)
{
    for (const Statistic& candidate : Statistic::all()) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    throw std::out_of_range(id);
}

// Makes rows that all count 1. The optional last row carries the key AxisTails::other, which marks
// it as the grouped remainder.
std::vector<SummaryRow> rows(int named, bool other)
{
    std::vector<SummaryRow> rows;
    for (int i = 0; i < named; ++i) {
        rows.push_back({"k" + std::to_string(i), "K", 1, 0});
    }
    if (other) {
        rows.push_back({std::string(AxisTails::other), "Other", 1, 0});
    }
    return rows;
}

} // namespace

class StatisticsTextsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void chartCaptions()
    {
        const Statistic& years = statistic("years");
        QCOMPARE(chartCaption(years, ChartStyle::bar, rows(3, true), false), QStringLiteral("One bar per year"));
        // A statistic over months speaks of bars even with the pie style and no rows at all.
        QCOMPARE(chartCaption(years.replacingDimension(Dimension::month()), ChartStyle::pie, {}, false),
            QStringLiteral("One bar per month"));
        const Statistic& focal = statistic("focalLengths");
        // The last argument switches between the focal length as shot and its 35mm equivalent.
        QCOMPARE(chartCaption(focal, ChartStyle::bar, {}, true), QStringLiteral("One bar per focal length as shot"));
        QCOMPARE(chartCaption(focal, ChartStyle::bar, {}, false), QStringLiteral("One bar per 35mm-equivalent length"));
        const Statistic& ranges = statistic("focalRanges");
        // The same rows give different captions: as bars the ranges stand in focal order, as a pie
        // they are sorted by size and the tail is grouped.
        QCOMPARE(chartCaption(ranges, ChartStyle::bar, rows(3, true), false), QStringLiteral("In focal order"));
        QCOMPARE(chartCaption(ranges, ChartStyle::pie, rows(3, true), false),
            QStringLiteral("Three largest, the rest grouped"));
        const Statistic& brands = statistic("brands");
        // Without a grouped row nothing has been left out, so the caption says so rather than
        // giving a number.
        QCOMPARE(chartCaption(brands, ChartStyle::pie, rows(4, false), false), QStringLiteral("Every brand"));
        // The grouped row is not counted among the largest, so on its own it gives zero.
        QCOMPARE(chartCaption(brands, ChartStyle::pie, rows(0, true), false),
            QStringLiteral("Zero largest, the rest grouped"));
        QCOMPARE(chartCaption(brands, ChartStyle::bar, rows(16, true), false),
            QStringLiteral("16 largest, the rest grouped"));
    }

    void numberWords()
    {
        QCOMPARE(numberWord(0), QStringLiteral("Zero"));
        QCOMPARE(numberWord(8), QStringLiteral("Eight"));
        QCOMPARE(numberWord(15), QStringLiteral("Fifteen"));
        // Words end at fifteen; from 16 on the number appears in digits, as in the caption for 16
        // brands above.
        QCOMPARE(numberWord(16), QStringLiteral("16"));
    }

    void percentTexts_data()
    {
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 in 3") << qint64(1) << qint64(3) << QStringLiteral("33%");
        QTest::newRow("2 in 3") << qint64(2) << qint64(3) << QStringLiteral("67%");
        // Eighths are exact in binary, so 12.5 and 37.5 are true ties. Ties go to the even number:
        // 12.5 falls to 12 and 37.5 rises to 38.
        QTest::newRow("1 in 8: 12.5 to the even 12") << qint64(1) << qint64(8) << QStringLiteral("12%");
        QTest::newRow("3 in 8: 37.5 to the even 38") << qint64(3) << qint64(8) << QStringLiteral("38%");
        // A total of 0 gives 0% instead of a division by zero, whatever the part is.
        QTest::newRow("of nothing") << qint64(5) << qint64(0) << QStringLiteral("0%");
        QTest::newRow("nothing of 5") << qint64(0) << qint64(5) << QStringLiteral("0%");
    }

    void percentTexts()
    {
        QFETCH(qint64, part);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(percentText(part, total), text);
    }

    void numbersFollowTheLocale()
    {
        QCOMPARE(countText(1234), QStringLiteral("1,234"));
        // shareText takes a fraction and keeps one decimal, whereas percentText takes two counts
        // and gives whole percents.
        QCOMPARE(shareText(0.1234), QStringLiteral("12.3%"));
    }

    void colourMapsKeepTheFirstMapsColours()
    {
        const std::map<std::string, QColor> first{{"a", Qt::red}};
        const std::map<std::string, QColor> second{{"a", Qt::blue}, {"b", Qt::green}};
        // A key in both maps keeps the first map's colour, and a key found only in the second is
        // added.
        QCOMPARE(mergeColorMaps(first, second), (std::map<std::string, QColor>{{"a", Qt::red}, {"b", Qt::green}}));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsTextsTest)
#include "StatisticsTextsTest.moc"
