/*
 * Reads what a pick needs in two separate steps: one query lists a source's qualifying photos, and
 * a later pass loads one image for each slot made from them. The slots are formed by the caller
 * between the two steps, and loading and stopping are callbacks, so the second step touches no
 * store itself.
 */
#include "tiles/TilePhotoPicker.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

namespace corvel::TilePhotoPicker {

// A comparison with NULL is neither true nor false and would drop the row, so COALESCE gives each
// nullable column a plain value first: a photo with no pick flag stays in. `candidates` reads the
// columns by position.
const char* const candidateQuery
    = "SELECT m.source_item_id, m.capture_date,\n"
      "       COALESCE(m.rating, 0) >= 4 OR COALESCE(m.pick_flag, '') = 'pick',\n"
      "       (SELECT a.value FROM item_attribute a WHERE a.item_id = m.id AND a.key = 'folder.twin')\n"
      "FROM media_item m\n"
      "WHERE m.source_id = ? AND m.media_kind = 'photo'\n"
      "  AND COALESCE(m.pick_flag, '') != 'reject'\n"
      "  AND NOT (lower(COALESCE(m.file_name, '')) LIKE 'screenshot%'\n"
      "           OR lower(COALESCE(m.file_name, '')) LIKE 'screen shot%')\n"
      "  AND NOT (upper(COALESCE(m.file_format, '')) = 'PNG' AND COALESCE(trim(m.make_raw), '') = '')";

namespace {

std::optional<std::string> optionalText(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<std::string>(column.getString());
}

} // namespace

std::vector<TilePhotoCandidate> candidates(const MediaStore& store, std::int64_t sourceId)
{
    return store.writer().read([&](DatabaseConnection& db) {
        std::vector<TilePhotoCandidate> result;
        SQLite::Statement& stmt = db.statement(candidateQuery, sourceId);
        while (stmt.executeStep()) {
            result.push_back({stmt.getColumn(0).getString(), optionalText(stmt.getColumn(1)),
                stmt.getColumn(2).getInt64() != 0, optionalText(stmt.getColumn(3))});
        }
        // The statement is only borrowed by reference, so no destructor ends the read here.
        stmt.reset();
        return result;
    });
}

std::vector<ImageData> readThumbnails(
    const std::vector<TilePhotoSlot>& slots, const StopProbe& stop, const Loader& load)
{
    std::vector<ImageData> result;
    for (const TilePhotoSlot& slot : slots) {
        for (const TilePhotoCandidate& candidate : slot) {
            if (stop()) {
                return result;
            }
            if (std::optional<ImageData> data = load(candidate)) {
                // A slot in which nothing loads adds no entry, so results do not line up with slot
                // numbers: if only the second of two slots loads, its image is at index 0.
                result.push_back(std::move(*data));
                break;
            }
        }
    }
    return result;
}

} // namespace corvel::TilePhotoPicker
