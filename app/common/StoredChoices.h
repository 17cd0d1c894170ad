#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Defaults.h"
#include "platform/DefaultsError.h"
#include "views/SavedViewMemory.h"

namespace corvel {

/// Every key of the user defaults that Corvel writes, named once.
namespace ChoiceKey {

inline constexpr std::string_view accent = "accent";
inline constexpr std::string_view tilePhotosEnabled = "tilePhotos.enabled";
inline constexpr std::string_view lightroomBookmark = "lightroom.bookmark";
inline constexpr std::string_view folderBookmarks = "folder.bookmarks";
/// The Photos library file that the Photos-database pass reads; cancelling that pass forgets it.
inline constexpr std::string_view photosLibraryBookmark = "photosLibrary.bookmark";
/// The package Apple Photos is read from. It stands in for the system's photo library here, so it is
/// kept apart from the library file above.
inline constexpr std::string_view applePhotosPackage = "applePhotos.package";
inline constexpr std::string_view iCloudOfferDeclined = "applePhotos.iCloudOfferDeclined";
inline constexpr std::string_view headerPaused = "applePhotos.headerPaused";
/// Written by `SavedViewMemory`, which names it.
inline constexpr std::string_view savedViews = SavedViewMemory::key;

/// "scanRunning." + the source id; bytes of a folder path that are not UTF-8 are written as "%XX",
/// since the defaults file holds UTF-8 only.
std::string scanRunning(std::string_view sourceId);
/// "chartStyle." + the statistic id.
std::string chartStyle(std::string_view statisticId);
/// "split." + the statistic id.
std::string split(std::string_view statisticId);
/// "dateRange." + the source row id, or "dateRange.all".
std::string dateRange(std::optional<std::int64_t> sourceId);

} // namespace ChoiceKey

/// The user's choices as the application keeps them: the stored defaults, and in front of them the
/// choices that could not be written. A write never throws: a failed one keeps the choice in memory
/// for the rest of the run, and writes one log line and one line on standard error per key and
/// cause, so that choosing from a menu or a click never ends the program. Safe from any thread.
class StoredChoices final : public Defaults {
public:
    explicit StoredChoices(std::shared_ptr<Defaults> stored);

    std::optional<Value> value(std::string_view key) const override;
    void set(std::string_view key, Value value) override;
    void remove(std::string_view key) override;
    /// Removes every choice, kept or stored. Unlike the other writes it throws `DefaultsError` when
    /// the stored defaults cannot be emptied: only the reset calls it, and it reports the failure.
    void removeAll() override;
    std::vector<std::string> keys() const override;

    /// The keys held in memory only, because writing them failed.
    std::vector<std::string> unkeptKeys() const;

    /// The stored defaults themselves, whose writes throw `DefaultsError`: for the few choices whose
    /// failed write the user must be told of, such as the saved views.
    Defaults& stored() const noexcept { return *m_stored; }

private:
    void keepInMemory(std::string_view key, std::optional<Value> value, const DefaultsError& error);

    std::shared_ptr<Defaults> m_stored;
    mutable std::mutex m_mutex;
    /// A choice that could not be written: its value, or absent for a removal.
    std::map<std::string, std::optional<Value>, std::less<>> m_unkept;
    std::set<std::pair<std::string, DefaultsError::Cause>> m_reported;
};

} // namespace corvel
