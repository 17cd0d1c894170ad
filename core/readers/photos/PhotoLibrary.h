#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "readers/photos/PhotoAsset.h"
#include "store/MediaItem.h"

namespace corvel {

/// The program's one door to a photo library: access, the list of assets, the camera headers of
/// their originals and small pictures for tiles. Nothing here ever downloads an original.
class PhotoLibrary {
public:
    /// On this system access follows from the Photos library package the user chose: none chosen
    /// (or no longer found where it was), chosen but unreadable, or readable.
    enum class Access { notDetermined, denied, full };

    /// The outcome of reading one asset's header.
    struct HeaderResult {
        enum class Outcome { header, notLocal, failed };

        Outcome outcome = Outcome::failed;
        /// The header read from the original; present only with `header`.
        std::optional<MediaItem> item;

        static HeaderResult header(MediaItem item) { return {Outcome::header, std::move(item)}; }
        static HeaderResult notLocal() { return {Outcome::notLocal, std::nullopt}; }
        static HeaderResult failed() { return {Outcome::failed, std::nullopt}; }

        friend bool operator==(const HeaderResult&, const HeaderResult&) = default;
    };

    /// Results by local identifier.
    using HeaderResults = std::unordered_map<std::string, HeaderResult>;

    virtual ~PhotoLibrary() = default;

    /// The current access; never asks the user.
    virtual Access access() const = 0;
    /// Asks for access where the platform can ask, and returns the resulting access.
    virtual Access requestAccess() = 0;
    /// Every photo and video of the library, oldest creation date first. Throws `PhotoLibraryError`
    /// without access or when the library cannot be read: an empty list always means an empty
    /// library.
    virtual std::vector<PhotoAsset> fetchAssets() = 0;
    /// One result for every identifier asked for. Never throws; may take long.
    virtual HeaderResults headers(const std::vector<std::string>& ids) = 0;
    /// JPEG bytes of the photo for a tile of about `side` pixels, or absent (videos, screenshots,
    /// unknown identifiers, no picture on this computer).
    virtual std::optional<std::vector<std::uint8_t>> tileImageData(const std::string& id, int side) = 0;
};

/// What the header pass and the iCloud estimate are given: `PhotoLibrary::headers` of some library.
using HeadersFunction = std::function<PhotoLibrary::HeaderResults(const std::vector<std::string>&)>;

/// Whether work is to stop before its next step.
using IsCancelled = std::function<bool()>;

/// Whether `access` lets the library's photos be read.
inline bool canRead(PhotoLibrary::Access access)
{
    return access == PhotoLibrary::Access::full;
}

/// The access state as the log lines write it ("notDetermined", "denied", "full").
inline const char* accessName(PhotoLibrary::Access access)
{
    switch (access) {
    case PhotoLibrary::Access::notDetermined:
        return "notDetermined";
    case PhotoLibrary::Access::denied:
        return "denied";
    case PhotoLibrary::Access::full:
        return "full";
    }
    return "";
}

} // namespace corvel
