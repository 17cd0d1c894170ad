#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "views/SavedView.h"

namespace corvel {

/// The saved views in the order the user sees them: at most `limit`, every name normalised and not
/// empty, no two names matching.
struct SavedViews {
    static constexpr std::size_t limit = 20;

    /// How a save ended.
    enum class SaveResult { added, replaced, refused };
    /// Why a save is refused.
    enum class Refusal {
        emptyName, ///< nothing is left of the name once trimmed
        full, ///< a new name while `limit` views are saved
        unstorableRange, ///< a month of the range lies outside the years 0000 to 9999
    };

    std::vector<SavedView> views;

    /// The views in order with names normalised, skipping empty and repeated names and every view
    /// past `limit`: the first of two matching names wins.
    static SavedViews normalized(const std::vector<SavedView>& views);

    bool isFull() const { return views.size() >= limit; }
    /// The position of the view whose name matches `name`, or none.
    std::optional<std::size_t> index(std::string_view name) const;
    bool contains(std::string_view name) const { return index(name).has_value(); }
    /// The first saved view describing `state` (names not compared), or none.
    const SavedView* matching(const SavedView& state) const;

    /// Why saving `state` under `name` would be refused; none when it would be added or replace.
    std::optional<Refusal> refusal(const SavedView& state, std::string_view name) const;
    /// Saves `state` (its own name ignored) under `name`, normalised: in the place of the view whose
    /// name matches, else at the end while the list is not full.
    SaveResult save(const SavedView& state, std::string_view name);
    /// Removes the view whose name matches `name`, if any; the others keep their order.
    void remove(std::string_view name);

    friend bool operator==(const SavedViews&, const SavedViews&) = default;
};

} // namespace corvel
