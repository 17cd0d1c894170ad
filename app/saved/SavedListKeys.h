#pragma once

#include <optional>

namespace corvel {

/// The keyboard highlight of the saved-view list: rows 0 … n − 1 are the saved views and row n the
/// save row, which the keys reach only while a save can start.
namespace SavedListKeys {

enum class Move { up, down };

/// The highlight after an arrow key: from none, up goes to the last row and down to the first;
/// otherwise one row on, stopping at either end. Nothing changes when no row can be reached.
std::optional<int> moved(std::optional<int> highlighted, Move move, int viewCount, bool canSave);

} // namespace SavedListKeys

} // namespace corvel
