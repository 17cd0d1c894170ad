#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "appearance/DarkTheme.h"
#include "appearance/Fonts.h"

namespace corvel {

namespace screen_bench {

inline std::vector<std::function<void()>>& releases()
{
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

} // namespace screen_bench

/// One `T` shared by a program's benchmarks: made on first use and released before the application
/// object goes, since widgets and models must not outlive it.
template <typename T> T& sharedFixture()
{
    static std::unique_ptr<T> made;
    if (!made) {
        made = std::make_unique<T>();
        screen_bench::releases().push_back([] { made.reset(); });
    }
    return *made;
}

/// Runs the benchmarks of a screen with the application's fonts and dark theme, as the window draws
/// it: off screen unless a platform is named.
inline int runScreenBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Fonts::registerFonts();
    DarkTheme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto release = screen_bench::releases().rbegin(); release != screen_bench::releases().rend(); ++release) {
        (*release)();
    }
    return 0;
}

} // namespace corvel
