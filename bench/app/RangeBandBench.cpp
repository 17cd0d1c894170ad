// The date band's track for 1,500 months at 1,200 px: its bars and their drawing.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

#include "charts/RangeBandPainter.h"
#include "charts/RangeTrack.h"

namespace corvel {
namespace {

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

BENCHMARK(trackFor1500MonthsAt1200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
