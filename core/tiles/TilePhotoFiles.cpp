/*
 * Keeps one folder of numbered JPEG files per source id and replaces a folder as a whole. Saving
 * writes the new files to a staging folder beside the final one and renames it into place once
 * they are all written; listing reads the names back and sorts them by number. Only the root path
 * is held between calls, so the names on disk are the sole record, and the code that writes them
 * must agree with the code that parses them. Writing reports failures by exception, while listing
 * and removal swallow file-system errors.
 */
#include "tiles/TilePhotoFiles.h"

#include "platform/RandomUuid.h"

#include "platform/AppFolders.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace corvel {

namespace fs = std::filesystem;

namespace {

std::string decimal(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, end};
}

// A source folder's name is the id's canonical decimal text only: "+12" and "012" are foreign
// entries, not the folder of 12.
std::optional<std::int64_t> sourceIdOfName(std::string_view name)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // Writing the value back rejects forms the parser accepts: "-0" parses as 0, which is written
    // "0".
    if (ec != std::errc() || end != name.data() + name.size() || decimal(value) != name) {
        return std::nullopt;
    }
    return value;
}

// A thumbnail's place in the stack: the number before ".jpg", with an optional sign; anything
// else counts as 0.
std::int64_t stackNumberOfName(std::string_view name)
{
    // The name must have at least four characters, which `urls` checks first; with fewer the
    // subtraction would wrap round.
    std::string_view number = name.substr(0, name.size() - 4);
    // `from_chars` reads a minus but no plus, so the plus is stripped by hand; the inner check
    // keeps "+-5" from counting as -5.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && number.front() == '-') {
            return 0;
        }
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
        return 0;
    }
    return value;
}

// A missing or unreadable folder gives no names, and an error midway keeps those read so far. The
// order is the file system's own. Collecting the names first lets `prune` delete entries without
// disturbing the iteration.
std::vector<std::string> entryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

[[noreturn]] void throwErrno(const char* what, const fs::path& path)
{
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

void writeBytes(const fs::path& path, const TilePhotoFiles::Thumbnail& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throwErrno("cannot create a tile photo", path);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than asked, so the next one starts at `written`; one
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // `close` may change `errno`, so the cause is put by and restored for `throwErrno`. A
            // write of zero bytes sets no error and is reported as EIO.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            errno = error;
            throwErrno("cannot write a tile photo", path);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        throwErrno("cannot write a tile photo", path);
    }
}

void removeQuietly(const fs::path& path) noexcept
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

} // namespace

fs::path TilePhotoFiles::defaultRoot()
{
    return AppFolders::fromEnvironment().tilePhotosFolder();
}

fs::path TilePhotoFiles::setFolder(std::int64_t sourceId) const
{
    return m_root / decimal(sourceId);
}

std::vector<fs::path> TilePhotoFiles::urls(std::int64_t sourceId) const
{
    const fs::path folder = setFolder(sourceId);
    std::vector<std::pair<std::int64_t, std::string>> numbered;
    for (std::string& name : entryNames(folder)) {
        if (name.size() >= 4 && name.ends_with(".jpg")) {
            numbered.emplace_back(stackNumberOfName(name), std::move(name));
        }
    }
    // By number, 10.jpg comes after 2.jpg, which a sort by name would reverse; equal numbers keep
    // their listing order.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<fs::path> result;
    for (const auto& entry : numbered) {
        result.push_back(folder / entry.second);
    }
    return result;
}

std::vector<std::int64_t> TilePhotoFiles::savedSourceIds() const
{
    std::vector<std::int64_t> ids;
    for (const std::string& name : entryNames(m_root)) {
        if (const auto id = sourceIdOfName(name)) {
            ids.push_back(*id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool TilePhotoFiles::isEmpty() const
{
    return entryNames(m_root).empty();
}

void TilePhotoFiles::save(const std::vector<Thumbnail>& thumbnails, std::int64_t sourceId) const
{
    fs::create_directories(m_root);
    // Lying under the root, the staging folder can be renamed without crossing file systems. Its
    // name is no decimal id, so `savedSourceIds` passes over one left by an interrupted run and
    // `prune` removes it.
    const fs::path staging = m_root / (".incoming-" + decimal(sourceId) + "-" + randomUuid());
    fs::create_directories(staging);
    try {
        for (std::size_t i = 0; i < thumbnails.size(); ++i) {
            writeBytes(staging / (decimal(static_cast<std::int64_t>(i + 1)) + ".jpg"), thumbnails[i]);
        }
    } catch (...) {
        removeQuietly(staging);
        throw;
    }
    const fs::path target = setFolder(sourceId);
    // A rename cannot replace a folder that still holds files, so the old set goes first, but not
    // before every new file is written.
    removeQuietly(target);
    try {
        fs::rename(staging, target);
    } catch (...) {
        removeQuietly(staging);
        throw;
    }
}

void TilePhotoFiles::remove(std::int64_t sourceId) const
{
    removeQuietly(setFolder(sourceId));
}

void TilePhotoFiles::prune(const std::set<std::int64_t>& keep) const
{
    for (const std::string& name : entryNames(m_root)) {
        const auto id = sourceIdOfName(name);
        if (!id || !keep.contains(*id)) {
            removeQuietly(m_root / name);
        }
    }
}

void TilePhotoFiles::removeAll() const noexcept
{
    removeQuietly(m_root);
}

} // namespace corvel
