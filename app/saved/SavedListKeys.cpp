/*
 * Works out the next highlight by clamping one step to the rows the keys can reach.
 */
#include "saved/SavedListKeys.h"

#include <algorithm>

namespace corvel::SavedListKeys {

std::optional<int> moved(std::optional<int> highlighted, Move move, int viewCount, bool canSave)
{
    // With no views and no save possible this is −1: no row to reach.
    const int last = canSave ? viewCount : viewCount - 1;
    if (last < 0) {
        return highlighted;
    }
    if (!highlighted) {
        return move == Move::up ? last : 0;
    }
    // Clamping also pulls back a highlight left on a save row that is now out of reach: with 3
    // views, 3 becomes 2 either way.
    return std::clamp(*highlighted + (move == Move::up ? -1 : 1), 0, last);
}

} // namespace corvel::SavedListKeys
