/*
 * Makes one scene row from a chart's input and blends two colours, both without any state.
 */
#include "charts/ChartScene.h"

#include "charts/ChartInput.h"

namespace corvel {

// `index` is not checked, so it must be below the number of rows.
ChartScene::Row ChartScene::rowOf(const ChartInput& input, std::size_t index)
{
    const SummaryRow& row = input.rows[index];
    Row drawn;
    drawn.key = row.key;
    drawn.value = static_cast<double>(row.value);
    drawn.color = input.color(row.key);
    drawn.index = static_cast<std::uint32_t>(index);
    return drawn;
}

QColor ChartScene::colorBetween(const QColor& from, const QColor& to, double progress)
{
    // Equal colours are returned untouched, without a trip through float channels.
    if (from == to) {
        return to;
    }
    const auto channel = [progress](float a, float b) { return static_cast<float>(a * (1 - progress) + b * progress); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
        channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

} // namespace corvel
