#include "charts/ChartScene.h"

#include "charts/ChartInput.h"

namespace corvel {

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

} // namespace corvel
