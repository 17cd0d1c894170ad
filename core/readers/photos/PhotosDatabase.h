#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/DatabaseCopy.h"
#include "readers/photos/PhotoItemStore.h"
#include "store/MediaItem.h"

namespace corvel {

class DatabaseConnection;
class MediaStore;

/// Camera details of Apple Photos items whose originals are only in iCloud, from a private copy of
/// the Photos library package's own database.
namespace PhotosDatabase {

inline constexpr std::size_t writeChunkSize = 1000;

struct Result {
    /// "LibrarySchemaVersion" of the package's version file, when it says.
    std::optional<std::string> schemaVersion;
    /// Camera details by asset UUID.
    std::unordered_map<std::string, MediaItem> details;
};

/// Copies the package's database into a new work folder under `workingDirectory`, reads the
/// details and removes the folder again on every way out. Throws only `PhotosDatabaseError`: the
/// copy's and the file system's failures become `unreadable`, the database layer's
/// `databaseFailed`, each with the original message as detail.
Result read(const std::filesystem::path& package, const std::filesystem::path& workingDirectory,
    const DatabaseCopy& copyDatabase);

/// `read` with the Lightroom reader's stable copy.
Result read(const std::filesystem::path& package, const std::filesystem::path& workingDirectory);

/// `apply` on the store, with the shared country lookup.
std::int64_t apply(MediaStore& store, std::int64_t sourceId, const std::unordered_map<std::string, MediaItem>& details);

/// Fills the source's pending photos from `details`, writing in chunks of `writeChunkSize`;
/// returns the number of items filled. Throws the store's errors; chunks written stay written.
std::int64_t apply(PhotoItemStore& store, std::int64_t sourceId,
    const std::unordered_map<std::string, MediaItem>& details, const CountryFill& fillCountry);

/// Throws `PhotosDatabaseError` with `unknownSchema` when a needed table or column is missing. Both
/// namings of the asset table are accepted, and the 35 mm focal length only where the schema has it.
void checkSchema(DatabaseConnection& db);

/// The details of every asset with a camera model, a lens model or a positive focal length, with
/// its capture time in the asset's own time-zone offset when the database keeps one.
std::unordered_map<std::string, MediaItem> queryDetails(DatabaseConnection& db);

/// The package's schema version; absent when its version file does not say. Never throws.
std::optional<std::string> schemaVersion(const std::filesystem::path& package);

} // namespace PhotosDatabase

} // namespace corvel
