// Drawing every chart kind with 200 rows. Targets: a paint at 900 × 600 under 4 ms, the share card's
// 2400 × 1800 (960 × 720 drawn at 2.5) under 40 ms; a pointer move over a chart on screen, from the
// event to the painted frame, under 4 ms; the over-time grid of 200 rows by 35 columns repainted
// under 4 ms. A frame of the move to new counts in which every row changes places, the costliest
// kind of frame, is measured beside them; the 4 ms a frame of a move may take is held at the counts
// of a million items in RangeBandBench.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "MoveFrames.h"
#include "ScreenBenchMain.h"
#include "appearance/Palette.h"
#include "charts/ChartFixtures.h"
#include "charts/ChartKinds.h"
#include "charts/ChartPalette.h"
#include "charts/ChartView.h"
#include "stats/StatisticSummary.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {
namespace {

using namespace test;

constexpr int rowCount = 200;
constexpr int columnCount = 35;

enum Kind { donut, lyingBars, uprightBars, splitBars, focalLengths, overTimeGrid };

ChartStyle styleOf(Kind kind)
{
    return kind == donut ? ChartStyle::pie : kind == overTimeGrid ? ChartStyle::overTime : ChartStyle::bar;
}

std::vector<SummaryRow> focalRows(bool earlier)
{
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (int index = 0; index < rowCount; ++index) {
        counts.emplace_back(std::to_string(10 + index * 3), 50 + (index * (earlier ? 53 : 37)) % 400);
    }
    return rows(counts);
}

/// The rows of `manyRows`, or earlier counts of them, under which they stood in the opposite order.
std::vector<SummaryRow> chartRows(bool earlier, int count = rowCount)
{
    std::vector<SummaryRow> made = manyRows(count);
    if (earlier) {
        std::reverse(made.begin(), made.end());
        for (std::size_t index = 0; index < made.size(); ++index) {
            made[index].value = static_cast<std::int64_t>(made.size() - index);
        }
    }
    return made;
}

OverTimeSummary grid(const std::vector<SummaryRow>& chartRows)
{
    std::vector<OverTimeSummary::Column> columns;
    for (int year = 1990; year < 1990 + columnCount; ++year) {
        columns.push_back({std::to_string(year), std::to_string(year), std::to_string(year)});
    }
    std::vector<OverTimeSummary::RowInput> table;
    for (std::size_t row = 0; row < chartRows.size(); ++row) {
        std::vector<std::int64_t> cells;
        for (int column = 0; column < columnCount; ++column) {
            cells.push_back(static_cast<std::int64_t>((row * 7 + static_cast<std::size_t>(column) * 13) % 50));
        }
        table.push_back({chartRows[row], cells, 0});
    }
    return OverTimeSummary::assemble(columns, table, false);
}

/// The chart of `kind`; `earlier`, the same rows with other counts, in the opposite order.
ChartInput inputFor(Kind kind, bool earlier = false)
{
    ChartInput chart;
    switch (kind) {
    case donut:
        chart = input(statistic("brands"), chartRows(earlier));
        break;
    case lyingBars:
        chart = input(statistic("cameras"), chartRows(earlier));
        break;
    case uprightBars:
        chart = input(statistic("years"), chartRows(earlier));
        break;
    case splitBars: {
        chart = input(statistic("countries"), chartRows(earlier));
        std::vector<SplitCount> counts;
        const std::vector<std::string> brands{"Canon", "Nikon", "Sony", "Fujifilm", "Leica", "Apple"};
        for (const SummaryRow& row : chart.rows) {
            for (std::size_t brand = 0; brand < brands.size(); ++brand) {
                const auto rank = static_cast<std::int64_t>(earlier ? brands.size() - brand : brand);
                counts.push_back({row.key, brands[brand], row.value / 6 + rank, false});
            }
        }
        chart.split = split("countries", "brand", chart.rows, counts);
        break;
    }
    case focalLengths:
        chart = input(statistic("focalLengths"), focalRows(earlier));
        break;
    case overTimeGrid:
        chart = input(statistic("lenses"), chartRows(earlier));
        chart.overTime = grid(chart.rows);
        break;
    }
    const ChartPalette palette(AccentColors{}, chart.statistic, {}, {});
    chart.colors = palette.rowColors(chart.rows, styleOf(kind));
    chart.splitColors = palette.splitColors(chart.split);
    chart.splitTextColors = palette.splitTextColors(chart.split);
    return chart;
}

void paintOnScreen(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const auto painter = chartKindFor(styleOf(kind))->painter(inputFor(kind));
    painter->layout(QRectF(0, 0, 900, 600));
    QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Palette::lightFill);
        QPainter onScreen(&image);
        painter->paint(onScreen);
    }
}
BENCHMARK(paintOnScreen)->DenseRange(donut, overTimeGrid)->Unit(benchmark::kMillisecond);

void paintOnTheShareCard(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const auto painter = chartKindFor(styleOf(kind))->painter(inputFor(kind));
    painter->layout(QRectF(0, 0, 960, 720));
    QImage image(2400, 1800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Palette::lightFill);
        QPainter onCard(&image);
        onCard.scale(2.5, 2.5);
        painter->paint(onCard);
    }
}
BENCHMARK(paintOnTheShareCard)->DenseRange(donut, overTimeGrid)->Unit(benchmark::kMillisecond);

// One pointer move over the chart on screen: the event, the hover it makes, and the frame that
// shows it, painted as the widget paints it (the window system's copy to the screen is not ours).
void pointerSweep(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    ChartView view;
    view.resize(900, 600);
    view.setPainter(chartKindFor(styleOf(kind))->painter(inputFor(kind)));
    QImage frame(900, 600, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Palette::lightFill);
    int step = 0;
    int changes = 0;
    for (auto _ : state) {
        const QPointF at(20 + (step * 37) % 860, 20 + (step * 53) % 560);
        const ChartHover before = view.painter()->input().hover;
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        changes += view.painter()->input().hover == before ? 0 : 1;
        QPainter onScreen(&frame);
        view.painter()->paint(onScreen);
        ++step;
    }
    state.counters["hoverChanges"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(pointerSweep)->DenseRange(donut, overTimeGrid)->Unit(benchmark::kMillisecond);

// Laying a chart out, which measures and fits every text once, for comparison with the paints.
void layOut(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const auto painter = chartKindFor(styleOf(kind))->painter(inputFor(kind));
    double width = 900;
    for (auto _ : state) {
        painter->layout(QRectF(0, 0, width, 600));
        width = width == 900 ? 901 : 900;
    }
}
BENCHMARK(layOut)->DenseRange(donut, overTimeGrid)->Unit(benchmark::kMillisecond);

// One frame of the move from earlier counts, under which every row stood elsewhere, to the chart's
// counts: the chart worked out for the frame's moment in the rows' old order and in their new one,
// and painted as the widget paints it.
void reorderingFrame(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const ChartKind& chart = *chartKindFor(styleOf(kind));
    ChartInput before = inputFor(kind, true);
    ChartInput after = inputFor(kind);
    // A donut shows its largest keys and folds the rest into one sector.
    if (kind == donut) {
        before.rows = chartRows(true, StatisticSummary::chartRowLimit + 1);
        after.rows = chartRows(false, StatisticSummary::chartRowLimit + 1);
    }
    ChartView view(StatisticsModel::countAnimation());
    view.resize(900, 600);
    view.setPainter(chart.painter(std::move(before)));
    view.setPainter(chart.painter(std::move(after)), true);
    paintMoveFrames(state, view);
    state.counters["drawings"] = static_cast<double>(view.motion().layers().size());
}
BENCHMARK(reorderingFrame)->DenseRange(donut, overTimeGrid)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
