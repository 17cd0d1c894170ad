/*
 * Checks that ShownStatisticCache gathers what the model says about the selected statistic and
 * signals once for a change that affects it. The first test compares the cached value with the
 * model's own answers; the second counts the cache's signals while the model and the accent
 * change.
 */
#include <QSignalSpy>
#include <QTest>

#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"

namespace corvel {

class ShownStatisticTest : public QObject {
    Q_OBJECT

private slots:
    void itIsWhatTheModelSaysOfTheSelectedStatistic()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSample());
        fixture.loaded(*model);
        model->setSelected(statistic("cameras"));
        const ShownStatisticCache cache(*model, AccentColors{});
        const ShownStatistic& shown = cache.value();
        QCOMPARE(shown.selected.id, std::string("cameras"));
        QVERIFY(shown.summary.has_value());
        QVERIFY(shown.summary->summary == model->summary(model->selected())->summary);
        QCOMPARE(shown.style, model->drawnChartStyle(model->selected()));
        for (const SummaryRow& row : shown.summary->summary.listRows) {
            QVERIFY(shown.listColors.contains(row.key));
        }
        QVERIFY(!shown.split);
    }

    void itChangesOncePerChangeOfWhatIsShownAndNotWithThePointer()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSample());
        fixture.loaded(*model);
        ShownStatisticCache cache(*model, AccentColors{});
        QSignalSpy changed(&cache, &ShownStatisticCache::changed);

        // The pointer and the open lens list change the model too, but not what is shown, so no
        // signal may follow.
        model->setHover({std::string("Canon"), {}, {}, {}});
        model->setLensListOpen(true);
        QCOMPARE(changed.count(), 0);

        model->setSelected(statistic("lenses"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cache.value().selected.id, std::string("lenses"));

        const Statistic brands = statistic("brands");
        model->setSplit(Split::offeredBy(brands).front(), brands);
        QCOMPARE(changed.count(), 2);

        // The accent reaches the cache directly and not through the model, so the setter itself
        // has to bring the signal.
        cache.setAccent(AccentColors{RGB(0.8, 0.2, 0.2)});
        QCOMPARE(changed.count(), 3);
        // Drained only after the last check, so that counts landing late cannot raise the numbers
        // compared above.
        fixture.drain();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ShownStatisticTest)
#include "ShownStatisticTest.moc"
