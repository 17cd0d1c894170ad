#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "readers/ConfinedFile.h"
#include "readers/photos/DatabaseCopy.h"
#include "readers/photos/PhotoLibrary.h"
#include "readers/photos/PhotosAssetQuery.h"

namespace corvel {

/// Reads the header of one opened image file named `name`; absent when the file yields none.
using OriginalReader = std::function<std::optional<MediaItem>(
    const ConfinedFile& file, const std::filesystem::path& name, const std::string& sourceItemId)>;

/// The photo library of this computer: an Apple Photos library package that the user chose. Access
/// is granted once a package with a readable database is chosen. The database is read from a
/// private copy in the work folder; nothing in the package is ever written. An original that the
/// database or the disk says is not in the package is in iCloud, and so is one that the library
/// references outside the package: neither is ever looked for elsewhere.
class PhotosPackageLibrary final : public PhotoLibrary {
public:
    /// The most a tile image may weigh; a larger file gives no tile.
    static constexpr std::size_t tileDataLimit = 64 * 1024 * 1024;

    struct Services {
        DatabaseCopy copyDatabase;
        OriginalReader readOriginal;
    };

    /// The Lightroom reader's stable copy and the image header reader.
    static Services standardServices();

    /// `package` is the chosen library package, absent before one was chosen; `workRoot` the folder
    /// that holds the private copies.
    PhotosPackageLibrary(
        std::optional<std::filesystem::path> package, std::filesystem::path workRoot, Services services);

    Access access() const override;
    Access requestAccess() override;
    std::vector<PhotoAsset> fetchAssets() override;
    HeaderResults headers(const std::vector<std::string>& ids) override;
    std::optional<std::vector<std::uint8_t>> tileImageData(const std::string& id, int side) override;

private:
    struct Listing {
        std::vector<PhotosAssetRecord> records;
        std::unordered_map<std::string, std::size_t> byId;

        const PhotosAssetRecord* find(const std::string& id) const
        {
            const auto found = byId.find(id);
            return found == byId.end() ? nullptr : &records[found->second];
        }
    };

    std::shared_ptr<const Listing> readListing() const;
    /// The last listing; read once when none was made yet. Absent when it cannot be read.
    std::shared_ptr<const Listing> currentListing();
    HeaderResult headerOf(const PhotosAssetRecord& record) const;
    /// The file `relative` below the package, opened without following a link out of the
    /// package or a link as its last component.
    ConfinedFile openInside(const std::filesystem::path& relative) const;

    std::optional<std::filesystem::path> m_package;
    std::filesystem::path m_workRoot;
    Services m_services;
    std::mutex m_mutex;
    std::shared_ptr<const Listing> m_listing;
};

} // namespace corvel
