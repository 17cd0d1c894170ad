// The settings screen at 1280 × 820: a drag in the custom colour dialog repaints the window within
// one frame (16.7 ms) and writes the defaults at most four times a second; the acknowledgements sheet
// opens (made, laid out and painted) in under 100 ms, the texts out of sight following in the event
// loop.

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <stdlib.h>

#include "ScreenBenchMain.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"
#include "platform/MemoryDefaults.h"
#include "settings/Acknowledgement.h"
#include "settings/AcknowledgementRow.h"
#include "settings/AcknowledgementsSheet.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

namespace corvel {
namespace {

/// Defaults that count their writes.
class CountingDefaults final : public Defaults {
public:
    std::optional<Value> value(std::string_view key) const override { return m_values.value(key); }
    void set(std::string_view key, Value value) override
    {
        ++writes;
        m_values.set(key, std::move(value));
    }
    void remove(std::string_view key) override { m_values.remove(key); }
    void removeAll() override { m_values.removeAll(); }
    std::vector<std::string> keys() const override { return m_values.keys(); }

    int writes = 0;

private:
    MemoryDefaults m_values;
};

/// The window on the settings screen with the custom colour dialog open.
struct Settings {
    std::filesystem::path folder;
    std::shared_ptr<CountingDefaults> defaults = std::make_shared<CountingDefaults>();
    ThreadPools pools;
    std::unique_ptr<Library> library;
    std::unique_ptr<ApplePhotosCoordinator> applePhotos;
    std::unique_ptr<MainWindow> window;
    QColorDialog* picker = nullptr;

    Settings()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch folder");
        }
        folder = pattern;
        library = std::make_unique<Library>(MediaStore::open((folder / "library.sqlite").string()), defaults,
            Library::Paths{folder / "Tile Photos", folder / "work"}, pools);
        applePhotos = std::make_unique<ApplePhotosCoordinator>(*library);
        window = std::make_unique<MainWindow>(
            *library, *applePhotos, StatisticsModel::environment(pools), folder / "Share image");
        window->resize(MainWindow::defaultWindowSize);
        window->show();
        window->content().setScreen({ScreenKind::settings, std::nullopt});
        window->findChild<QAbstractButton*>(QStringLiteral("accent.Custom"))->click();
        picker = window->findChild<QColorDialog*>(QStringLiteral("accent.picker"));
        QApplication::processEvents();
    }

    ~Settings()
    {
        window.reset();
        applePhotos.reset();
        library.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

QColor dragColour(int step)
{
    return QColor::fromHsv(step * 7 % 360, 200, 230);
}

/// One step of a drag: the dialog reports a new colour, and the window paints in the new accent.
void colourDragRepaintsTheWindow(benchmark::State& state)
{
    Settings settings;
    QImage frame(settings.window->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        settings.picker->setCurrentColor(dragColour(++step));
        settings.window->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(colourDragRepaintsTheWindow)->Unit(benchmark::kMillisecond);

/// A three-second drag at 120 colours a second, with the event loop running: the writes it causes.
void colourDragWrites(benchmark::State& state)
{
    for (auto _ : state) {
        Settings settings;
        const int before = settings.defaults->writes;
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        while (clock.elapsed() < 3000) {
            settings.picker->setCurrentColor(dragColour(++step));
            QApplication::processEvents();
            QThread::usleep(8333);
        }
        const double seconds = static_cast<double>(clock.elapsed()) / 1000;
        QApplication::processEvents();
        state.counters["writes_per_second"] = (settings.defaults->writes - before) / seconds;
        state.counters["colours_per_second"] = step / seconds;
        settings.picker->close();
        state.counters["writes_with_close"] = settings.defaults->writes - before;
    }
}
BENCHMARK(colourDragWrites)->Iterations(1)->Unit(benchmark::kSecond);

bool allTextsIn(const AcknowledgementsSheet& sheet)
{
    const auto rows = sheet.findChildren<AcknowledgementRow*>();
    return std::all_of(rows.begin(), rows.end(), [](const AcknowledgementRow* row) { return row->isFilled(); });
}

/// The acknowledgements sheet made, laid out and painted; the first run also reads the licence texts.
/// Apart, untimed: how long after that the event loop takes to put in the texts out of sight.
void acknowledgementsOpen(benchmark::State& state)
{
    QElapsedTimer first;
    first.start();
    Acknowledgements::all();
    state.counters["licence_texts_read_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    double filling = 0;
    for (auto _ : state) {
        AcknowledgementsSheet sheet(Acknowledgements::all(), AccentColors{});
        sheet.show();
        QImage frame(sheet.size(), QImage::Format_ARGB32_Premultiplied);
        sheet.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        while (!allTextsIn(sheet)) {
            QApplication::processEvents();
        }
        filling += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["texts_out_of_sight_in_ms"] = benchmark::Counter(filling, benchmark::Counter::kAvgIterations);
}
BENCHMARK(acknowledgementsOpen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
