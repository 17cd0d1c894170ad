/*
 * Counts photos per cleaned camera model, lens text and focal length, and attaches the role and
 * lens label that the phone rules give them. SQLite first groups the photos by their raw columns,
 * so the rules run once per group instead of once per photo. `phoneLensCounts` then cleans each
 * group's model, filters by prefix, merges groups that share a key and sorts the result with
 * `before`.
 */
#include "stats/PhoneLensCounts.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "vocabulary/CleanUp.h"
#include "vocabulary/CleanUpFunctions.h"
#include "vocabulary/UnicodeText.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace corvel {

namespace {

struct GroupRow {
    std::optional<std::string> make;
    std::optional<std::string> model;
    std::optional<std::string> lens;
    std::optional<double> focalLength;
    std::int64_t photos = 0;
};

std::optional<std::string> textColumn(const SQLite::Column& column)
{
    // A text stored as a blob counts when its bytes are UTF-8, as in the SQL functions.
    if (column.getType() != SQLITE_TEXT && column.getType() != SQLITE_BLOB) {
        return std::nullopt;
    }
    // Bytes that are not UTF-8 count as absent, so such a group can later merge with the group
    // whose column is NULL.
    std::string text = column.getString();
    return UnicodeText::isValidUtf8(text) ? std::optional(std::move(text)) : std::nullopt;
}

std::optional<double> numberColumn(const SQLite::Column& column)
{
    const int type = column.getType();
    // A focal length stored as text becomes absent; `getDouble` alone would let SQLite convert it,
    // giving 0 for a text that holds no number.
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT ? std::optional(column.getDouble()) : std::nullopt;
}

std::vector<GroupRow> fetchGroups(const MediaStore& store)
{
    return store.writer().read([](DatabaseConnection& db) {
        std::vector<GroupRow> rows;
        SQLite::Statement& stmt = db.statement("SELECT make_raw, model_raw, lens, focal_length, COUNT(*) AS n\n"
                                               "FROM media_item WHERE media_kind = ?\n"
                                               "GROUP BY make_raw, model_raw, lens, focal_length",
            "photo");
        while (stmt.executeStep()) {
            rows.push_back({textColumn(stmt.getColumn(0)), textColumn(stmt.getColumn(1)), textColumn(stmt.getColumn(2)),
                numberColumn(stmt.getColumn(3)), stmt.getColumn(4).getInt64()});
        }
        // The statement is held by reference and outlives this function, so its run is ended here.
        stmt.reset();
        return rows;
    });
}

// Text order by Unicode scalars, canonically equivalent texts equal: UTF-8 bytes of the composed
// forms sort exactly so.
std::string sortKey(const std::optional<std::string>& text)
{
    // Absent and empty texts both give an empty key and so compare as equal here.
    return text ? UnicodeText::toUtf8(UnicodeText::composed(UnicodeText::fromUtf8(*text))) : std::string();
}

bool before(const PhoneLensCount& a, const PhoneLensCount& b)
{
    if (a.photos != b.photos) {
        return a.photos > b.photos;
    }
    const std::string cameraA = sortKey(a.camera);
    const std::string cameraB = sortKey(b.camera);
    if (cameraA != cameraB) {
        return cameraA < cameraB;
    }
    const std::string lensA = sortKey(a.lens);
    const std::string lensB = sortKey(b.lens);
    if (lensA != lensB) {
        return lensA < lensB;
    }
    // An absent optional is less than a present one, which puts the absent focal length first.
    return a.focalLength < b.focalLength;
}

} // namespace

std::vector<PhoneLensCount> phoneLensCounts(const MediaStore& store, std::string_view modelPrefix)
{
    using Key = std::tuple<std::string, std::optional<std::string>, std::optional<double>>;
    struct Tally {
        std::int64_t photos = 0;
        std::optional<PhoneCamera> role;
    };
    std::map<Key, Tally> tallies;
    for (const GroupRow& row : fetchGroups(store)) {
        std::optional<std::string> camera = CleanUp::model(row.make, row.model);
        // Groups without a cleaned model are left out, even when the prefix is empty.
        if (!camera || !camera->starts_with(modelPrefix)) {
            continue;
        }
        Tally& tally = tallies[Key{std::move(*camera), row.lens, row.focalLength}];
        // Two raw spellings that clean to the same model, with 12 and 5 photos at the same lens
        // and focal length, end as one entry of 17.
        tally.photos += row.photos;
        // When several raw rows fold into one key, the last of them decides the role.
        tally.role = PhoneCameras::classifyDevice(row.make, row.model, row.lens, row.focalLength);
    }
    std::vector<PhoneLensCount> counts;
    counts.reserve(tallies.size());
    for (const auto& [key, tally] : tallies) {
        const auto& [camera, lens, focalLength] = key;
        counts.push_back({camera, lens, focalLength, tally.role, CleanUpFunctions::lensName(lens), tally.photos});
    }
    // Entries arrive in key order and a stable sort keeps it for ties, so an absent lens stays
    // ahead of an empty one.
    std::stable_sort(counts.begin(), counts.end(), before);
    return counts;
}

} // namespace corvel
