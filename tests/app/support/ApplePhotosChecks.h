#pragma once

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/Bookmark.h"
#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"

namespace corvel::test {

/// Stores `package` as the library Apple Photos is read from, without choosing it as the file of
/// the database pass, as after a database pass that was cancelled.
inline void choosePackageOnly(LibraryHarness& harness, const std::filesystem::path& package)
{
    harness.defaults()->set("applePhotos.package", Bookmark::make(package));
}

/// Waits until the last completed first scan is the `serial`-th of Apple Photos.
inline bool completedFirst(const Coordinators& library, std::int64_t serial = 1)
{
    return waitFor([&] {
        return library->completedFirstScan() == std::optional(CompletedScan{SourceState::applePhotosId, serial});
    });
}

/// Waits until neither a scan nor a pass of Apple Photos runs.
inline bool allStopped(const Coordinators& library)
{
    return waitFor([&] {
        return !library->isScanning() && !library.photos().readingICloudDetails()
               && library.photos().headerPass().status != HeaderPass::Status::running;
    });
}

/// What the store holds for Apple Photos.
inline std::vector<MediaItem> storedItems(LibraryHarness& harness, const Library& library)
{
    return harness.store()->items(library.applePhotos().record->id);
}

inline std::vector<std::string> storedIds(LibraryHarness& harness, const Library& library)
{
    std::vector<std::string> ids;
    for (const MediaItem& item : storedItems(harness, library)) {
        ids.push_back(item.sourceItemId);
    }
    return ids;
}

/// The identifiers `assetUuid` gives from `first` on, in the store's order.
inline std::vector<std::string> assetIds(int first, int count)
{
    std::vector<std::string> ids;
    for (int i = first; i < first + count; ++i) {
        ids.push_back(assetUuid(i));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

/// The package each stored choice names: the library Apple Photos is read from and the file its
/// database pass reads.
inline std::pair<std::optional<std::filesystem::path>, std::optional<std::filesystem::path>> chosenPackages(
    LibraryHarness& harness)
{
    const auto path = [&](const char* key) {
        const std::optional<Defaults::Data> data = harness.defaults()->data(key);
        return data ? Bookmark::storedPath(*data) : std::nullopt;
    };
    return {path("applePhotos.package"), path("photosLibrary.bookmark")};
}

} // namespace corvel::test
