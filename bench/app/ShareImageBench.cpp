// Making a share image of the sample library in each chart kind: drawing the 2400 × 1800 card and
// encoding it as PNG, timed apart. Together they should stay under 250 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "EventLoop.h"
#include "ScreenBenchMain.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "readers/SampleSource.h"
#include "share/ShareCardContents.h"
#include "share/ShareImage.h"
#include "statsmodel/StatisticsModel.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

struct Sample {
    std::unique_ptr<MediaStore> store = MediaStore::openInMemory();
    StoredChoices choices{std::make_shared<MemoryDefaults>()};
    QThreadPool counting;
    QThreadPool ahead;
    std::unique_ptr<StatisticsModel> model;

    // The library is imported and fully loaded here, before a benchmark starts its loop, so
    // neither cost reaches the timings.
    Sample()
    {
        SampleSource source;
        // The import returns the id under which the source was stored, and the model is then
        // limited to that source.
        const std::int64_t id = store->importSource(source).sourceId;
        model = std::make_unique<StatisticsModel>(*store, SourceRecordId{id}, QStringLiteral("Sample library"), true, 0,
            choices, StatisticsModel::Environment{&counting, &ahead, &StatisticsModel::continuousNow});
        const QFuture<void> loading = model->load();
        // The load is awaited by running events rather than by blocking, so that work queued to
        // this thread can still be delivered.
        runEventsUntil([&] { return loading.isFinished(); });
        runEventsUntilQuiet(counting, ahead);
    }

    // Brings the model to one statistic and chart style and returns what the card is drawn from.
    // `id` has to be the id of a statistic in Statistic::all(); otherwise nothing is selected and
    // the card comes from the model's former state.
    ShareCardContent show(const std::string& id, ChartStyle style)
    {
        for (const Statistic& statistic : Statistic::all()) {
            if (statistic.id == id) {
                model->setSelected(statistic);
                model->setChartStyle(style, statistic);
            }
        }
        // Counts set off by the new selection must be in before the content is taken, because the
        // result below is dereferenced without a test.
        runEventsUntilQuiet(counting, ahead);
        const AccentColors accent;
        return *shareCardContent(*model, ShownStatistic::of(*model, accent), accent, QStringLiteral("corvel.example"));
    }
};

Sample& sample()
{
    return sharedFixture<Sample>();
}

double milliseconds(const QElapsedTimer& timer)
{
    // Nanoseconds keep the fraction that whole milliseconds would lose: 2,500,000 ns gives 2.5.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void makeShareImage(benchmark::State& state, const std::string& statistic, ChartStyle style)
{
    // The content is made before the loop, so the iterations time drawing and encoding but no
    // counting.
    const ShareCardContent content = sample().show(statistic, style);
    double painting = 0;
    double encoding = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage image = ShareImage::render(content);
        painting += milliseconds(timer);
        // Restarting sets the timer back to zero, so the encoding time does not include the
        // painting before it.
        timer.restart();
        const QByteArray png = ShareImage::encode(image);
        encoding += milliseconds(timer);
        benchmark::DoNotOptimize(png.constData());
    }
    // The sums are divided by the number of iterations: 1,200 ms over 10 iterations is reported as
    // 120. The benchmark's own time covers both steps together and is the one to hold against the
    // 250 ms.
    state.counters["paint_ms"] = benchmark::Counter(painting, benchmark::Counter::kAvgIterations);
    state.counters["encode_ms"] = benchmark::Counter(encoding, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(makeShareImage, brandsPie, std::string("brands"), ChartStyle::pie)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(makeShareImage, camerasBar, std::string("cameras"), ChartStyle::bar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(makeShareImage, focalLengths, std::string("focalLengths"), ChartStyle::bar)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(makeShareImage, years, std::string("years"), ChartStyle::bar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(makeShareImage, lensesOverTime, std::string("lenses"), ChartStyle::overTime)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
