/*
 * Loads and stores the list under one defaults key and keeps a value it cannot decode from being
 * lost. Loading and saving both go through the same read, which moves such a value to a free key
 * before anything else is written. Loading can therefore write to the defaults as well.
 */
#include "views/SavedViewMemory.h"

#include "platform/DefaultsError.h"
#include "platform/SystemLog.h"
#include "views/SavedViewCoding.h"

namespace corvel {

SavedViews SavedViewMemory::load() const
{
    try {
        return SavedViews::normalized(readKeepingUnreadable());
    } catch (const DefaultsError& error) {
        SystemLog::errorLine("savedViews", "the saved views cannot be read and could not be set aside ("
                                               + std::string(error.what())
                                               + "); the list starts empty and nothing is saved over them");
        return {};
    }
}

void SavedViewMemory::save(const SavedViews& views) const
{
    // Called for its side effect alone: the lines below would overwrite or remove an unreadable
    // value. If it cannot be moved, the exception ends the save here.
    readKeepingUnreadable();
    if (views.views.empty()) {
        m_defaults.remove(key);
        return;
    }
    m_defaults.set(key, SavedViewCoding::encode(views.views));
}

std::vector<SavedView> SavedViewMemory::readKeepingUnreadable() const
{
    const std::optional<Defaults::Value> stored = m_defaults.value(key);
    if (!stored) {
        return {};
    }
    if (std::optional<std::vector<SavedView>> views = SavedViewCoding::decode(*stored)) {
        return std::move(*views);
    }
    const std::string aside = freeAsideKey();
    // Copied before it is removed, so a failure between the two steps leaves the value in both
    // places, not in neither.
    m_defaults.set(aside, *stored);
    m_defaults.remove(key);
    SystemLog::errorLine("savedViews",
        "the saved views could not be read; what was stored is kept under \"" + aside + "\" and the list starts empty");
    return {};
}

std::string SavedViewMemory::freeAsideKey() const
{
    std::string candidate(asideKey);
    // Values set aside earlier are kept: with the plain key and ".2" taken, the result ends in
    // ".3".
    for (int number = 2; m_defaults.value(candidate); ++number) {
        candidate = std::string(asideKey) + "." + std::to_string(number);
    }
    return candidate;
}

} // namespace corvel
