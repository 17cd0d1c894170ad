#include "charts/FlowLayout.h"

#include <algorithm>
#include <limits>

namespace corvel {

namespace {

double lineHeight(const std::vector<QSizeF>& items, const std::vector<std::size_t>& line)
{
    double height = 0;
    for (const std::size_t index : line) {
        height = std::max(height, items[index].height());
    }
    return height;
}

} // namespace

std::vector<std::vector<std::size_t>> FlowLayout::lines(const std::vector<QSizeF>& items, double maxWidth) const
{
    std::vector<std::vector<std::size_t>> result(1);
    double running = 0;
    for (std::size_t index = 0; index < items.size(); ++index) {
        double gap = 0;
        if (running > 0) {
            gap = spacing;
            if (spacing + running + items[index].width() > maxWidth) {
                result.emplace_back();
                gap = 0;
                running = 0;
            }
        }
        result.back().push_back(index);
        running += gap + items[index].width();
    }
    return result;
}

QSizeF FlowLayout::size(const std::vector<QSizeF>& items, std::optional<double> width) const
{
    const auto built = lines(items, width.value_or(std::numeric_limits<double>::infinity()));
    double height = 0;
    double widest = 0;
    for (const std::vector<std::size_t>& line : built) {
        height += lineHeight(items, line);
        double lineWidth = 0;
        for (const std::size_t index : line) {
            lineWidth += items[index].width();
        }
        if (!line.empty()) {
            lineWidth += spacing * static_cast<double>(line.size() - 1);
        }
        widest = std::max(widest, lineWidth);
    }
    height += lineSpacing * static_cast<double>(built.size() - 1);
    return QSizeF(width.value_or(widest), height);
}

std::vector<QPointF> FlowLayout::place(const std::vector<QSizeF>& items, const QRectF& bounds) const
{
    std::vector<QPointF> result(items.size());
    double y = bounds.top();
    for (const std::vector<std::size_t>& line : lines(items, bounds.width())) {
        const double height = lineHeight(items, line);
        double x = bounds.left();
        for (const std::size_t index : line) {
            result[index] = QPointF(x, y + (height - items[index].height()) * 0.5);
            x += items[index].width() + spacing;
        }
        y += height + lineSpacing;
    }
    return result;
}

} // namespace corvel
