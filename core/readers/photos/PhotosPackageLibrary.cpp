/*
 * Lists the assets of an Apple Photos package and hands out the headers and tile images of single
 * ones. `fetchAssets` copies the database, queries the copy and stores the outcome as the current
 * listing; `headers` and `tileImageData` look ids up there, reading a listing themselves if none
 * is stored yet. A listing is immutable and shared by pointer, so the mutex guards just that
 * pointer, and a caller keeps its snapshot while a newer one replaces it. Image files are reached
 * through `openInside`, with paths built from names checked beforehand.
 */
#include "readers/photos/PhotosPackageLibrary.h"
#include "readers/WorkFolder.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include <SQLiteCpp/Exception.h>

#include "platform/AppFolders.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQueue.h"
#include "readers/FileHeaderReader.h"
#include "readers/photos/PhotoLibraryError.h"

namespace corvel {

namespace fs = std::filesystem;

namespace {

const fs::path databaseFile = fs::path("database") / "Photos.sqlite";

// A name from the database may only name one entry of one folder.
bool isPlainName(const std::string& name)
{
    // A slash would add path components, ".." would climb out of the folder, and a NUL would cut
    // the name short once it reaches the system as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

} // namespace

PhotosPackageLibrary::Services PhotosPackageLibrary::standardServices()
{
    // Only the item is moved out of the header; whatever else was read with it is dropped.
    return {stableDatabaseCopy(), [](const ConfinedFile& file, const fs::path& name, const std::string& id) {
                auto header = FileHeaderReader::readOpened(file, name, id);
                return header ? std::optional<MediaItem>(std::move(header->item)) : std::nullopt;
            }};
}

PhotosPackageLibrary::PhotosPackageLibrary(std::optional<fs::path> package, fs::path workRoot, Services services)
    : m_package(std::move(package))
    , m_workRoot(std::move(workRoot))
    , m_services(std::move(services))
{ }

PhotoLibrary::Access PhotosPackageLibrary::access() const
{
    if (!m_package) {
        return Access::notDetermined;
    }
    const fs::path database = *m_package / databaseFile;
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no regular file instead of
    // throwing. A missing and an unreadable database both end as `denied`.
    if (!fs::is_regular_file(database, error) || ::access(database.c_str(), R_OK) != 0) {
        return Access::denied;
    }
    return Access::full;
}

PhotoLibrary::Access PhotosPackageLibrary::requestAccess()
{
    // There is no system prompt here: access follows from the package the user chose.
    return access();
}

std::vector<PhotoAsset> PhotosPackageLibrary::fetchAssets()
{
    if (access() != Access::full) {
        throw PhotoLibraryError(PhotoLibraryError::Cause::noAccess,
            m_package ? m_package->string() : std::string("no Photos library chosen"));
    }
    std::shared_ptr<const Listing> listing;
    try {
        listing = readListing();
    } catch (const PhotoLibraryError&) {
        // Passed on first, so that its own cause survives; the handler below would turn it into
        // `unreadable`.
        throw;
    } catch (const std::exception& error) {
        throw PhotoLibraryError(PhotoLibraryError::Cause::unreadable, error.what());
    }
    {
        // The slow copy and query are done by now, so the lock is held just for the swap. If
        // reading threw, the previous listing is still in place.
        std::lock_guard lock(m_mutex);
        m_listing = listing;
    }
    std::vector<PhotoAsset> assets;
    assets.reserve(listing->records.size());
    for (const PhotosAssetRecord& record : listing->records) {
        assets.push_back(record.asset);
    }
    return assets;
}

std::shared_ptr<const PhotosPackageLibrary::Listing> PhotosPackageLibrary::readListing() const
{
    const WorkFolder folder(m_workRoot, "photos-");
    const fs::path copy = m_services.copyDatabase(*m_package, databaseFile, folder.path(), "Photos.sqlite");
    auto listing = std::make_shared<Listing>();
    {
        // The block closes the copy before `folder` goes out of scope; the records outlive both.
        DatabaseQueue queue(copy.string(), DatabaseConfiguration{});
        listing->records = queue.read([](DatabaseConnection& db) { return PhotosAssetQuery::fetch(db); });
    }
    for (std::size_t i = 0; i < listing->records.size(); ++i) {
        // `emplace` keeps the first entry of a repeated id: if records 2 and 5 share one, `find`
        // returns record 2. Indices stay valid because the vector no longer changes.
        listing->byId.emplace(listing->records[i].asset.id, i);
    }
    return listing;
}

std::shared_ptr<const PhotosPackageLibrary::Listing> PhotosPackageLibrary::currentListing()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_listing) {
            return m_listing;
        }
    }
    if (access() != Access::full) {
        return nullptr;
    }
    std::shared_ptr<const Listing> listing;
    try {
        // Runs without the lock, so two threads may both read. A failure is not remembered, and
        // the next call tries again.
        listing = readListing();
    } catch (const std::exception&) {
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    // A listing stored by another thread meanwhile wins, and this one is discarded.
    if (!m_listing) {
        m_listing = listing;
    }
    return m_listing;
}

PhotoLibrary::HeaderResults PhotosPackageLibrary::headers(const std::vector<std::string>& ids)
{
    HeaderResults results;
    // An empty request must not cost a database copy.
    const std::shared_ptr<const Listing> listing = ids.empty() ? nullptr : currentListing();
    for (const std::string& id : ids) {
        const PhotosAssetRecord* record = listing ? listing->find(id) : nullptr;
        // Without a listing, or with an id it does not know, the id still gets an entry, marked as
        // failed.
        results.insert_or_assign(id, record ? headerOf(*record) : HeaderResult::failed());
    }
    return results;
}

PhotoLibrary::HeaderResult PhotosPackageLibrary::headerOf(const PhotosAssetRecord& record) const
{
    // An absent availability does not decide anything: the disk is asked below. A recorded value
    // other than 1, such as 0, ends here without touching the disk.
    if (record.isReferenced || (record.originalAvailability && *record.originalAvailability != 1)) {
        return HeaderResult::notLocal();
    }
    if (!isPlainName(record.directory) || !isPlainName(record.fileName)) {
        return HeaderResult::failed();
    }
    const fs::path relative = fs::path("originals") / record.directory / record.fileName;
    const ConfinedFile original = openInside(relative);
    if (original.problem() == ConfinedFile::Problem::missing) {
        // Only a file that is surely missing is in iCloud; one that cannot be looked at is a failure.
        return HeaderResult::notLocal();
    }
    if (!original.isOpen() || !m_services.readOriginal) {
        return HeaderResult::failed();
    }
    std::optional<MediaItem> item = m_services.readOriginal(original, record.fileName, record.asset.id);
    if (!item) {
        return HeaderResult::failed();
    }
    // The file was read under its name in the package; the item then carries the original file
    // name from the database.
    item->fileName = record.originalFileName;
    return HeaderResult::header(std::move(*item));
}

// The package's own folder is the boundary: a subfolder such as "originals" that is itself a link
// leading out is refused like any other link out.
ConfinedFile PhotosPackageLibrary::openInside(const fs::path& relative) const
{
    // Dereferencing `m_package` relies on the callers: they get here with a record from a listing,
    // and a listing is read only after `access` has found a package.
    const FileDescriptor package = ConfinedFile::openFolder(*m_package);
    return ConfinedFile::open(package.get(), relative);
}

// The requested side is ignored: the bytes come back as stored, at whatever size the preview has.
std::optional<std::vector<std::uint8_t>> PhotosPackageLibrary::tileImageData(const std::string& id, int)
{
    const std::shared_ptr<const Listing> listing = currentListing();
    const PhotosAssetRecord* found = listing ? listing->find(id) : nullptr;
    if (found == nullptr) {
        return std::nullopt;
    }
    const PhotosAssetRecord& record = *found;
    // The id is checked too because it becomes part of a file name below.
    if (record.asset.kind != MediaKind::photo || record.asset.flags.contains(PhotoAsset::Flag::screenshot)
        || !isPlainName(record.directory) || !isPlainName(id)) {
        return std::nullopt;
    }
    // For directory "A" and id "X" this tries "resources/derivatives/A/X_1_105_c.jpeg", then
    // "resources/derivatives/masters/A/X_4_5005_c.jpeg".
    const fs::path derivatives = fs::path("resources") / "derivatives";
    // The large preview first, then the small thumbnail; either may be missing.
    for (const fs::path& relative : {derivatives / record.directory / (id + "_1_105_c.jpeg"),
             derivatives / "masters" / record.directory / (id + "_4_5005_c.jpeg")}) {
        if (auto bytes = openInside(relative).readAll(tileDataLimit)) {
            return bytes;
        }
    }
    return std::nullopt;
}

} // namespace corvel
