#pragma once

#include <QImage>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include "charts/ChartMotion.h"
#include "charts/ChartView.h"

namespace corvel {

/// Paints `view`, whose chart is moving, once per iteration, its move held at moments spread over
/// the whole of it, as the widget paints a frame.
inline void paintMoveFrames(benchmark::State& state, ChartView& view)
{
    QVariantAnimation& animation = view.motion().animation();
    animation.pause();
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        animation.setCurrentTime(10 + step++ * 7 % 330);
        frame.fill(Qt::transparent);
        view.render(&frame);
    }
}

} // namespace corvel
