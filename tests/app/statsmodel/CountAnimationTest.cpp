/*
 * Runs a StatisticsModel through named ways of getting new counts and checks the animated flag
 * that comes with them. Each test row names a scenario from a static map; the scenario brings a
 * fresh model to its starting state, calls watch() and sets off the counting. CountChanges listens
 * to the model's changed signal and keeps the flags that arrive after watch(), so the preparation
 * leaves no trace. The test then demands at least one flag, and that all of them equal the row's
 * expected value.
 */
#include <QTest>

#include <functional>
#include <map>

#include "statsmodel/StatisticsFixture.h"
#include "support/Gate.h"
#include "support/Patience.h"

namespace corvel {

namespace {

/// The changes of a model that bring counts, from the moment the test starts watching.
class CountChanges {
public:
    // m_context is the receiver of the connection, so Qt cuts it when this object goes and the
    // lambda no longer reaches `this`.
    explicit CountChanges(const StatisticsModel& model)
    {
        QObject::connect(&model, &StatisticsModel::changed, &m_context, [this](StatisticsFields fields, bool animated) {
            // One shared field is enough: a change with groups and filters adds one flag, a change
            // with filters alone adds none.
            if (m_watching && (fields & counts)) {
                m_animated.push_back(animated);
            }
        });
    }

    void watch() { m_watching = true; }
    const std::vector<bool>& animated() const { return m_animated; }

private:
    static constexpr StatisticsFields counts = StatisticsField::groups | StatisticsField::countedBy
                                               | StatisticsField::splitCounted | StatisticsField::overTimeCounted;
    QObject m_context;
    bool m_watching = false;
    std::vector<bool> m_animated;
};

using Scenario = std::function<void(StatisticsFixture&, StatisticsModel&, CountChanges&)>;

const Statistic& brands()
{
    return statistic("brands");
}

/// Holds both counting pools back while `act` runs, lets the work made ahead through first, then
/// the screen's own counts: a result made ahead lands while the screen still waits for its own.
void aheadLandsFirst(StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes,
    const std::function<void()>& act, const std::function<bool()>& landed)
{
    test::Gate ahead;
    test::Gate counting;
    // A failed check below returns early from this function. The guards are declared after the
    // gates, so they go first and can still open them; behind a shut gate, the blocked task would
    // keep the fixture's destructor waiting.
    const test::OpenOnExit openAhead{ahead};
    const test::OpenOnExit openCounting{counting};
    ahead.close();
    counting.close();
    // One thread, so that a single blocking task stops the whole pool; with two, the screen's own
    // count could run beside it. The fixture already limits `ahead` to one.
    fixture.counting.setMaxThreadCount(1);
    fixture.ahead.start([&ahead] { ahead.pass(); });
    fixture.counting.start([&counting] { counting.pass(); });
    CORVEL_TRY_VERIFY(ahead.holds() && counting.holds());
    // Both threads are taken by now, so the work this starts ahead can only queue until its gate
    // opens.
    model.setOnScreen(true);
    QVERIFY(model.counting().aheadRunning());
    changes.watch();
    act();
    // `counting` is still shut here, so landed() can only come true through the work made ahead.
    // Its gate opens afterwards, and the drain lets the held counts arrive while flags are still
    // being recorded.
    ahead.open();
    CORVEL_TRY_VERIFY(landed());
    counting.open();
    fixture.drain();
}

// Built once and shared by the rows; the lambdas capture nothing, so they carry no state between
// runs. The keys must match the names in the test's data exactly, as at() throws on a missing one.
const std::map<QString, Scenario>& scenarios()
{
    static const std::map<QString, Scenario> all{
        {QStringLiteral("first load"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                changes.watch();
                fixture.loaded(model);
            }},
        {QStringLiteral("reload"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                fixture.addSynthetic(21, 300);
                changes.watch();
                model.refresh();
                fixture.drain();
            }},
        {QStringLiteral("live refresh"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                changes.watch();
                model.liveRefresh();
                fixture.drain();
            }},
        {QStringLiteral("recount while the band moves"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                changes.watch();
                model.setRange(DateRange{Month::of(2014, 1), Month::of(2016, 12)}, false);
                fixture.drain();
            }},
        {QStringLiteral("split counts"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                changes.watch();
                // The model was not put on screen, so nothing was counted ahead and the split's
                // counts arrive during the drain.
                model.setSplit(*Split::byId("camera"), brands());
                fixture.drain();
            }},
        {QStringLiteral("over-time counts"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                changes.watch();
                model.setChartStyle(ChartStyle::overTime, brands());
                fixture.drain();
            }},
        {QStringLiteral("over-time counts taken ahead"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                model.setOnScreen(true);
                fixture.drain();
                changes.watch();
                model.setChartStyle(ChartStyle::overTime, brands());
                fixture.drain();
            }},
        {QStringLiteral("split taken ahead"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                model.setOnScreen(true);
                fixture.drain();
                changes.watch();
                // No drain follows: the counts are on hand, so the change must be reported before
                // setSplit() returns, or the list of flags stays empty and the test fails.
                model.setSplit(*Split::byId("camera"), brands());
            }},
        {QStringLiteral("split made ahead, promoted"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                aheadLandsFirst(
                    fixture, model, changes, [&] { model.setSplit(*Split::byId("camera"), brands()); },
                    [&] { return model.splitCounted().contains("brands"); });
            }},
        {QStringLiteral("over time made ahead, promoted"),
            [](StatisticsFixture& fixture, StatisticsModel& model, CountChanges& changes) {
                fixture.loaded(model);
                aheadLandsFirst(
                    fixture, model, changes, [&] { model.setChartStyle(ChartStyle::overTime, brands()); },
                    [&] { return model.overTimeCounted().contains("brands"); });
            }},
    };
    return all;
}

} // namespace

class CountAnimationTest : public QObject {
    Q_OBJECT

private slots:
    void countsLandMovingOrAtOnce_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("animated");
        const std::vector<std::pair<QString, bool>> cases{
            {QStringLiteral("first load"), false},
            {QStringLiteral("recount while the band moves"), false},
            {QStringLiteral("reload"), true},
            {QStringLiteral("live refresh"), true},
            {QStringLiteral("split counts"), true},
            {QStringLiteral("over-time counts"), true},
            {QStringLiteral("over-time counts taken ahead"), true},
            {QStringLiteral("split taken ahead"), true},
            {QStringLiteral("split made ahead, promoted"), true},
            {QStringLiteral("over time made ahead, promoted"), true},
        };
        for (const auto& [scenario, animated] : cases) {
            QTest::newRow(scenario.toUtf8().constData()) << scenario << animated;
        }
    }

    void countsLandMovingOrAtOnce()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, animated);
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(20, 3000));
        CountChanges changes(*model);
        scenarios().at(scenario)(fixture, *model, changes);
        // Without this, a scenario that reports no counts would pass, since the loop would have
        // nothing to compare.
        QVERIFY(!changes.animated().empty());
        for (const bool moving : changes.animated()) {
            QCOMPARE(moving, animated);
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::CountAnimationTest)
#include "CountAnimationTest.moc"
