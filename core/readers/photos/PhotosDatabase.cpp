/*
 * Fills camera details of stored photos from the Photos library's own database. `read` works on a
 * copy in a work folder: it checks the schema, collects details keyed by asset UUID, closes the
 * copy and then adds the library's schema version. `apply` matches those details to the items
 * still pending, merges them and writes them back in chunks through the store's unchanged check.
 * The two steps share nothing but the map of details, so the store may change in between.
 */
#include "readers/photos/PhotosDatabase.h"
#include "readers/WorkFolder.h"

#include <plist/plist.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQueue.h"
#include "platform/FileDescriptor.h"
#include "platform/StatementCursor.h"
#include "readers/ConfinedFile.h"
#include "readers/LightroomError.h"
#include "readers/ValueRanges.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/MediaStorePhotoItems.h"
#include "readers/photos/PhotosAssetQuery.h"
#include "readers/photos/PhotosDatabaseError.h"
#include "vocabulary/UnicodeText.h"

namespace corvel::PhotosDatabase {

namespace fs = std::filesystem;

namespace {

// ZFOCALLENGTHIN35MM came with macOS 12; older libraries are read without it.
constexpr std::array<const char*, 10> requiredColumns{"ZCAMERAMAKE", "ZCAMERAMODEL", "ZLENSMODEL", "ZFOCALLENGTH",
    "ZAPERTURE", "ZISO", "ZSHUTTERSPEED", "ZFLASHFIRED", "ZEXPOSUREBIAS", "ZASSET"};
constexpr const char* focal35Column = "ZFOCALLENGTHIN35MM";

// The table name and the optional parts from which `detailsSql` builds its query.
struct Schema {
    std::string assetTable; // ZASSET from macOS 11 on, ZGENERICASSET on 10.15
    bool hasFocal35 = false;
    bool hasCreationDate = false;
    std::string zoneOffset; // SQL for the asset's time-zone offset, or NULL
};

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Throws when the tables, the required columns or the asset's ZUUID are missing. The 35 mm focal
// length, the creation date and the zone offset are optional, and without them the item just lacks
// the value or the date's offset.
Schema detectSchema(DatabaseConnection& db)
{
    Schema schema;
    // ZASSET wins when both tables exist.
    schema.assetTable = db.tableExists("ZASSET") ? "ZASSET" : db.tableExists("ZGENERICASSET") ? "ZGENERICASSET" : "";
    if (schema.assetTable.empty() || !db.tableExists("ZEXTENDEDATTRIBUTES")) {
        throw PhotosDatabaseError(PhotosDatabaseError::Cause::unknownSchema, "ZASSET or ZEXTENDEDATTRIBUTES missing");
    }
    const std::vector<std::string> columns = db.columnNames("ZEXTENDEDATTRIBUTES");
    std::string missing;
    for (const char* name : requiredColumns) {
        if (!contains(columns, name)) {
            // The full list is gathered first, so the error names all absent columns at once, as
            // in "missing ZISO, ZAPERTURE".
            missing += (missing.empty() ? "missing " : ", ") + std::string(name);
        }
    }
    if (!missing.empty()) {
        throw PhotosDatabaseError(PhotosDatabaseError::Cause::unknownSchema, missing);
    }
    schema.hasFocal35 = contains(columns, focal35Column);
    const std::vector<std::string> assetColumns = db.columnNames(schema.assetTable);
    if (!contains(assetColumns, "ZUUID")) {
        throw PhotosDatabaseError(PhotosDatabaseError::Cause::unknownSchema, schema.assetTable + ".ZUUID missing");
    }
    schema.hasCreationDate = contains(assetColumns, "ZDATECREATED");
    schema.zoneOffset = PhotosAssetQuery::zoneOffsetSql(db);
    return schema;
}

// The table and column names come from the fixed lists above, never from the database.
std::string detailsSql(const Schema& schema)
{
    // The thirteen entries, 0 to 12, are read by number in `detailsOf`, and a missing optional
    // column is replaced by NULL to keep the later ones in place. The join drops attribute rows
    // without an asset. The last condition drops rows with neither a camera model, a lens nor a
    // positive focal length; a NULL focal length does not count as greater than 0.
    return "SELECT a.ZUUID, e.ZCAMERAMAKE, e.ZCAMERAMODEL, e.ZLENSMODEL, e.ZFOCALLENGTH, "
           + std::string(schema.hasFocal35 ? "e.ZFOCALLENGTHIN35MM" : "NULL")
           + ",\n"
             "       e.ZAPERTURE, e.ZISO, e.ZSHUTTERSPEED, e.ZFLASHFIRED, e.ZEXPOSUREBIAS, "
           + std::string(schema.hasCreationDate ? "a.ZDATECREATED" : "NULL") + ", " + schema.zoneOffset
           + "\n"
             "FROM ZEXTENDEDATTRIBUTES e JOIN "
           + schema.assetTable
           + " a ON a.Z_PK = e.ZASSET\n"
             "WHERE a.ZUUID IS NOT NULL\n"
             "  AND (e.ZCAMERAMODEL IS NOT NULL OR e.ZLENSMODEL IS NOT NULL OR e.ZFOCALLENGTH > 0)";
}

// Trims white space and line breaks at both ends; absent when nothing is left.
std::optional<std::string> trimmed(const std::string& text)
{
    std::string result = UnicodeText::trimmed(text);
    return result.empty() ? std::nullopt : std::optional<std::string>(std::move(result));
}

// Turns one row into an item that carries only camera details and the UUID as its source item id.
// Most numbers pass through `ValueRanges` before they are stored.
MediaItem detailsOf(SQLite::Statement& row)
{
    MediaItem item(row.getColumn(0).getString(), MediaKind::photo);
    item.makeRaw = PhotosAssetQuery::storedText(row.getColumn(1));
    item.modelRaw = PhotosAssetQuery::storedText(row.getColumn(2));
    // A lens name made of white space alone ends up absent, because `trimmed` returns nothing for
    // it.
    if (const auto lens = PhotosAssetQuery::storedText(row.getColumn(3))) {
        item.lens = trimmed(*lens);
    }
    item.focalLength = ValueRanges::focalLength(optionalReal(row.getColumn(4)));
    item.focalLength35 = ValueRanges::focalLength(optionalReal(row.getColumn(5)));
    item.aperture = ValueRanges::aperture(optionalReal(row.getColumn(6)));
    // SQLite reads NULL as the integer 0, so it is tested first to keep "not recorded" apart from
    // a number.
    if (!row.getColumn(7).isNull()) {
        item.iso = ValueRanges::iso(row.getColumn(7).getInt64());
    }
    item.exposureTime = ValueRanges::exposureTime(optionalReal(row.getColumn(8)));
    item.flashFired = optionalFlag(row.getColumn(9));
    // A bias of 0 is a real setting and is stored; only NULL leaves the attribute out.
    if (!row.getColumn(10).isNull()) {
        item.attributes.insert_or_assign("exposureBias", AttributeValue::real(row.getColumn(10).getDouble()));
    }
    // The capture time as the camera's clock read it, like a header read gives it, so that the
    // stored date of a photo filled here matches that of its neighbours read from their files.
    if (!row.getColumn(11).isNull()) {
        const double created = row.getColumn(11).getDouble() + PhotosAssetQuery::referenceDateOffset;
        const auto offset = PhotosAssetQuery::zoneOffset(optionalInteger(row.getColumn(12)));
        item.captureDate = ApplePhotosSource::captureDateText(created, offset);
    }
    return item;
}

// A version file is a few hundred bytes; anything near this size is not one.
constexpr std::size_t versionFileLimit = 1 << 20;

std::optional<std::vector<std::uint8_t>> readVersionFile(const fs::path& package)
{
    // The file is opened relative to this descriptor, which must stay open until the read is done.
    // A package folder that cannot be opened gives no version instead of an error.
    const FileDescriptor folder = ConfinedFile::openFolder(package);
    if (!folder.isOpen()) {
        return std::nullopt;
    }
    return ConfinedFile::open(folder.get(), fs::path("database") / "DataModelVersion.plist").readAll(versionFileLimit);
}

// Gives the version as text whichever of three types the file uses: the integer 17000 becomes
// "17000" and the real 1.5 becomes "1.5". Other node types, such as a dictionary or a boolean,
// give nothing.
std::optional<std::string> plainText(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        // libplist allocates this string and leaves freeing it to the caller. The result copies
        // the text before the pointer releases it.
        std::unique_ptr<char, decltype(&std::free)> owned(value, &std::free);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The largest 64-bit value has 20 digits, so this conversion cannot run out of room.
        char buffer[24];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, end);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // Fixed notation writes out every place: the largest double has 309 digits before the
        // point, and the smallest ones need more than 320 characters.
        char buffer[400];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return error == std::errc() ? std::optional<std::string>(std::string(buffer, end)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Ties the closing of the database to a scope, so the copy is closed on an exception as well. The
// destructor must not let an error out, since that would end the program while another exception
// is in flight.
class WorkConnection {
public:
    explicit WorkConnection(const fs::path& copy) : m_queue(copy.string(), DatabaseConfiguration{}) { }
    WorkConnection(const WorkConnection&) = delete;
    WorkConnection& operator=(const WorkConnection&) = delete;
    ~WorkConnection()
    {
        try {
            m_queue.close();
        } catch (...) {
            // A failed close of a private copy that is about to be removed changes nothing.
        }
    }

    DatabaseQueue& queue() { return m_queue; }

private:
    DatabaseQueue m_queue;
};

// Checks that the database exists, copies it, queries the copy and reads the version. Any failure
// before the version step throws, whereas a missing version leaves its field absent.
Result readCopy(const fs::path& package, const fs::path& workingDirectory, const DatabaseCopy& copyDatabase)
{
    const fs::path relative = fs::path("database") / "Photos.sqlite";
    std::error_code error;
    // `exists` returns false both for a missing file and for a failed check. `error` tells them
    // apart: set means unreadable, clear means that this is not a Photos library.
    if (!fs::exists(package / relative, error)) {
        if (error) {
            throw PhotosDatabaseError(PhotosDatabaseError::Cause::unreadable,
                "cannot read " + (package / relative).string() + ": " + error.message());
        }
        throw PhotosDatabaseError(PhotosDatabaseError::Cause::notAPhotosLibrary);
    }
    // Declared before the connection, so it outlives it and the copy's folder is still there while
    // the database is open.
    const WorkFolder folder(workingDirectory, "photos-");
    fs::path copy;
    // The copier reports in terms of a Lightroom catalog. Two of its causes have a counterpart
    // here and are translated; the others go on to the caller unchanged.
    try {
        copy = copyDatabase(package, relative, folder.path(), "Photos.sqlite");
    } catch (const LightroomError& error) {
        if (error.cause() == LightroomError::Cause::catalogChangedDuringCopy) {
            throw PhotosDatabaseError(PhotosDatabaseError::Cause::changedDuringCopy);
        }
        if (error.cause() == LightroomError::Cause::catalogNotAFile) {
            throw PhotosDatabaseError(PhotosDatabaseError::Cause::notAPhotosLibrary,
                "database/Photos.sqlite is not a regular file inside the package");
        }
        throw;
    }
    Result result;
    {
        // The inner scope closes the copy as soon as the details are in memory, before the version
        // file is read.
        WorkConnection connection(copy);
        result.details = connection.queue().read([](DatabaseConnection& db) { return queryDetails(db); });
    }
    // Read from the package itself, since only the database was copied.
    result.schemaVersion = schemaVersion(package);
    return result;
}

} // namespace

Result read(const fs::path& package, const fs::path& workingDirectory, const DatabaseCopy& copyDatabase)
{
    // The order of the handlers matters. A `PhotosDatabaseError` passes first so that its cause is
    // kept, and `SQLite::Exception` comes before `std::exception`, its base, which would otherwise
    // report database failures as unreadable.
    try {
        return readCopy(package, workingDirectory, copyDatabase);
    } catch (const PhotosDatabaseError&) {
        throw;
    } catch (const SQLite::Exception& error) {
        throw PhotosDatabaseError(PhotosDatabaseError::Cause::databaseFailed, error.what());
    } catch (const std::exception& error) {
        // File-system errors of the copy and the work folder, and whatever else stopped the read.
        throw PhotosDatabaseError(PhotosDatabaseError::Cause::unreadable, error.what());
    }
}

Result read(const fs::path& package, const fs::path& workingDirectory)
{
    return read(package, workingDirectory, stableDatabaseCopy());
}

std::int64_t apply(MediaStore& store, std::int64_t sourceId, const std::unordered_map<std::string, MediaItem>& details)
{
    // The adapter only has to live for this call; the work is done by the overload that takes a
    // `PhotoItemStore`.
    MediaStorePhotoItems items(store);
    return apply(items, sourceId, details, sharedCountryFill());
}

// Runs the detection only for its exceptions: returning normally means that `queryDetails` will
// find the names it needs.
void checkSchema(DatabaseConnection& db)
{
    detectSchema(db);
}

// The schema is detected anew on each call, so this works without a prior `checkSchema`. If two
// rows share a UUID the later one replaces the earlier, and the query sets no order between them.
std::unordered_map<std::string, MediaItem> queryDetails(DatabaseConnection& db)
{
    SQLite::Statement& query = db.statement(detailsSql(detectSchema(db)));
    StatementCursor cursor(query);
    std::unordered_map<std::string, MediaItem> details;
    while (cursor.next()) {
        MediaItem item = detailsOf(query);
        // The key is copied out first because the item, which holds the same string, is moved in
        // the next call.
        std::string uuid = item.sourceItemId;
        details.insert_or_assign(std::move(uuid), std::move(item));
    }
    return details;
}

std::optional<std::string> schemaVersion(const fs::path& package)
{
    const std::optional<std::vector<std::uint8_t>> bytes = readVersionFile(package);
    // An absent or empty file ends here, before the parser is given a buffer.
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes->data()), static_cast<std::uint32_t>(bytes->size()), &root);
    // Owns the whole tree. The version node below belongs to it and is not freed separately;
    // `plainText` copies its value before the tree goes.
    std::unique_ptr<void, decltype(&plist_free)> owned(root, &plist_free);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t version = plist_dict_get_item(root, "LibrarySchemaVersion");
    return version == nullptr ? std::nullopt : plainText(version);
}

// Replaces only pending items for which the library has details; the others are not written. The
// result can be lower than the number of merged items, because the store skips those that changed
// after they were read.
std::int64_t apply(PhotoItemStore& store, std::int64_t sourceId,
    const std::unordered_map<std::string, MediaItem>& details, const CountryFill& fillCountry)
{
    std::vector<ItemUpdate> updates;
    for (const MediaItem& stored : store.readItems(sourceId)) {
        if (!ApplePhotosHeader::isPending(stored)) {
            continue;
        }
        // The details are keyed by the bare UUID, while a stored id may carry a suffix:
        // "ABC/L0/001" is looked up as "ABC". Without a slash `find` returns `npos` and the whole
        // id is used.
        const std::string uuid = stored.sourceItemId.substr(0, stored.sourceItemId.find('/'));
        const auto found = details.find(uuid);
        if (found != details.end()) {
            // The item as read is kept beside the merged copy, since the store compares it with
            // its current row before replacing it.
            updates.push_back({stored,
                ApplePhotosHeader::merge(found->second, stored, ApplePhotosHeader::State::library, fillCountry)});
        }
    }
    std::int64_t filled = 0;
    // Each chunk is a write transaction of its own, so other writers get a turn in between, and a
    // failure leaves the earlier chunks written. With a chunk size of 2, five updates would go out
    // as 0 to 1, 2 to 3 and 4 alone; `min` cuts the last one short.
    for (std::size_t start = 0; start < updates.size(); start += writeChunkSize) {
        const std::size_t end = std::min(start + writeChunkSize, updates.size());
        const std::vector<ItemUpdate> chunk(
            updates.begin() + static_cast<std::ptrdiff_t>(start), updates.begin() + static_cast<std::ptrdiff_t>(end));
        filled += store.replaceUnchanged(sourceId, chunk);
    }
    return filled;
}

} // namespace corvel::PhotosDatabase
