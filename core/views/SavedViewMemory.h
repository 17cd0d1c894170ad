#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Defaults.h"
#include "views/SavedViews.h"

namespace corvel {

/// The saved views as the user defaults keep them, under "savedViews" as data holding the JSON of
/// `SavedViewCoding`. A stored value that cannot be read at all is never written over: it is moved
/// to a key of its own first ("savedViews.unreadable", or with ".2", ".3"… when that is taken) and
/// logged, and the list starts empty.
class SavedViewMemory {
public:
    static constexpr std::string_view key = "savedViews";
    static constexpr std::string_view asideKey = "savedViews.unreadable";

    explicit SavedViewMemory(Defaults& defaults) : m_defaults(defaults) { }

    Defaults& defaults() const noexcept { return m_defaults; }

    /// The stored list, normalised; no views when nothing readable is stored. Never fails: when an
    /// unreadable value cannot be moved aside it is logged and left in place, and `save` tries again.
    SavedViews load() const;
    /// Stores the list, or removes the key when it is empty. Throws `DefaultsError` when the change
    /// (or moving an unreadable value aside before it) cannot be written.
    void save(const SavedViews& views) const;

private:
    /// The stored views, not yet normalised; an unreadable value is moved aside first. Throws
    /// `DefaultsError` when it cannot be.
    std::vector<SavedView> readKeepingUnreadable() const;
    std::string freeAsideKey() const;

    Defaults& m_defaults;
};

} // namespace corvel
