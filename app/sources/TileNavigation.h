#pragma once

#include <optional>

namespace corvel {

/// Keyboard selection over the tiles of the sources screen, in tile order, with rows of `columns`.
namespace TileNavigation {

enum class Key { left, right, up, down, returnKey };

/// What a key press does.
struct Move {
    /// False: the press goes on to the system.
    bool handled = false;
    std::optional<int> selection;
    /// Return on a selected tile: the tile runs its primary action.
    bool activates = false;

    friend bool operator==(const Move&, const Move&) = default;
};

/// The key pressed with `count` tiles in rows of `columns` and the current `selection`. Left and
/// right step through the tile order; up and down move by a row, down reaching the last tile of a
/// shorter last row.
Move move(Key key, std::optional<int> selection, int count, int columns);

/// The selection once the tile count changed to `count`: a selection past the end moves to the last
/// tile (none without tiles); any other stays.
std::optional<int> clamped(std::optional<int> selection, int count);

} // namespace TileNavigation

} // namespace corvel
