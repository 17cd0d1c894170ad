/*
 * Reads a catalogue by way of a private copy. The package is searched for account folders, the
 * heaviest catalogue is picked, and its database files are copied until their stamps hold still
 * around a copy. The copy is then opened read-only, its schema version is checked, the documents
 * are counted, and the live ones are decoded and handed to the callback row by row. A summary
 * travels through these steps and collects the counts and failures. The work folder must outlive
 * the database queue that reads from it.
 */
#include "readers/LightroomLibrary.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQueue.h"
#include "platform/FileDescriptor.h"
#include "platform/StatementCursor.h"
#include "readers/ConfinedFile.h"
#include "readers/MessagePackDecoder.h"
#include "readers/WorkFolder.h"
#include "store/ScanPhases.h"

namespace corvel::LightroomLibrary {

namespace {

namespace fs = std::filesystem;
using Cause = LightroomError::Cause;

// The empty suffix stands for the database file itself. Stamping and copying both walk this list.
constexpr const char* companionSuffixes[] = {"", "-wal", "-shm"};

// A hexadecimal digit, or its full-width form, as one UTF-8 sequence at `at`; returns its length or 0.
std::size_t hexDigitLength(std::string_view name, std::size_t at)
{
    // Reads ahead of `at` without a check of its own, so it may be called only after the
    // three-byte bound below has passed. `at` itself must lie inside the name.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[at + i]); };
    const char c = name[at];
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
        return 1;
    }
    if (at + 3 > name.size() || byte(0) != 0xEF) {
        return 0;
    }
    // Full-width digits are EF BC 90 to 99 and capitals EF BC A1 to A6; small letters have a
    // different second byte, EF BD 81 to 86.
    const bool fullWidthDigitOrUpper
        = byte(1) == 0xBC && ((byte(2) >= 0x90 && byte(2) <= 0x99) || (byte(2) >= 0xA1 && byte(2) <= 0xA6));
    const bool fullWidthLower = byte(1) == 0xBD && byte(2) >= 0x81 && byte(2) <= 0x86;
    return fullWidthDigitOrUpper || fullWidthLower ? 3 : 0;
}

// Counts characters, not bytes: 32 full-width digits take 96 bytes and still pass. One foreign
// character rejects the name, and an empty name fails on the count.
bool isAccountFolderName(std::string_view name)
{
    std::size_t at = 0;
    int digits = 0;
    while (at < name.size()) {
        const std::size_t length = hexDigitLength(name, at);
        if (length == 0) {
            return false;
        }
        at += length;
        ++digits;
    }
    return digits == 32;
}

// A file that cannot be measured weighs nothing instead of failing the search; a catalogue without
// a "-wal" file is the usual case.
std::uintmax_t sizeOrZero(const fs::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Both sides are resolved first, so a link that leads out of the package is seen where it really
// points. A path that cannot be resolved counts as outside.
bool liesInside(const fs::path& path, const fs::path& root)
{
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) {
        return false;
    }
    const fs::path resolvedRoot = fs::canonical(root, ec);
    if (ec) {
        return false;
    }
    // Compares whole path components, so "/a/lib2" is not inside "/a/lib", as a text prefix test
    // would claim. The root itself does not count as inside either.
    const auto [rootEnd, pathAt]
        = std::mismatch(resolvedRoot.begin(), resolvedRoot.end(), resolved.begin(), resolved.end());
    return rootEnd == resolvedRoot.end() && pathAt != resolved.end();
}

struct Candidate {
    fs::path folder;
    std::string name;
    std::uintmax_t weight = 0;
};

std::vector<Candidate> accountFolderCandidates(const fs::path& library)
{
    std::vector<Candidate> candidates;
    std::error_code ec;
    // An error while listing ends the loop without a throw, and candidates found up to then are
    // kept.
    for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with('.') || !isAccountFolderName(name)) {
            continue;
        }
        const fs::path catalog = it->path() / catalogFileName;
        std::error_code exists;
        if (!fs::exists(catalog, exists) || !liesInside(catalog, library)) {
            continue;
        }
        // The write-ahead log can hold data not yet merged into the main file, so it counts as
        // well: 30 MB plus a 15 MB log outweighs a 40 MB catalogue with no log.
        const std::uintmax_t weight = sizeOrZero(catalog) + sizeOrZero(catalog.string() + "-wal");
        candidates.push_back({it->path(), std::move(name), weight});
    }
    return candidates;
}

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Uses `lstat`, so a link is stamped as itself and not as its target. A file that cannot be
// examined has no stamp, which makes its appearing or vanishing count as a change.
std::optional<FileStamp> stampOf(const fs::path& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp{info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// The stamps keep the order of the suffixes, so two results can be compared position by position.
std::vector<std::optional<FileStamp>> stampsOf(const fs::path& source)
{
    std::vector<std::optional<FileStamp>> stamps;
    for (const char* suffix : companionSuffixes) {
        stamps.push_back(stampOf(source.string() + suffix));
    }
    return stamps;
}

// A stand-in copy by path: false when the file vanished between the look and the copy.
bool copyThrough(const CopyFile& copyFile, const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // A companion that was never there is no failure, so this reports success without copying.
    if (!fs::exists(from, ec)) {
        return true;
    }
    try {
        copyFile(from, to);
    } catch (const fs::filesystem_error& error) {
        // The source must be gone as well: the same error code can come from a missing destination
        // folder, which a new attempt would not explain and which is therefore thrown on.
        if (error.code() == std::errc::no_such_file_or_directory && !fs::exists(from, ec)) {
            return false;
        }
        throw;
    }
    return true;
}

// Removal ignores errors, so `mkdir` is what proves the folder is new: leftovers make it fail and
// throw. It also sets the private mode at creation, leaving no moment with wider access.
void makeFreshFolder(const fs::path& folder)
{
    removeWorkFolder(folder);
    if (folder.has_parent_path()) {
        fs::create_directories(folder.parent_path());
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw fs::filesystem_error(
            "cannot create the work folder", folder, std::error_code(errno, std::generic_category()));
    }
}

// One `write` may take only part of the bytes, so the loop moves on by what was accepted. An
// interrupted call is repeated.
void writeAll(int descriptor, const std::uint8_t* bytes, std::size_t count, const fs::path& to)
{
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            throw fs::filesystem_error("cannot write the copy", to, std::error_code(errno, std::generic_category()));
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Copies through the descriptor opened below the package, so that the bytes copied are those of
// the file that was checked. A file that is missing now is left out, which the stamps taken after
// the copy notice as a change.
void copyConfined(int root, const fs::path& relative, const fs::path& to)
{
    const ConfinedFile source = ConfinedFile::open(root, relative);
    if (source.problem() == ConfinedFile::Problem::missing) {
        return;
    }
    if (source.problem() == ConfinedFile::Problem::cannotOpen) {
        throw fs::filesystem_error(
            "cannot open the catalogue", relative, std::error_code(source.error(), std::generic_category()));
    }
    // Missing files and plain open errors are dealt with above, so what remains is a file that was
    // refused for what it is or where it lies.
    if (!source.isOpen()) {
        throw LightroomError(Cause::catalogNotAFile);
    }
    // `O_EXCL` insists on a new file, which holds because each attempt starts with an empty
    // folder. The mode lets the owner write for now; the caller narrows it afterwards.
    const FileDescriptor copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy.isOpen()) {
        throw fs::filesystem_error("cannot create the copy", to, std::error_code(errno, std::generic_category()));
    }
    // Copies in pieces of up to 1 MiB. The offset grows by the bytes really read, so a short read
    // leaves no gap, and a read of 0 marks the end.
    std::vector<std::uint8_t> buffer(1 << 20);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(source.descriptor(), buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw fs::filesystem_error(
                "cannot read the catalogue", relative, std::error_code(errno, std::generic_category()));
        }
        if (got == 0) {
            return;
        }
        writeAll(copy.get(), buffer.data(), static_cast<std::size_t>(got), to);
        offset += got;
    }
}

// Copies the files that exist; false when one vanished between the look and a stand-in copy,
// which is a change like any other.
bool copyCompanions(
    int root, const fs::path& source, const fs::path& relative, const fs::path& copy, const CopyFile& copyFile)
{
    for (const char* suffix : companionSuffixes) {
        const fs::path from = source.string() + suffix;
        const fs::path to = copy.string() + suffix;
        if (!copyFile) {
            copyConfined(root, relative.string() + suffix, to);
        } else if (!copyThrough(copyFile, from, to)) {
            return false;
        }
        std::error_code ec;
        // Neither way of copying creates a file for a missing source, so there may be nothing to
        // set permissions on.
        if (!fs::exists(to, ec)) {
            continue;
        }
        const bool sharedMemory = std::string_view(suffix) == "-shm";
        fs::permissions(to, sharedMemory ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::owner_read);
    }
    return true;
}

void throwMalformed(const char* what)
{
    throw SQLite::Exception(what);
}

// A missing table and an absent version end the same way: the database is not taken for a
// catalogue.
std::string checkSchema(DatabaseConnection& db)
{
    if (!db.tableExists("schemaVersion")) {
        throw LightroomError(Cause::notACatalog);
    }
    std::optional<std::string> version = db.fetchText("SELECT currentVersion FROM schemaVersion LIMIT 1");
    if (!version) {
        throw LightroomError(Cause::notACatalog);
    }
    return std::move(*version);
}

// Returns the live count and fills the three skip counts.
std::int64_t countDocuments(DatabaseConnection& db, LightroomReadSummary& summary)
{
    // Each condition yields 1 or 0, so a sum counts the matching rows. The NULL tests are needed
    // because `NOT IN` and `!=` give NULL for a NULL value, and `SUM` passes over NULL.
    SQLite::Statement& stmt
        = db.statement("SELECT\n"
                       "  SUM(type = 'asset' AND subtype IN ('image', 'video') AND deleted != 0),\n"
                       "  SUM(type = 'asset' AND (subtype IS NULL OR subtype NOT IN ('image', 'video'))),\n"
                       "  SUM(type IS NULL OR type != 'asset'),\n"
                       "  SUM(type = 'asset' AND subtype IN ('image', 'video') AND deleted = 0)\n"
                       "FROM docs");
    StatementCursor cursor(stmt);
    std::int64_t counts[4] = {0, 0, 0, 0};
    // With no rows in `docs` the query still returns one row, whose sums are all NULL.
    if (cursor.next()) {
        for (int i = 0; i < 4; ++i) {
            counts[i] = stmt.getColumn(i).getInt64(); // NULL reads as 0
        }
    }
    summary.deletedAssetsSkipped = counts[0];
    summary.otherAssetsSkipped = counts[1];
    summary.nonAssetDocsSkipped = counts[2];
    return counts[3];
}

// Rows without an id and rows that fail to decode are part of the total announced earlier, and a
// document with no matching `revs` row drops out of the join. The callback may therefore run fewer
// times than that total.
void decodeDocuments(DatabaseConnection& db, LightroomReadSummary& summary, const DocumentCallback& document)
{
    SQLite::Statement& stmt
        = db.statement("SELECT d.localDocId, d.fullDocId, d.subtype, r.content\n"
                       "FROM docs d JOIN revs r ON r.sequence = d.winningRevSequence\n"
                       "WHERE d.type = 'asset' AND d.subtype IN ('image', 'video') AND d.deleted = 0");
    StatementCursor cursor(stmt);
    while (cursor.next()) {
        // A damaged row says nothing about the documents around it.
        if (stmt.getColumn(0).isNull() || stmt.getColumn(1).isNull()) {
            ++summary.documentsWithoutIdSkipped;
            continue;
        }
        std::string fullDocId = stmt.getColumn(1).getString();
        const auto subtype = lightroomAssetSubtype(stmt.getColumn(2).getString());
        // Unlike a missing id or bad content, this ends the whole read.
        if (!subtype) {
            throwMalformed("a live document of the catalogue has no usable subtype");
        }
        SQLite::Column content = stmt.getColumn(3);
        // The bytes belong to the statement and last only until it steps on, so decoding has to
        // finish within this pass of the loop. An empty or NULL blob gives a null pointer, which
        // is decoded as zero bytes.
        const auto* bytes = static_cast<const std::uint8_t*>(content.getBlob());
        const auto count = static_cast<std::size_t>(content.getBytes());
        MessagePackValue value;
        try {
            value = ScanPhases::measure(
                "decode MessagePack", [&] { return MessagePackDecoder::decode(bytes, bytes ? count : 0); });
        } catch (const MessagePackError& error) {
            // Only decoding errors are recorded and skipped; other exceptions leave the loop.
            // Moving the id is fine here because `continue` keeps the later move from running.
            summary.decodeFailures.push_back({std::move(fullDocId), error});
            continue;
        }
        // Counted after decoding succeeded, so failures appear in `decodeFailures` and not among
        // the images or videos.
        ++(*subtype == LightroomAssetSubtype::video ? summary.videos : summary.images);
        document(LightroomDocument{stmt.getColumn(0).getInt64(), std::move(fullDocId), *subtype, std::move(value)});
    }
}

LightroomReadSummary readCatalog(
    DatabaseConnection& db, const Location& location, const TotalCallback& total, const DocumentCallback& document)
{
    LightroomReadSummary summary;
    summary.schemaVersion = ScanPhases::measure("check schema", [&] { return checkSchema(db); });
    // Comes before the queries on `docs` and `revs`, whose layout is relied on only for a known
    // version. The match is on exact text, so "1.20" would be refused.
    if (!supportedSchemaVersions().contains(summary.schemaVersion)) {
        throw LightroomError(Cause::unsupportedSchemaVersion, summary.schemaVersion);
    }
    summary.accountFolder = location.accountFolder;
    summary.otherAccountFolders = location.otherAccountFolders;
    const std::int64_t live = ScanPhases::measure("count documents", [&] { return countDocuments(db, summary); });
    total(live);
    decodeDocuments(db, summary, document);
    return summary;
}

} // namespace

const std::set<std::string>& supportedSchemaVersions()
{
    static const std::set<std::string> versions{"1.2"};
    return versions;
}

Location locate(const fs::path& library)
{
    std::vector<Candidate> candidates = accountFolderCandidates(library);
    if (candidates.empty()) {
        throw LightroomError(Cause::noAccountFolder);
    }
    // Heaviest first, with the name as tie-breaker, so the choice does not depend on the order in
    // which the folder is listed.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.name < b.name;
    });
    Location location{candidates.front().folder, {}};
    // The first entry is settled and stays out of this second sort, which puts the others in name
    // order. The check for an empty list above makes `begin() + 1` valid.
    std::sort(candidates.begin() + 1, candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
    for (auto it = candidates.begin() + 1; it != candidates.end(); ++it) {
        location.otherAccountFolders.push_back(it->folder);
    }
    return location;
}

fs::path copyStable(const fs::path& root, const fs::path& relative, const fs::path& workFolder, const std::string& name,
    int attempts, const CopyFile& copyFile)
{
    // Opened once and kept for all attempts, so each copy starts from the same folder even if the
    // path is renamed meanwhile.
    const FileDescriptor rootFolder = ConfinedFile::openFolder(root);
    if (!rootFolder.isOpen()) {
        throw fs::filesystem_error("cannot open the library", root, std::error_code(errno, std::generic_category()));
    }
    const fs::path source = root / relative;
    const fs::path copy = workFolder / name;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        makeFreshFolder(workFolder);
        const auto before = stampsOf(source);
        const bool copied = copyCompanions(rootFolder.get(), source, relative, copy, copyFile);
        // If none of the files exists, both sets of stamps are equally empty and the attempt
        // succeeds with nothing copied. With `attempts` at 0 the loop is skipped and the change
        // error is thrown.
        if (copied && stampsOf(source) == before) {
            return copy;
        }
    }
    throw LightroomError(Cause::catalogChangedDuringCopy);
}

void removeWorkFolder(const fs::path& folder) noexcept
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

LightroomReadSummary read(const fs::path& library, const fs::path& workingDirectory, const TotalCallback& total,
    const DocumentCallback& document)
{
    const Location location = ScanPhases::measure("find catalog", [&] { return locate(library); });
    // Declared before the queue, so it is destroyed after it, and the folder goes only once the
    // database is done with it.
    const WorkFolder folder(workingDirectory, workFolderPrefix);
    const fs::path copy = ScanPhases::measure("copy catalog", [&] {
        // The account folder is a direct child of the library, so its last component is enough to
        // form the relative path.
        return copyStable(
            library, location.accountFolder.filename() / catalogFileName, folder.path(), catalogFileName, copyAttempts);
    });
    // A catalogue that vanished after locating leaves nothing to open; opening would create an empty
    // database, which reads as no catalogue all the same.
    std::error_code ec;
    if (!fs::exists(copy, ec)) {
        throw LightroomError(Cause::notACatalog);
    }
    DatabaseConfiguration configuration;
    configuration.readOnly = true;
    // Asks SQLite to read through a memory map of up to 4 GiB.
    configuration.prepareConnection = [](DatabaseConnection& db) { db.execute("PRAGMA mmap_size = 4294967296"); };
    DatabaseQueue queue(copy.string(), configuration);
    LightroomReadSummary summary
        = queue.read([&](DatabaseConnection& db) { return readCatalog(db, location, total, document); });
    queue.close();
    return summary;
}

} // namespace corvel::LightroomLibrary
