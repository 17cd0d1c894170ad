/*
 * Checks observe(), which ties one update function to several signals of a sender for as long as a
 * view object lives. The tests emit signals on a small sender and look at what the update received
 * or how often it ran. No event loop runs in between, so each update has to happen during the emit
 * itself.
 */
#include <QTest>

#include <memory>
#include <vector>

#include "common/Observe.h"

namespace corvel {

// levelChanged and limitChanged share one signature, so they can stand in the same list; reset
// carries nothing and needs its own call.
class Gauge : public QObject {
    Q_OBJECT

signals:
    void levelChanged(int level, const QString& unit);
    void limitChanged(int limit, const QString& unit);
    void reset();
};

class ObserveTest : public QObject {
    Q_OBJECT

private slots:
    void anUpdateTakesWhatEachChangeCarries()
    {
        Gauge gauge;
        QObject view;
        std::vector<std::pair<int, QString>> seen;
        observe(&view, &gauge, {&Gauge::levelChanged, &Gauge::limitChanged},
            [&](int value, const QString& unit) { seen.emplace_back(value, unit); });
        emit gauge.levelChanged(3, QStringLiteral("m"));
        emit gauge.limitChanged(9, QStringLiteral("km"));
        const std::vector<std::pair<int, QString>> expected{{3, QStringLiteral("m")}, {9, QStringLiteral("km")}};
        QCOMPARE(seen, expected);
    }

    void anUpdateThatOnlyRedrawsIgnoresWhatAChangeCarries()
    {
        Gauge gauge;
        QObject view;
        int redraws = 0;
        // The update takes no arguments although the signals carry two, so they are dropped. With
        // the separate binding for reset, three emits give three redraws.
        observe(&view, &gauge, {&Gauge::levelChanged, &Gauge::limitChanged}, [&] { ++redraws; });
        observe(&view, &gauge, {&Gauge::reset}, [&] { ++redraws; });
        emit gauge.levelChanged(3, QStringLiteral("m"));
        emit gauge.limitChanged(9, QStringLiteral("km"));
        emit gauge.reset();
        QCOMPARE(redraws, 3);
    }

    void theBindingEndsWithTheView()
    {
        Gauge gauge;
        auto view = std::make_unique<QObject>();
        int updates = 0;
        observe(view.get(), &gauge, {&Gauge::levelChanged}, [&](int, const QString&) { ++updates; });
        emit gauge.levelChanged(1, QString());
        // Destroying the view must cut the connection while the gauge lives on, so the second emit
        // leaves the count at 1.
        view.reset();
        emit gauge.levelChanged(2, QString());
        QCOMPARE(updates, 1);
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::ObserveTest)
#include "ObserveTest.moc"
