/*
 * Paints the square in three variants, each starting with frameIn, which fills the light square
 * and returns it for centring what lies on it. The arithmetic is kept apart from the painting:
 * paintSplit takes its widths from pieceWidths, while paintOverTime draws the cells just as given,
 * so a caller with a long strip has to pass it through timeCells first.
 */
#include "charts/ColorCells.h"

#include <QPaintDevice>
#include <QPainter>

#include <numeric>

#include "appearance/Palette.h"

namespace corvel::ColorCells {

namespace {

QRectF centred(const QRectF& square, double width, double height)
{
    return QRectF(square.center().x() - width / 2, square.center().y() - height / 2, width, height);
}

QRectF frameIn(QPainter& painter, const QRectF& square)
{
    const QRectF light = centred(square, frame, frame);
    painter.fillRect(light, Palette::lightFill);
    return light;
}

} // namespace

std::vector<double> pieceWidths(const std::vector<std::int64_t>& values, double width)
{
    const std::int64_t sum = std::accumulate(values.begin(), values.end(), std::int64_t{0});
    // The divisor of 1 keeps a strip of zeros from dividing by zero; all its widths are 0. Values
    // 1 and 3 across 14 give 3.5 and 10.5.
    const double divisor = sum >= 2 ? static_cast<double>(sum) : 1.0;
    std::vector<double> widths;
    widths.reserve(values.size());
    for (const std::int64_t value : values) {
        widths.push_back(static_cast<double>(value) * width / divisor);
    }
    return widths;
}

std::vector<std::optional<QColor>> timeCells(const std::vector<std::optional<QColor>>& cells, int pixels)
{
    // Past this point there are more cells than pixels, so every pixel covers at least one cell
    // and the mean below never divides by zero.
    if (pixels <= 0 || cells.size() <= static_cast<std::size_t>(pixels)) {
        return cells;
    }
    std::vector<std::optional<QColor>> merged;
    merged.reserve(static_cast<std::size_t>(pixels));
    for (int pixel = 0; pixel < pixels; ++pixel) {
        // Multiplying before the whole-number division makes neighbouring ranges meet without gap
        // or overlap: 10 cells on 4 pixels split into 0–2, 2–5, 5–7 and 7–10, each end excluded.
        const std::size_t first = cells.size() * static_cast<std::size_t>(pixel) / static_cast<std::size_t>(pixels);
        const std::size_t last = cells.size() * static_cast<std::size_t>(pixel + 1) / static_cast<std::size_t>(pixels);
        double red = 0;
        double green = 0;
        double blue = 0;
        bool coloured = false;
        for (std::size_t i = first; i < last; ++i) {
            const QColor color = cells[i].value_or(Palette::lightFill);
            // A pixel whose cells all lack a colour must stay without one, rather than become a
            // cell painted in the light fill.
            coloured = coloured || cells[i].has_value();
            red += color.redF();
            green += color.greenF();
            blue += color.blueF();
        }
        const auto count = static_cast<double>(last - first);
        // Alpha is not averaged, so a merged colour is opaque.
        merged.push_back(coloured ? std::optional(QColor::fromRgbF(static_cast<float>(red / count),
                             static_cast<float>(green / count), static_cast<float>(blue / count)))
                                  : std::nullopt);
    }
    return merged;
}

void paintSwatch(QPainter& painter, const QRectF& square, const QColor& color)
{
    painter.fillRect(centred(frameIn(painter, square), swatch, swatch), color);
}

void paintOverTime(QPainter& painter, const QRectF& square, const std::vector<std::optional<QColor>>& cells)
{
    const QRectF area = centred(frameIn(painter, square), stripWidth, stripHeight);
    if (cells.empty()) {
        return;
    }
    // The division relies on the empty strip having returned above.
    const double cell = area.width() / static_cast<double>(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]) {
            painter.fillRect(
                QRectF(area.left() + cell * static_cast<double>(i), area.top(), cell, area.height()), *cells[i]);
        }
    }
}

void paintSplit(QPainter& painter, const QRectF& square, const std::vector<Piece>& strip)
{
    const QRectF area = centred(frameIn(painter, square), stripWidth, stripHeight);
    std::vector<std::int64_t> values;
    values.reserve(strip.size());
    for (const Piece& piece : strip) {
        values.push_back(piece.value);
    }
    const std::vector<double> widths = pieceWidths(values, area.width());
    double x = area.left();
    for (std::size_t i = 0; i < strip.size(); ++i) {
        painter.fillRect(QRectF(x, area.top(), widths[i], area.height()), strip[i].color);
        // Advancing by the unrounded width starts each piece exactly where the last one ended.
        x += widths[i];
    }
}

} // namespace corvel::ColorCells
