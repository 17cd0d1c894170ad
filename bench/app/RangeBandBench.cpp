// The date band: its track for 1,500 months at 1,200 px, one drag move from the event to the
// painted band, and a two-second drag over a store of 1,000,000 items with the longest stall of the
// GUI thread meanwhile and the counts it settles on.
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <random>

#include "EventLoop.h"
#include "MillionItems.h"
#include "ScratchStore.h"
#include "ScreenBenchMain.h"
#include "band/RangeBand.h"
#include "band/RangeBandPainter.h"
#include "band/RangeTrack.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "stats/SnapshotKeeper.h"
#include "stats/Statistics.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {
namespace {

double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

/// A band across a 1,280 px window over every source of the million-item store, its model counting
/// from the statistics snapshot as the application's models do.
struct Bench {
    ScratchStore store{fillMillionItems};
    StoredChoices choices{std::make_shared<MemoryDefaults>()};
    SnapshotKeeper snapshots{*store};
    QThreadPool counting;
    QThreadPool ahead;
    std::unique_ptr<StatisticsModel> model;
    QWidget window;
    RangeBand* band = nullptr;

    Bench()
    {
        ahead.setMaxThreadCount(1);
        ahead.setThreadPriority(QThread::LowestPriority);
        model = std::make_unique<StatisticsModel>(*store, std::nullopt, QStringLiteral("All sources"), false, 0,
            choices, StatisticsModel::Environment{&counting, &ahead, &StatisticsModel::continuousNow, [this] {
                                                      return snapshots.snapshot();
                                                  }});
        model->setOnScreen(true);
        const QFuture<void> loading = model->load();
        runUntil([&] { return loading.isFinished(); });
        idle();
        band = new RangeBand(
            *model, [] {}, AccentColors{}, &window);
        band->setGeometry(36 - RangeBand::overhang, 20, 1208 + 2 * RangeBand::overhang, RangeBand::bandHeight);
        window.resize(1280, 124);
        window.show();
        runUntil([&] { return window.isVisible(); });
    }

    template <typename Done> void runUntil(Done done) { runEventsUntil(done); }

    void runFor(std::chrono::milliseconds span)
    {
        runEventsUntil(
            [until = std::chrono::steady_clock::now() + span] { return std::chrono::steady_clock::now() >= until; });
    }

    void idle() { runEventsUntilQuiet(counting, ahead); }

    QPointF at(double x) const
    {
        const QRectF area = band->trackRect();
        return {area.left() + x, area.center().y()};
    }

    void send(QEvent::Type type, double x, Qt::MouseButtons buttons)
    {
        const QPointF local = at(x);
        QMouseEvent event(type, local, band->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(band, &event);
    }
};

Bench& bench()
{
    return sharedFixture<Bench>();
}

// 1,500 months with photos in most of them, at 1,200 px: three months a bar.
void trackFor1500MonthsAt1200(benchmark::State& state)
{
    MonthHistogram histogram;
    histogram.start = Month::of(1900, 1);
    histogram.end = histogram.start->advanced(1499);
    std::mt19937 random(3);
    for (int slot = 0; slot < 1500; ++slot) {
        if (random() % 8 != 0) {
            histogram.counts[histogram.start->advanced(slot)] = 1 + static_cast<std::int64_t>(random() % 500);
        }
    }
    QImage image(1200, 40, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        const RangeTrack track(histogram, 1200);
        const std::vector<RangeTrack::Bar> bars = track.bars();
        QPainter painter(&image);
        RangeBandPainter::paintTrack(
            painter, QRectF(0, 0, 1200, 40), bars, RangeTrack::largestBar(bars), {300, 1100}, QColor(Qt::cyan));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A move of the end handle by a month: the event, the model's unsettled range, the band painted.
void oneDragMove(benchmark::State& state)
{
    Bench& b = bench();
    const RangeTrack track = b.band->track();
    const double end = track.slotEnd(track.count() - 1);
    b.send(QEvent::MouseButtonPress, end, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const double x = end - (12 + step++ % 24) * track.monthWidth();
        QElapsedTimer timer;
        timer.start();
        b.send(QEvent::MouseMove, x, Qt::LeftButton);
        b.band->repaint();
        state.SetIterationTime(seconds(timer));
        QCoreApplication::processEvents();
    }
    b.send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    b.idle();
    b.model->setRange(std::nullopt, true);
    b.idle();
}

/// Whether the model's range count and selected statistic equal a direct query of its filters.
bool countsMatchDirectQuery(Bench& b)
{
    const FilterSet filters = b.model->filters();
    std::int64_t direct = 0;
    for (const GroupCount& year : Statistics::groupCounts(Dimension::year(), Measure::itemCount(), filters, *b.store)) {
        direct += static_cast<std::int64_t>(year.value);
    }
    const Statistic& selected = b.model->selected();
    const auto groups
        = Statistics::groupCounts(selected.countedDimension(std::nullopt), selected.measure, filters, *b.store);
    const auto shown = b.model->groups().find(selected.id);
    return b.model->rangeCount() == direct && shown != b.model->groups().end()
           && std::equal(groups.begin(), groups.end(), shown->second.begin(), shown->second.end(),
               [](const GroupCount& a, const GroupCount& c) { return a.key == c.key && a.value == c.value; });
}

// Two seconds of a drag at 60 moves a second, sweeping the end handle back and forth over ten
// years; then the release, and the counts compared with a direct query of the settled range.
void twoSecondDragOverAMillionItems(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        const RangeTrack track = b.band->track();
        const double end = track.slotEnd(track.count() - 1);
        std::optional<LoopProbe> probe(std::in_place);
        b.send(QEvent::MouseButtonPress, end, Qt::LeftButton);
        QElapsedTimer timer;
        timer.start();
        int moves = 0;
        double x = end;
        while (timer.elapsed() < 2000) {
            const int months = moves++ % 240;
            x = end - (months < 120 ? months : 240 - months) * track.monthWidth();
            b.send(QEvent::MouseMove, x, Qt::LeftButton);
            b.runFor(std::chrono::milliseconds(16));
        }
        state.counters["longestStall_ms"] = probe->longestMs();
        state.counters["longestStallCpu_ms"] = probe->longestCpuMs();
        state.counters["moves"] = moves;
        probe.emplace();
        b.send(QEvent::MouseButtonRelease, x, Qt::NoButton);
        const std::optional<DateRange> settled = b.model->filters().dateRange;
        b.runUntil([&] { return b.model->countedRange() == settled; });
        b.idle();
        state.counters["settleStall_ms"] = probe->longestMs();
        state.counters["settleStallCpu_ms"] = probe->longestCpuMs();
        const bool same = countsMatchDirectQuery(b);
        state.counters["countsMatchDirectQuery"] = same ? 1 : 0;
        if (!same) {
            state.SkipWithError("the settled counts differ from a direct query");
        }
        b.model->setRange(std::nullopt, true);
        b.idle();
    }
}

BENCHMARK(trackFor1500MonthsAt1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(oneDragMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(twoSecondDragOverAMillionItems)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
