// Glyphs are drawn on every source tile and list row: parsing every glyph's path data, and stroking
// all of them at 64 px, should together stay well under 2 ms.
#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "glyphs/Glyph.h"
#include "glyphs/SVGPath.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace corvel;

void parseEveryGlyph(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Glyph glyph : Glyphs::allCases()) {
            benchmark::DoNotOptimize(SVGPath::parse(Glyphs::pathData(glyph)));
        }
    }
}
BENCHMARK(parseEveryGlyph)->Unit(benchmark::kMicrosecond);

void paintEveryGlyphAt64(benchmark::State& state)
{
    QImage image(64 * 6, 64 * 4, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        int index = 0;
        for (const Glyph glyph : Glyphs::allCases()) {
            const QRectF box((index % 6) * 64, (index / 6) * 64, 64, 64);
            GlyphPainter::stroke(painter, glyph, box, 1.5, Palette::text);
            ++index;
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(paintEveryGlyphAt64)->Unit(benchmark::kMicrosecond);

// The target: parsing every glyph's path data and painting all of them, together.
void parseAndPaintEveryGlyphAt64(benchmark::State& state)
{
    QImage image(64 * 6, 64 * 4, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const Glyph glyph : Glyphs::allCases()) {
            benchmark::DoNotOptimize(SVGPath::parse(Glyphs::pathData(glyph)));
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        int index = 0;
        for (const Glyph glyph : Glyphs::allCases()) {
            GlyphPainter::stroke(
                painter, glyph, QRectF((index % 6) * 64, (index / 6) * 64, 64, 64), 1.5, Palette::text);
            ++index;
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(parseAndPaintEveryGlyphAt64)->Unit(benchmark::kMicrosecond);

} // namespace
