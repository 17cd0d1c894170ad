// The date band: its track for 1,500 months at 1,200 px, one drag move from the event to the
// painted band, and a two-second drag over a store of 1,000,000 items with the longest stall of the
// GUI thread meanwhile and the counts it settles on; the same drag with the chart panel beside the
// band, as on the statistics screen (target: longest stall under 16 ms); and one frame of the chart's
// count animation over the million items (target: painted under 4 ms).
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <random>

#include "EventLoop.h"
#include "MillionItems.h"
#include "MoveFrames.h"
#include "ScratchStore.h"
#include "ScreenBenchMain.h"
#include "band/RangeBand.h"
#include "band/RangeBandPainter.h"
#include "band/RangeTrack.h"
#include "charts/ChartView.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "statistics/ChartPanel.h"
#include "stats/SnapshotKeeper.h"
#include "stats/Statistics.h"
#include "statsmodel/ShownStatistic.h"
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

/// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_seen = m_seen || event->type() == QEvent::Paint;
        return false;
    }

private:
    bool m_seen = false;
};

/// The chart panel beside the band, where the statistics screen has it: it draws the counts of
/// every recount the drag brings. It is on screen before anything is measured, as on the statistics
/// screen, where the panel has long been drawn when the band is dragged: the window grown to hold
/// it is drawn whole once, on fresh memory, which is the screen's first paint and no part of a drag.
struct ChartBeside {
    Bench& bench;
    ShownStatisticCache shown;
    ChartPanel* panel;

    explicit ChartBeside(Bench& b)
        : bench(b)
        , shown(*b.model, AccentColors{})
        , panel(new ChartPanel(
              *b.model, shown, [] {}, &b.window))
    {
        const FirstPaint painted(*panel);
        b.window.resize(1280, 760);
        panel->setGeometry(498, 140, 746, 600);
        panel->show();
        b.runUntil([&] { return painted.seen(); });
    }
    ~ChartBeside()
    {
        delete panel;
        bench.window.resize(1280, 124);
    }
};

// Two seconds of a drag at 60 moves a second, sweeping the end handle back and forth over ten
// years; then the release, and the counts compared with a direct query of the settled range.
void dragForTwoSeconds(benchmark::State& state, Bench& b)
{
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
        state.counters["busiestGapCpu_ms"] = probe->busiestCpuMs();
        state.counters["moves"] = moves;
        probe.emplace();
        b.send(QEvent::MouseButtonRelease, x, Qt::NoButton);
        const std::optional<DateRange> settled = b.model->filters().dateRange;
        b.runUntil([&] { return b.model->countedRange() == settled; });
        b.idle();
        state.counters["settleStall_ms"] = probe->longestMs();
        state.counters["settleStallCpu_ms"] = probe->longestCpuMs();
        state.counters["settleBusiestGapCpu_ms"] = probe->busiestCpuMs();
        const bool same = countsMatchDirectQuery(b);
        state.counters["countsMatchDirectQuery"] = same ? 1 : 0;
        if (!same) {
            state.SkipWithError("the settled counts differ from a direct query");
        }
        b.model->setRange(std::nullopt, true);
        b.idle();
    }
}

void twoSecondDragOverAMillionItems(benchmark::State& state)
{
    dragForTwoSeconds(state, bench());
}

void twoSecondDragBesideTheChart(benchmark::State& state)
{
    Bench& b = bench();
    const ChartBeside chart(b);
    dragForTwoSeconds(state, b);
}

// One frame of the chart's move to new counts over the million items (brands as a donut, as bars
// and over time): the marks worked out for the frame's moment and the chart painted with them.
void oneCountAnimationFrame(benchmark::State& state)
{
    Bench& b = bench();
    const ChartBeside chart(b);
    const auto style = static_cast<ChartStyle>(state.range(0));
    b.model->setChartStyle(style, b.model->selected());
    b.idle();
    const Month last = *b.model->histogram().end;
    b.model->setRange(DateRange{last.advanced(-60), last}, true);
    b.idle();
    ChartView& view = *chart.panel->chart();
    QVariantAnimation& animation = view.motion().animation();
    b.runUntil([&] { return animation.state() == QAbstractAnimation::Stopped; });
    // Back to every month: the reload lands moving; the move is held where the frame is taken.
    b.model->setRange(std::nullopt, true);
    b.runUntil([&] { return animation.state() == QAbstractAnimation::Running; });
    paintMoveFrames(state, view);
    double marks = 0;
    for (const ChartLayer& layer : view.motion().layers()) {
        marks += static_cast<double>(layer.marks->size());
    }
    state.counters["marks"] = marks;
    animation.setCurrentTime(animation.duration());
    b.idle();
    b.model->setChartStyle(ChartStyle::pie, b.model->selected());
    b.idle();
}

BENCHMARK(trackFor1500MonthsAt1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(oneDragMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(twoSecondDragOverAMillionItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(twoSecondDragBesideTheChart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(oneCountAnimationFrame)
    ->Arg(static_cast<int>(ChartStyle::pie))
    ->Arg(static_cast<int>(ChartStyle::bar))
    ->Arg(static_cast<int>(ChartStyle::overTime))
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
