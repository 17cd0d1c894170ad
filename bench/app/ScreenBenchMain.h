#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include "appearance/DarkTheme.h"
#include "appearance/Fonts.h"

namespace corvel {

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
    return 0;
}

} // namespace corvel
