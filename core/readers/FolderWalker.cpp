/*
 * Walks a folder tree through directory descriptors and gathers the files that the caller's
 * classifier wants, with their size and modification time. The root is opened first, and a failure
 * there throws; below it, a failure only raises a count. Each folder is listed to its end before
 * its subfolders are opened relative to the still open parent. Entries are sorted by type into
 * subfolders to descend into, files to classify and links to check, and all levels add to one
 * shared result.
 */
#include "readers/FolderWalker.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "readers/FolderPathText.h"
#include "readers/FolderSourceError.h"

namespace corvel {

namespace {

// Folders that the desktop presents as single documents: photo libraries, application bundles and
// document packages. Their insides are another application's business.
constexpr std::string_view packageExtensions[] = {
    "app",
    "appex",
    "aplibrary",
    "band",
    "bundle",
    "fcpbundle",
    "framework",
    "imovielibrary",
    "key",
    "kext",
    "logicx",
    "lrdata",
    "lrlibrary",
    "migratedphotolibrary",
    "numbers",
    "pages",
    "photolibrary",
    "photoslibrary",
    "plugin",
    "rtfd",
    "tvlibrary",
    "xcodeproj",
};

struct DirCloser {
    // Also closes the descriptor given to `fdopendir`, so that descriptor must not be closed a
    // second time.
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// `realpath` with a null buffer allocates with `malloc`, so its text needs `free`, not `delete`.
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

double secondsOf(const struct timespec& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

std::string joined(const std::string& directory, std::string_view name)
{
    // Entries of the root stay bare ("a.jpg"), deeper ones become "trip/a.jpg". A leading slash
    // would make the path absolute, and `fullPath` would then drop the root folder.
    if (directory.empty()) {
        return std::string(name);
    }
    return directory + "/" + std::string(name);
}

FolderSourceError::Cause rootCause(const std::filesystem::path& folder, int error)
{
    struct stat info { };
    // `open` with O_DIRECTORY reports ENOTDIR both for a plain file and for a file in the middle
    // of the path. Finding a non-folder here settles the first case, so ENOTDIR below means the
    // path leads nowhere.
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return FolderSourceError::Cause::notAFolder;
    }
    if (error == ENOENT || error == ENOTDIR) {
        return FolderSourceError::Cause::missing;
    }
    return FolderSourceError::Cause::unreadable;
}

class Walk {
public:
    Walk(const std::filesystem::path& folder, const FolderWalker::Classifier& classify)
        : m_folder(folder)
        , m_classify(classify)
    { }

    // Good for one call per object, since the result is moved out at the end.
    FolderWalker::Result run()
    {
        const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // Saved at once, because the `stat` in `rootCause` or a `close` may overwrite `errno`.
            const int error = errno;
            throw FolderSourceError(rootCause(m_folder, error), m_folder.string(), error);
        }
        std::unique_ptr<char, FreeDeleter> real(::realpath(m_folder.c_str(), nullptr));
        if (!real) {
            const int error = errno;
            ::close(fd);
            throw FolderSourceError(FolderSourceError::Cause::unreadable, m_folder.string(), error);
        }
        m_realFolder = real.get();
        // `directory` hands `fd` to a DIR that closes it when the listing ends, so the result
        // needs a duplicate of its own, taken before that.
        m_result.folder = FileDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!m_result.folder.isOpen()) {
            const int error = errno;
            ::close(fd);
            throw FolderSourceError(FolderSourceError::Cause::unreadable, m_folder.string(), error);
        }
        directory(fd, std::string(), true);
        return std::move(m_result);
    }

private:
    // Reads one folder's entries, then descends into its subfolders; one descriptor per level.
    void directory(int fd, const std::string& relative, bool isRoot)
    {
        std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
        // `fdopendir` takes over the descriptor only on success; after a failure it is still ours
        // to close.
        if (!dir) {
            const int error = errno;
            ::close(fd);
            failFolder(isRoot, error);
            return;
        }
        std::vector<std::string> subfolders;
        for (;;) {
            // `readdir` returns null both at the end and on an error, and leaves `errno` alone at
            // the end, so only a cleared `errno` tells them apart.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (entry == nullptr) {
                if (errno != 0) {
                    // Below the root, a listing that breaks off counts once, and what was read
                    // before the error is kept, subfolders included.
                    failFolder(isRoot, errno);
                }
                break;
            }
            const std::string_view name = entry->d_name;
            // This also drops "." and "..", which would otherwise send the descent round in
            // circles or above the root.
            if (name.empty() || name.front() == '.') {
                continue;
            }
            visit(::dirfd(dir.get()), relative, entry->d_name, entry->d_type, subfolders);
        }
        for (const std::string& name : subfolders) {
            const int child
                = ::openat(::dirfd(dir.get()), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                ++m_result.passedOver;
                continue;
            }
            directory(child, joined(relative, name), false);
        }
    }

    void failFolder(bool isRoot, int error)
    {
        if (isRoot) {
            throw FolderSourceError(FolderSourceError::Cause::unreadable, m_folder.string(), error);
        }
        ++m_result.passedOver;
    }

    void visit(int parent, const std::string& relative, const char* entryName, unsigned char type,
        std::vector<std::string>& subfolders)
    {
        const std::string_view name = entryName;
        std::string path = joined(relative, name);
        struct stat info { };
        bool haveInfo = false;
        // Some file systems give no type in the listing. IFTODT turns the mode into the same
        // codes: 0040000 shifted right by 12 bits is 4, DT_DIR.
        if (type == DT_UNKNOWN) {
            if (::fstatat(parent, entryName, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                passOverIfMedia(path);
                return;
            }
            haveInfo = true;
            type = static_cast<unsigned char>(IFTODT(info.st_mode));
        }
        const bool validName = FolderPathText::isValidUtf8(name);
        switch (type) {
        case DT_DIR:
            if (!validName) {
                ++m_result.passedOver;
            } else if (!FolderWalker::isPackageName(name)) {
                subfolders.emplace_back(name);
            }
            return;
        case DT_REG:
            file(parent, std::move(path), entryName, validName, haveInfo ? &info : nullptr);
            return;
        case DT_LNK:
            link(path);
            return;
        default:
            return;
        }
    }

    void file(int parent, std::string path, const char* name, bool validName, const struct stat* known)
    {
        // Classified before the name check, so a badly encoded name counts only when the file
        // would have been wanted.
        const FolderWalker::FileKind kind = m_classify(std::filesystem::path(name));
        if (kind == FolderWalker::FileKind::other) {
            return;
        }
        if (!validName) {
            ++m_result.passedOver;
            return;
        }
        struct stat info { };
        if (known != nullptr) {
            info = *known;
        } else if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ++m_result.passedOver;
            return;
        }
        // The type from the listing may be out of date by the time of `fstatat`, so the mode
        // decides.
        if (!S_ISREG(info.st_mode)) {
            return;
        }
        FolderFile found;
        found.relativePath = std::move(path);
        found.size = static_cast<std::int64_t>(info.st_size);
        found.modified = secondsOf(info.st_mtim);
        m_result.entries.push_back({std::move(found), kind});
    }

    // A link is never followed. One whose target lies inside the folder loses nothing, since the
    // target is listed on its own; one that leads out of the folder or nowhere is counted, unless
    // it plainly names a file that would not be scanned anyway.
    void link(const std::string& path)
    {
        const std::filesystem::path full = fullPath(path);
        std::unique_ptr<char, FreeDeleter> target(::realpath(full.c_str(), nullptr));
        if (!target) {
            ++m_result.passedOver;
            return;
        }
        const std::string_view resolved = target.get();
        if (isInsideFolder(resolved)) {
            return;
        }
        struct stat info { };
        const bool isFolder = ::stat(target.get(), &info) == 0 && S_ISDIR(info.st_mode);
        // The link's own name is classified, not its target's; a folder outside counts whatever
        // the link is called.
        if (isFolder || m_classify(full.filename()) != FolderWalker::FileKind::other) {
            ++m_result.passedOver;
        }
    }

    void passOverIfMedia(const std::string& path)
    {
        if (m_classify(std::filesystem::path(path).filename()) != FolderWalker::FileKind::other) {
            ++m_result.passedOver;
        }
    }

    bool isInsideFolder(std::string_view resolved) const
    {
        if (resolved == m_realFolder) {
            return true;
        }
        // The slash after the prefix keeps "/photos2/a.jpg" out of "/photos". For the root "/" the
        // prefix becomes empty, so the slash at position 0 matches every absolute path.
        const std::string_view folder = m_realFolder == "/" ? std::string_view() : std::string_view(m_realFolder);
        return resolved.size() > folder.size() && resolved.substr(0, folder.size()) == folder
               && resolved[folder.size()] == '/';
    }

    std::filesystem::path fullPath(const std::string& relative) const { return m_folder / relative; }

    std::filesystem::path m_folder;
    std::string m_realFolder;
    // Held by reference, so the caller's classifier must outlive the walk.
    const FolderWalker::Classifier& m_classify;
    FolderWalker::Result m_result;
};

} // namespace

FolderWalker::Result FolderWalker::walk(
    const std::filesystem::path& folder, const Classifier& classify, const std::function<void()>& afterListing)
{
    Result result = Walk(folder, classify).run();
    // Calling an empty `std::function` would throw. By now the walk's own directory streams are
    // closed and only the result's descriptor is open.
    if (afterListing) {
        afterListing();
    }
    return result;
}

bool FolderWalker::isPackageName(std::string_view name)
{
    const auto dot = name.rfind('.');
    // Only the last extension counts: "Trip.2024.photoslibrary" is a package, while "app" and
    // ".app" are not. The extension is lowercased before the comparison, so table entries must be
    // in lower case.
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    const std::string extension = FolderPathText::lowercased(name.substr(dot + 1));
    for (std::string_view package : packageExtensions) {
        if (extension == package) {
            return true;
        }
    }
    return false;
}

} // namespace corvel
