/*
 * Builds one SELECT to suit the schema found in the database and turns its rows into asset
 * records. `fetch` first detects the schema, which fails if a required name is missing and merely
 * notes which optional ones exist. An optional value that the schema lacks is selected as NULL, so
 * the result columns keep their positions, and the row readers rely on those numbers. Times,
 * places, sizes and zone offsets are converted or range-checked on the way into the record.
 */
#include "readers/photos/PhotosAssetQuery.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "readers/ValueRanges.h"
#include "readers/photos/PhotoLibraryError.h"
#include "store/StoredText.h"

namespace corvel::PhotosAssetQuery {

namespace {

// Every name that goes into the SQL below comes from these fixed lists, never from the database.
constexpr std::array<const char*, 19> requiredAssetColumns{"Z_PK", "ZUUID", "ZDATECREATED", "ZMODIFICATIONDATE",
    "ZKIND", "ZKINDSUBTYPE", "ZLATITUDE", "ZLONGITUDE", "ZWIDTH", "ZHEIGHT", "ZDURATION", "ZFAVORITE", "ZHIDDEN",
    "ZTRASHEDSTATE", "ZVISIBILITYSTATE", "ZAVALANCHEUUID", "ZSAVEDASSETTYPE", "ZDIRECTORY", "ZFILENAME"};

constexpr std::int64_t kindPhoto = 0;
constexpr std::int64_t subtypePanorama = 1;
constexpr std::int64_t subtypeLivePhoto = 2;
constexpr std::int64_t subtypeScreenshot = 10;
constexpr std::int64_t hdrValue = 3;
// The original of a referenced asset stays where it was when imported, outside the package.
constexpr std::int64_t savedAsReference = 10;
// No place on Earth is further than fourteen hours from UTC; a larger offset is not a zone.
constexpr std::int64_t largestZoneOffset = 18 * 3600;
// The aggregate makes the subquery yield one value per asset: NULL without an attribute row, the
// largest offset with several. It refers to the alias `a`, so a query that embeds it must give the
// asset table that name.
constexpr const char* zoneOffsetQuery
    = "(SELECT MAX(aa.ZTIMEZONEOFFSET) FROM ZADDITIONALASSETATTRIBUTES aa WHERE aa.ZASSET = a.Z_PK)";

// What `detectSchema` learned about the database, and all that `listingSql` needs to write its
// query.
struct Schema {
    std::string assetTable;
    std::string hdrColumn; // empty when the schema has none
    std::string depthColumn; // empty when the schema has none
    bool hasOriginalNames = false;
    // Holds a whole SQL expression, either the subquery or "NULL", so it goes into the query
    // without the "a." prefix.
    std::string zoneOffsetColumn;
    bool hasResources = false;
};

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The order of the candidates is the order of preference; an empty result means that none is
// present.
std::string firstPresent(const std::vector<std::string>& names, std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        if (contains(names, candidate)) {
            return candidate;
        }
    }
    return {};
}

// The table is looked up before its columns are asked for; a single absent column makes the answer
// false.
bool hasColumns(DatabaseConnection& db, const char* table, std::initializer_list<const char*> columns)
{
    if (!db.tableExists(table)) {
        return false;
    }
    const std::vector<std::string> names = db.columnNames(table);
    return std::all_of(columns.begin(), columns.end(), [&](const char* column) { return contains(names, column); });
}

Schema detectSchema(DatabaseConnection& db)
{
    Schema schema;
    // ZASSET is tried first and wins if both tables exist.
    for (const char* table : {"ZASSET", "ZGENERICASSET"}) {
        if (db.tableExists(table)) {
            schema.assetTable = table;
            break;
        }
    }
    if (schema.assetTable.empty()) {
        throw PhotoLibraryError(PhotoLibraryError::Cause::unknownSchema, "ZASSET or ZGENERICASSET missing");
    }
    const std::vector<std::string> columns = db.columnNames(schema.assetTable);
    std::string missing;
    for (const char* column : requiredAssetColumns) {
        if (!contains(columns, column)) {
            // Collects all absent columns before throwing, so one error names them together, as in
            // "missing ZWIDTH, ZHEIGHT".
            missing += (missing.empty() ? "missing " : ", ") + std::string(column);
        }
    }
    if (!missing.empty()) {
        throw PhotoLibraryError(PhotoLibraryError::Cause::unknownSchema, missing);
    }
    // From here on an absent name is no error; it only turns the matching part of the query into
    // NULL.
    schema.hdrColumn = firstPresent(columns, {"ZHDRTYPE", "ZCUSTOMRENDEREDVALUE"});
    schema.depthColumn = firstPresent(columns, {"ZDEPTHTYPE", "ZDEPTHSTATES"});
    schema.hasOriginalNames = hasColumns(db, "ZADDITIONALASSETATTRIBUTES", {"ZASSET", "ZORIGINALFILENAME"});
    schema.zoneOffsetColumn = zoneOffsetSql(db);
    schema.hasResources = hasColumns(
        db, "ZINTERNALRESOURCE", {"ZASSET", "ZVERSION", "ZDATASTORESUBTYPE", "ZRESOURCETYPE", "ZLOCALAVAILABILITY"});
    return schema;
}

// The select list has twenty entries, numbered 0 to 19, which `flagsOf` and `recordOf` read by
// number; adding or moving one means changing them too. The row filter treats a NULL trashed,
// hidden or visibility state as 0, so such rows stay in the list. Assets with equal dates are
// ordered by Z_PK, which keeps the order stable, and SQLite sorts those without a date first.
std::string listingSql(const Schema& schema)
{
    const auto orNull = [](const std::string& column) { return column.empty() ? "NULL" : "a." + column; };
    std::string sql = "SELECT a.ZUUID, a.ZDATECREATED, a.ZMODIFICATIONDATE, a.ZKIND, a.ZKINDSUBTYPE, a.ZLATITUDE,"
                      " a.ZLONGITUDE, a.ZWIDTH, a.ZHEIGHT, a.ZDURATION, a.ZFAVORITE, a.ZAVALANCHEUUID, "
                      + orNull(schema.hdrColumn) + ", " + orNull(schema.depthColumn) + ", a.ZDIRECTORY, a.ZFILENAME, ";
    sql += schema.hasOriginalNames ? "(SELECT MAX(aa.ZORIGINALFILENAME) FROM ZADDITIONALASSETATTRIBUTES aa"
                                     " WHERE aa.ZASSET = a.Z_PK), "
                                   : "NULL, ";
    // A subquery instead of a join, so an asset with several matching resources still gives one
    // row. It takes the highest availability among them, and NULL when no resource matches.
    sql += schema.hasResources ? "(SELECT MAX(r.ZLOCALAVAILABILITY) FROM ZINTERNALRESOURCE r WHERE r.ZASSET = a.Z_PK"
                                 " AND r.ZVERSION = 0 AND r.ZDATASTORESUBTYPE = 1 AND r.ZRESOURCETYPE IN (0, 1)), "
                               : "NULL, ";
    sql += "a.ZSAVEDASSETTYPE, ";
    sql += schema.zoneOffsetColumn;
    // Referenced assets are listed too: their originals are outside the package, so their headers
    // come out "not local" and the database pass fills their camera details.
    sql += " FROM " + schema.assetTable
           + " a WHERE a.ZUUID IS NOT NULL AND a.ZKIND IN (0, 1) AND IFNULL(a.ZTRASHEDSTATE, 0) = 0"
             " AND IFNULL(a.ZHIDDEN, 0) = 0 AND IFNULL(a.ZVISIBILITYSTATE, 0) = 0 ORDER BY a.ZDATECREATED, a.Z_PK";
    return sql;
}

// Moves a time from the 2001 epoch to the 1970 one: 0 becomes 978307200. NULL stays absent and
// does not turn into the epoch itself.
std::optional<double> unixTime(const SQLite::Column& column)
{
    const std::optional<double> seconds = optionalReal(column);
    return seconds ? std::optional<double>(*seconds + referenceDateOffset) : std::nullopt;
}

// The subtype is a single number, so at most one of panorama, live photo and screenshot is set,
// while HDR, portrait and burst can join it. All but burst require a photo; burst depends only on
// the group identifier in column 11 being present.
std::set<PhotoAsset::Flag> flagsOf(SQLite::Statement& row, bool isPhoto)
{
    std::set<PhotoAsset::Flag> flags;
    const std::int64_t subtype = row.getColumn(4).getInt64();
    if (isPhoto && subtype == subtypePanorama) {
        flags.insert(PhotoAsset::Flag::panorama);
    }
    if (isPhoto && subtype == subtypeLivePhoto) {
        flags.insert(PhotoAsset::Flag::livePhoto);
    }
    if (isPhoto && subtype == subtypeScreenshot) {
        flags.insert(PhotoAsset::Flag::screenshot);
    }
    // An absent optional never equals a number, so a NULL value, or a schema without the column,
    // sets no flag.
    if (isPhoto && optionalInteger(row.getColumn(12)) == hdrValue) {
        flags.insert(PhotoAsset::Flag::hdr);
    }
    if (isPhoto && optionalInteger(row.getColumn(13)).value_or(0) != 0) {
        flags.insert(PhotoAsset::Flag::portrait);
    }
    if (!row.getColumn(11).isNull()) {
        flags.insert(PhotoAsset::Flag::burst);
    }
    return flags;
}

PhotosAssetRecord recordOf(SQLite::Statement& row)
{
    PhotosAssetRecord record;
    PhotoAsset& asset = record.asset;
    asset.id = row.getColumn(0).getString();
    // The query lets only kinds 0 and 1 through, so whatever is not a photo here is a video.
    const bool isPhoto = row.getColumn(3).getInt64() == kindPhoto;
    asset.kind = isPhoto ? MediaKind::photo : MediaKind::video;
    asset.creationDate = unixTime(row.getColumn(1));
    asset.modificationDate = unixTime(row.getColumn(2));
    // Photos writes -180, -180 for an asset without a place, which no latitude can be.
    const auto position = ValueRanges::position(optionalReal(row.getColumn(5)), optionalReal(row.getColumn(6)));
    // Both coordinates are set together or not at all.
    if (position) {
        asset.latitude = position->latitude;
        asset.longitude = position->longitude;
    }
    asset.width = ValueRanges::pixels(optionalInteger(row.getColumn(7)));
    asset.height = ValueRanges::pixels(optionalInteger(row.getColumn(8)));
    // A photo's duration is left absent even if the row holds a number.
    if (!isPhoto) {
        asset.duration = optionalReal(row.getColumn(9));
    }
    asset.isFavorite = optionalInteger(row.getColumn(10)).value_or(0) != 0;
    asset.flags = flagsOf(row, isPhoto);
    // NULL becomes an empty string, so a caller has to test for empty to find a missing folder or
    // file name.
    record.directory = optionalText(row.getColumn(14)).value_or("");
    record.fileName = optionalText(row.getColumn(15)).value_or("");
    record.originalFileName = storedText(row.getColumn(16));
    record.originalAvailability = optionalInteger(row.getColumn(17));
    record.isReferenced = optionalInteger(row.getColumn(18)) == savedAsReference;
    asset.timeZoneOffset = zoneOffset(optionalInteger(row.getColumn(19)));
    return record;
}

} // namespace

std::string zoneOffsetSql(DatabaseConnection& db)
{
    // Both columns must exist before the subquery is used; the literal "NULL" fills the same place
    // in the select list otherwise.
    return hasColumns(db, "ZADDITIONALASSETATTRIBUTES", {"ZASSET", "ZTIMEZONEOFFSET"}) ? zoneOffsetQuery : "NULL";
}

// The limits themselves are accepted: 64800 and -64800 seconds pass, 64801 is dropped.
std::optional<std::int64_t> zoneOffset(std::optional<std::int64_t> seconds)
{
    if (!seconds || *seconds < -largestZoneOffset || *seconds > largestZoneOffset) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<std::string> storedText(const SQLite::Column& column)
{
    // The byte count is checked before the text is copied, so an overlong value costs no
    // allocation. `getBytes` returns an int, and clamping it at 0 keeps a negative value from
    // becoming a huge unsigned one.
    return StoredText::fits(static_cast<std::size_t>(std::max(column.getBytes(), 0))) ? optionalText(column)
                                                                                      : std::nullopt;
}

std::vector<PhotosAssetRecord> fetch(DatabaseConnection& db)
{
    const Schema schema = detectSchema(db);
    SQLite::Statement& query = db.statement(listingSql(schema));
    StatementCursor cursor(query);
    std::vector<PhotosAssetRecord> records;
    // The cursor steps the same statement that `recordOf` reads, so each row must be copied into
    // its record before the next step.
    while (cursor.next()) {
        records.push_back(recordOf(query));
    }
    return records;
}

} // namespace corvel::PhotosAssetQuery
