/*
 * Breaks sized items into lines, measures the result and places each item. lines() decides the
 * breaks, and size() and place() both call it, so a measured height matches the placement as long
 * as both get the same width. No state is kept between calls. HeightBudget stands apart: it
 * chooses between a child's own size and one tall enough to be passed over.
 */
#include "charts/FlowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {

namespace {

double lineHeight(const FlowLayout::Line& line)
{
    double height = 0;
    for (const FlowLayout::Item& item : line) {
        height = std::max(height, item.size.height());
    }
    return height;
}

} // namespace

// An item that ends exactly at the width still fits. With spacing 10 and width 100, items 40, 40
// and 30 wide give 40 + 10 + 40 = 90, then 90 + 10 + 30 = 130 starts a second line. Without items
// there is one empty line, which size() relies on when it takes 1 from the line count.
std::vector<FlowLayout::Line> FlowLayout::lines(double maximumWidth, const std::vector<QSizeF>& items) const
{
    std::vector<Line> lines(1);
    double running = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QSizeF& size = items[i];
        double gap = 0;
        if (running > 0) {
            gap = spacing;
            if (spacing + running + size.width() > maximumWidth) {
                lines.emplace_back();
                gap = 0;
                running = 0;
            }
        }
        lines.back().push_back({i, size});
        running += gap + size.width();
    }
    return lines;
}

QSizeF FlowLayout::size(std::optional<double> width, const std::vector<QSizeF>& items) const
{
    const std::vector<Line> built = lines(width.value_or(std::numeric_limits<double>::infinity()), items);
    double height = lineSpacing * static_cast<double>(built.size() - 1);
    double widest = 0;
    for (const Line& line : built) {
        height += lineHeight(line);
        double lineWidth = line.empty() ? 0 : spacing * static_cast<double>(line.size() - 1);
        for (const Item& item : line) {
            lineWidth += item.size.width();
        }
        widest = std::max(widest, lineWidth);
    }
    return {width.value_or(widest), height};
}

std::vector<QRectF> FlowLayout::place(const QRectF& bounds, const std::vector<QSizeF>& items) const
{
    std::vector<QRectF> places(items.size());
    double y = bounds.top();
    for (const Line& line : lines(bounds.width(), items)) {
        const double height = lineHeight(line);
        double x = bounds.left();
        for (const Item& item : line) {
            places[item.index] = QRectF(QPointF(x, y + (height - item.size.height()) * 0.5), item.size);
            x += item.size.width() + spacing;
        }
        y += height + lineSpacing;
    }
    return places;
}

QSizeF HeightBudget::size(const std::optional<QSizeF>& ideal, const std::function<QSizeF()>& proposed) const
{
    if (!ideal) {
        return {0, 0};
    }
    // The slack of 0.5 absorbs rounding: under a limit of 300 a height of 300.5 passes, while 301
    // is answered as 100301.
    if (maximumHeight && ideal->height() > *maximumHeight + 0.5) {
        return {ideal->width(), ideal->height() + refusal};
    }
    return proposed();
}

} // namespace corvel
