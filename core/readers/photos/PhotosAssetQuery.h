#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers/photos/PhotoAsset.h"

namespace SQLite {
class Column;
}

namespace corvel {

class DatabaseConnection;

/// One listed asset of a Photos library database, with where its original lives.
struct PhotosAssetRecord {
    PhotoAsset asset;
    /// The original's folder and file name inside "originals/", as the database names them.
    std::string directory;
    std::string fileName;
    /// 1 when the database says the original is on disk, -1 when it is not; absent when it does not
    /// say.
    std::optional<std::int64_t> originalAvailability;
    /// The name the file had when it was imported.
    std::optional<std::string> originalFileName;
    /// The original was left where it was when imported, outside the package.
    bool isReferenced = false;
};

/// Lists the assets of a Photos library database (Photos 5 and later), whichever naming its
/// schema uses: the asset table and the few renamed columns are found from the schema itself.
namespace PhotosAssetQuery {

/// Seconds from 1970-01-01 to 2001-01-01, the epoch of the database's times.
inline constexpr double referenceDateOffset = 978307200.0;

/// The visible, kept, not hidden photos and videos, oldest creation date first. Throws
/// `PhotoLibraryError` with `unknownSchema` when a needed table or column is missing, and the
/// database layer's errors.
std::vector<PhotosAssetRecord> fetch(DatabaseConnection& db);

/// The SQL expression for the time-zone offset of the asset row `a`, in seconds east of UTC as the
/// camera's clock was set; "NULL" when the schema keeps none.
std::string zoneOffsetSql(DatabaseConnection& db);

/// An offset read through `zoneOffsetSql`; absent when missing or beyond any real zone.
std::optional<std::int64_t> zoneOffset(std::optional<std::int64_t> seconds);

/// A text of the database that goes into an item, such as a camera model or a file name: absent
/// when NULL or longer than `StoredText::longest`, in which case it is never copied.
std::optional<std::string> storedText(const SQLite::Column& column);

} // namespace PhotosAssetQuery

} // namespace corvel
