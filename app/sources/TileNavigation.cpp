/*
 * Works out keyboard selection as index arithmetic and stores nothing: the caller keeps the
 * returned selection and acts on `activates`.
 */
#include "sources/TileNavigation.h"

#include <algorithm>

namespace corvel::TileNavigation {

Move move(Key key, std::optional<int> selection, int count, int columns)
{
    if (count < 1) {
        return {false, selection, false};
    }
    // With no usable selection an arrow key picks the first tile, while Return is left unhandled.
    if (!selection || *selection < 0 || *selection >= count) {
        if (key == Key::returnKey) {
            return {false, selection, false};
        }
        return {true, 0, false};
    }
    const int s = *selection;
    // Keeps the row divisions below from dividing by zero.
    const int c = std::max(columns, 1);
    switch (key) {
    case Key::returnKey:
        return {true, s, true};
    case Key::left:
        return {true, std::max(s - 1, 0), false};
    case Key::right:
        return {true, std::min(s + 1, count - 1), false};
    case Key::up:
        return {true, s - c >= 0 ? s - c : s, false};
    case Key::down:
        if (s + c < count) {
            return {true, s + c, false};
        }
        // With 7 tiles in 3 columns, down from 4 finds no tile 7, but row 1 lies above last row 2,
        // so it lands on 6. From 6 it stays.
        return {true, s / c < (count - 1) / c ? count - 1 : s, false};
    }
    return {false, selection, false};
}

std::optional<int> clamped(std::optional<int> selection, int count)
{
    if (!selection || *selection < count) {
        return selection;
    }
    if (count <= 0) {
        return std::nullopt;
    }
    return count - 1;
}

} // namespace corvel::TileNavigation
