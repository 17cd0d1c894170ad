#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/PhotoAsset.h"
#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel {

class MediaStore;

/// The Apple Photos library as a source: one item per asset, without camera details. A stored item
/// whose asset has not changed and whose camera details are complete is handed on unchanged, so a
/// rescan never loses what the header and database passes found.
class ApplePhotosSource {
public:
    /// The number of assets read.
    using ScanSummary = std::int64_t;

    static constexpr const char* kind = "applePhotos";

    /// `previous` holds the items the last scan stored, by source item id (empty on a first scan).
    ApplePhotosSource(
        std::vector<PhotoAsset> assets, std::unordered_map<std::string, MediaItem> previous, CountryFill fillCountry);

    std::string name() const { return "Apple Photos"; }
    std::string location() const { return "system-photo-library"; }

    ScanSummary scan(const ItemSink& sink);
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink);

    /// The item for `asset`: `previous` reused whole when it is still current, else a new item.
    MediaItem mediaItem(const PhotoAsset& asset, const MediaItem* previous) const;

    /// The items the last scan stored for the Apple Photos source, by source item id, in one read;
    /// empty when there is no such source or its items were written under older reader rules (see
    /// ReaderRules), so that every photo waits for its camera details again. Throws the store's
    /// read error.
    static std::unordered_map<std::string, MediaItem> previousItems(MediaStore& store);

    /// The text stored in "photos.modified": seconds since 1970 as the shortest decimal text that
    /// reads back as the same double, with ".0" after a whole number; "0.0" without a date.
    static std::string modificationText(std::optional<double> modificationDate);

    /// The capture date text (2024-03-09T07:05:01) as the camera's clock read it: in `zoneOffset`
    /// (seconds east of UTC) when the library knows the offset, else in this computer's time zone
    /// as it was when first asked. The year always has four digits (0999-01-20T...), as in every
    /// stored date, so that the store reads year and month from where they stand. Absent outside
    /// the years 1 to 9999.
    static std::optional<std::string> captureDateText(
        double secondsSince1970, std::optional<std::int64_t> zoneOffset = std::nullopt);

private:
    std::vector<PhotoAsset> m_assets;
    std::unordered_map<std::string, MediaItem> m_previous;
    CountryFill m_fillCountry;
};

static_assert(LibrarySource<ApplePhotosSource>);

} // namespace corvel
