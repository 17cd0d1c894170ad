#include "views/SavedView.h"

#include <algorithm>
#include <utility>

namespace corvel {

SavedView SavedView::make(std::string name, std::string statistic, std::optional<ChartStyle> chartKind,
    std::optional<std::string> split, std::optional<DateRange> range, std::optional<std::string> lens)
{
    if (statistic != "focalLengths") {
        lens.reset();
    }
    return SavedView{std::move(name), std::move(statistic), chartKind, std::move(split), range, std::move(lens)};
}

bool SavedView::sameState(const SavedView& other) const
{
    return statistic == other.statistic && chartKind == other.chartKind && split == other.split && range == other.range
           && lens == other.lens;
}

const SavedView* SavedViews::matching(const SavedView& state) const
{
    const auto found
        = std::find_if(views.begin(), views.end(), [&](const SavedView& view) { return view.sameState(state); });
    return found == views.end() ? nullptr : &*found;
}

} // namespace corvel
