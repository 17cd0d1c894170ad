// The statistics screen's drawing and its list column: laying out and painting the whole screen
// with 200 ranked rows at 1280 × 820 (target under 8 ms a frame); switching the statistic with its
// counts on hand (within one 16 ms frame); one frame of the statistic cross-fade (under 16 ms); one
// frame of the progress row coming in, the screen under it laid out again and drawn (under 16 ms);
// the column layout of 5,000 rows at 430 px, measured first (under 10 ms) and again with the row
// heights known (under 1 ms); a pointer move over the list: hit-test, hover and repaint (under 2 ms).

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QThreadPool>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ScreenBenchMain.h"
#include "appearance/Palette.h"
#include "band/RangeBand.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "saved/SavedViewList.h"
#include "statistics/ListColumnLayout.h"
#include "statistics/ListRows.h"
#include "statistics/MainRow.h"
#include "statistics/ScanProgressRow.h"
#include "statistics/StatisticList.h"
#include "statistics/StatisticsView.h"
#include "stats/AxisTails.h"
#include "statsmodel/StatisticsModel.h"
#include "store/MediaStore.h"
#include "widgets/CrossFade.h"

namespace corvel {
namespace {

constexpr int lensModels = 200;

const Statistic& statisticNamed(const std::string& id)
{
    for (const Statistic& statistic : Statistic::all()) {
        if (statistic.id == id) {
            return statistic;
        }
    }
    throw std::out_of_range(id);
}

/// Lays out `area` and everything in it at once, top down: a layout sizes its widgets, whose own
/// layouts then place theirs.
void layOutNow(QWidget& area)
{
    if (QLayout* layout = area.layout()) {
        layout->activate();
    }
    for (QWidget* child : area.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            layOutNow(*child);
        }
    }
}

/// Photos taken through 200 lenses: the bars show the most used, the list is then given all 200.
std::vector<MediaItem> lensPhotos()
{
    std::vector<MediaItem> items;
    for (int lens = 0; lens < lensModels; ++lens) {
        for (int photo = 0; photo <= lens % 5; ++photo) {
            MediaItem item("p" + std::to_string(lens) + "-" + std::to_string(photo), MediaKind::photo);
            item.captureDate = "20" + std::to_string(10 + lens % 14) + "-06-01T12:00:00";
            item.makeRaw = "Sony";
            item.modelRaw = "ILCE-7M3";
            item.lens = "FE " + std::to_string(lens + 10) + "mm F1.8";
            item.focalLength = lens + 10;
            item.focalLength35 = lens + 10;
            items.push_back(std::move(item));
        }
    }
    return items;
}

struct Screen {
    std::unique_ptr<MediaStore> store = MediaStore::openInMemory();
    StoredChoices choices{std::make_shared<MemoryDefaults>()};
    QThreadPool counting;
    QThreadPool ahead;
    MemoryDefaults savedDefaults;
    SavedViewList savedViews{savedDefaults};
    std::unique_ptr<StatisticsModel> model;
    std::unique_ptr<StatisticsView> view;

    Screen()
    {
        MediaStore::ImportRequest request;
        request.kind = "folder";
        request.name = "Lenses";
        request.location = "Lenses";
        const std::vector<MediaItem> items = lensPhotos();
        request.scan = [&items](const TotalCallback&, const ItemSink& sink, const auto&) {
            for (const MediaItem& item : items) {
                sink(item);
            }
        };
        const std::int64_t source = store->runImport(request).sourceId;
        model = std::make_unique<StatisticsModel>(*store, SourceSelection(SourceRecordId{source}),
            QStringLiteral("Lenses"), false, static_cast<std::int64_t>(items.size()), choices,
            StatisticsModel::Environment{&counting, &ahead, &StatisticsModel::continuousNow});
        model->setSelected(statisticNamed("lenses"));
        model->setChartStyle(ChartStyle::bar, model->selected());
        StatisticsView::Inputs inputs;
        inputs.back = [] {};
        inputs.stop = [](const ScanActivity&) {};
        // The benchmark opens no sheet.
        view = std::make_unique<StatisticsView>(
            *model, std::move(inputs), ScreenSharing{savedViews, {}, {}, [](QDialog*) {}, [] { return true; }});
        view->resize(1280, 820);
        view->show();
        // The shell starts the load when it opens the screen; the benchmark opens it alone.
        model->load();
        waitFor([&] { return view->mainRow() != nullptr; });
        // Every statistic counted: switching then only rebuilds the row.
        for (const Statistic& statistic : Statistic::all()) {
            model->setSelected(statistic);
            waitFor([&] { return view->mainRow() != nullptr && view->mainRow()->statistic() == statistic; });
        }
        model->setSelected(statisticNamed("lenses"));
        waitFor([&] { return view->mainRow() != nullptr && view->mainRow()->statistic() == model->selected(); });
        waitFor([&] { return view->findChild<CrossFade*>() == nullptr; });
    }

    template <typename Done> void waitFor(Done done)
    {
        while (!done() || counting.activeThreadCount() > 0) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    /// The counted list ranks only the most used lenses: every lens is put in it, as a list of a
    /// statistic without a row limit would be.
    void listEveryLens()
    {
        ListRows& rows = view->mainRow()->list().rows();
        ListRows::Content content = rows.content();
        content.rows.clear();
        for (int lens = 0; lens < lensModels; ++lens) {
            const std::string name = "FE " + std::to_string(lens + 10) + "mm F1.8";
            content.rows.push_back({name, name, 5 - lens % 5, 1.0 / lensModels});
        }
        rows.setContent(std::move(content));
    }

    int listRows() const { return view->mainRow()->list().rows().rowCount(); }
};

Screen& screen()
{
    return sharedFixture<Screen>();
}

void layOutAndPaintTheScreen(benchmark::State& state)
{
    Screen& shown = screen();
    shown.listEveryLens();
    state.counters["rows"] = shown.listRows();
    if (shown.listRows() < lensModels) {
        state.SkipWithError("the list holds fewer than 200 rows");
        return;
    }
    QImage frame(shown.view->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // A height one pixel apart each time: the whole screen is laid out again, then drawn.
        shown.view->resize(1280, 820 - (++step % 2));
        layOutNow(*shown.view);
        shown.view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(layOutAndPaintTheScreen)->Unit(benchmark::kMillisecond);

void switchTheStatistic(benchmark::State& state)
{
    Screen& shown = screen();
    shown.view->resize(1280, 820);
    const Statistic& first = statisticNamed("lenses");
    const Statistic& second = statisticNamed("brands");
    QImage frame(shown.view->size(), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // The old row is grabbed for the fade and the new one made; the screen is laid out and the
        // first frame drawn.
        shown.model->setSelected(flip ? second : first);
        layOutNow(*shown.view);
        shown.view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    shown.model->setSelected(first);
}
BENCHMARK(switchTheStatistic)->Unit(benchmark::kMillisecond);

void growTheProgressRowAFrame(benchmark::State& state)
{
    Screen& shown = screen();
    shown.view->resize(1280, 820);
    shown.view->setActivities(
        {ScanActivity{"folder-1", QStringLiteral("Lenses"), QStringLiteral("Reading · 250 of 1,000 items"),
            ScanFraction{250, 1000}, ScanActivity::CancelScan{"folder-1"}, false}});
    QVariantAnimation& fade = shown.view->progressRow().fade();
    fade.pause();
    // Two frames apart half way in: the row grows, what lies below moves, and the screen is drawn.
    const int times[] = {ScanProgressRow::fadeMilliseconds / 2, ScanProgressRow::fadeMilliseconds / 2 + 16};
    const auto bandAt = [&](int time) {
        fade.setCurrentTime(time);
        return shown.view->rangeBand().y();
    };
    if (bandAt(times[0]) == bandAt(times[1])) {
        state.SkipWithError("the date band does not move with the row");
    }
    QImage frame(shown.view->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        fade.setCurrentTime(times[++step % 2]);
        shown.view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    shown.view->setActivities({});
    fade.setCurrentTime(fade.duration());
}
BENCHMARK(growTheProgressRowAFrame)->Unit(benchmark::kMillisecond);

void paintACrossFadeFrame(benchmark::State& state)
{
    QWidget area;
    area.resize(1208, 620);
    QPixmap before(area.size());
    before.fill(Palette::lightFill);
    auto* fade = new CrossFade(&area, before, Palette::background);
    // Half way, where both pictures are drawn.
    fade->animation()->setCurrentTime(CrossFade::milliseconds / 2);
    QImage frame(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        fade->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(paintACrossFadeFrame)->Unit(benchmark::kMillisecond);

/// 5,000 rows of the lenses statistic, every seventh with a name long enough to wrap.
ListRows::Content fiveThousandRows()
{
    ListRows::Content content;
    content.statistic = statisticNamed("lenses");
    for (int i = 0; i < 4999; ++i) {
        const std::string name = "Lens " + std::to_string(i) + (i % 7 == 0 ? " with a name long enough to wrap" : "");
        content.rows.push_back({name, name, 5000 - i, 0.0002});
    }
    content.rows.push_back({std::string(AxisTails::other), "Other", 12, 0.0002});
    return content;
}

struct Rows {
    std::unique_ptr<MediaStore> store = MediaStore::openInMemory();
    StoredChoices choices{std::make_shared<MemoryDefaults>()};
    QThreadPool counting;
    StatisticsModel model{*store, std::nullopt, QStringLiteral("All"), false, 0, choices,
        StatisticsModel::Environment{&counting, &counting, &StatisticsModel::continuousNow}};
    QScrollArea scroll;
    ListRows* rows = new ListRows(model);

    Rows()
    {
        rows->setContent(fiveThousandRows());
        scroll.setWidget(rows);
        scroll.resize(430, 600);
        rows->resize(415, static_cast<int>(std::ceil(rows->totalHeight())));
        scroll.show();
        QApplication::processEvents();
    }
};

void measureTheColumnFirst(benchmark::State& state)
{
    Rows rows;
    double width = 430;
    for (auto _ : state) {
        // A width not measured before: every row is measured anew.
        width += 1e-6;
        benchmark::DoNotOptimize(rows.rows->measuredHeights(width).data());
    }
}
BENCHMARK(measureTheColumnFirst)->Unit(benchmark::kMillisecond);

void layOutTheColumnWithHeightsKnown(benchmark::State& state)
{
    Rows rows;
    const ListColumnLayout layout{false, 4, 10};
    ListColumnLayout::Sections sections;
    sections.headline = [](std::optional<double> height) { return height && *height < 100 ? 40.0 : 110.0; };
    sections.notes = [](std::optional<double>) { return 0.0; };
    sections.readout = 20;
    int step = 0;
    for (auto _ : state) {
        sections.rows = rows.rows->measuredHeights(430);
        const ListColumnLayout::Places places = layout.place(QRectF(0, 0, 430, 600 + (++step % 2)), sections);
        benchmark::DoNotOptimize(places.rows.height());
    }
}
BENCHMARK(layOutTheColumnWithHeightsKnown)->Unit(benchmark::kMicrosecond);

void moveThePointerOverTheList(benchmark::State& state)
{
    Rows rows;
    const QPointF first = rows.rows->rowRect(3).center();
    const QPointF second = rows.rows->rowRect(4).center();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QPointF at = flip ? second : first;
        QMouseEvent move(QEvent::MouseMove, at, rows.rows->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rows.rows, &move);
        // The lit rows are drawn again.
        QApplication::processEvents();
    }
    state.counters["hovered"] = rows.model.hoveredKey() ? 1 : 0;
}
BENCHMARK(moveThePointerOverTheList)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
