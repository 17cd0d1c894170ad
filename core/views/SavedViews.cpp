/*
 * Keeps the list of views within its limit and its names unique. Lookups go through the matching
 * key, so case and surrounding space do not matter. Saving asks for a refusal first and then
 * replaces or appends, which keeps the rules that `normalized` sets up for a loaded list.
 */
#include "views/SavedViews.h"

#include <algorithm>
#include <set>
#include <string>

namespace corvel {

SavedViews SavedViews::normalized(const std::vector<SavedView>& views)
{
    SavedViews kept;
    std::set<std::string> keys;
    for (const SavedView& view : views) {
        // Counts the views kept, not those read, so skipped entries use up no room.
        if (kept.isFull()) {
            break;
        }
        SavedView named = view;
        named.name = SavedView::normalizedName(view.name);
        // The set refuses a key it already holds: of "Trips", " trips " and "Zoo", the first and
        // last stay.
        if (named.name.empty() || !keys.insert(SavedView::matchingKey(named.name)).second) {
            continue;
        }
        kept.views.push_back(std::move(named));
    }
    return kept;
}

std::optional<std::size_t> SavedViews::index(std::string_view name) const
{
    const std::string key = SavedView::matchingKey(name);
    const auto found = std::find_if(
        views.begin(), views.end(), [&](const SavedView& view) { return SavedView::matchingKey(view.name) == key; });
    if (found == views.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - views.begin());
}

// The pointer leads into `views` and holds only until the list changes.
const SavedView* SavedViews::matching(const SavedView& state) const
{
    const auto found
        = std::find_if(views.begin(), views.end(), [&](const SavedView& view) { return view.sameState(state); });
    return found == views.end() ? nullptr : &*found;
}

std::optional<SavedViews::Refusal> SavedViews::refusal(const SavedView& state, std::string_view name) const
{
    const std::string normalized = SavedView::normalizedName(name);
    if (normalized.empty()) {
        return Refusal::emptyName;
    }
    // Stored as "YYYY-MM", such a month would not read back and the view would lose its range.
    if (!state.isStorable()) {
        return Refusal::unstorableRange;
    }
    // A full list still accepts a name it already has, since replacing adds no view.
    if (!index(normalized) && isFull()) {
        return Refusal::full;
    }
    return std::nullopt;
}

SavedViews::SaveResult SavedViews::save(const SavedView& state, std::string_view name)
{
    if (refusal(state, name)) {
        return SaveResult::refused;
    }
    // Copied before the list changes, so `state` may itself be an element of `views`.
    SavedView named = state;
    named.name = SavedView::normalizedName(name);
    if (const std::optional<std::size_t> place = index(named.name)) {
        // The view keeps its position but takes the new spelling: saving as "TRIPS" renames
        // "Trips".
        views[*place] = std::move(named);
        return SaveResult::replaced;
    }
    views.push_back(std::move(named));
    return SaveResult::added;
}

void SavedViews::remove(std::string_view name)
{
    if (const std::optional<std::size_t> place = index(name)) {
        views.erase(views.begin() + static_cast<std::ptrdiff_t>(*place));
    }
}

} // namespace corvel
