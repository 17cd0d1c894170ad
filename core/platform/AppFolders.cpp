/*
 * Resolves the four folders from environment variables and prepares folders on disk. Both
 * fromEnvironment overloads only compute paths and create nothing; ensureFolder or
 * ensurePrivateFolder must run before a folder is used. The private variant builds on the plain
 * one, and both report failure by throwing FolderError.
 */
#include "platform/AppFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

constexpr const char* productFolder = "Corvel";

// Unset, empty and relative values all come back absent, so callers need a single fallback.
std::optional<std::filesystem::path> absoluteVariable(const AppFolders::Environment& environment, const char* name)
{
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty() || value->front() != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(*value);
}

// With HOME=/home/u and XDG_CACHE_HOME unset or "cache", the result is /home/u/.cache; without a
// usable HOME it is /.cache.
std::filesystem::path base(const AppFolders::Environment& environment, const char* variable, const char* homeRelative)
{
    if (auto path = absoluteVariable(environment, variable)) {
        return *path;
    }
    const std::filesystem::path home = absoluteVariable(environment, "HOME").value_or("/");
    return home / homeRelative;
}

} // namespace

// The base class is initialised first, so the message copies path and reason before the members
// move from them.
FolderError::FolderError(Cause cause, std::filesystem::path path, std::string reason)
    : std::runtime_error("cannot use the folder " + path.string() + ": " + reason)
    , m_cause(cause)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
{ }

AppFolders AppFolders::fromEnvironment()
{
    return fromEnvironment([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
}

AppFolders AppFolders::fromEnvironment(const Environment& environment)
{
    AppFolders folders;
    folders.data = base(environment, "XDG_DATA_HOME", ".local/share") / productFolder;
    folders.cache = base(environment, "XDG_CACHE_HOME", ".cache") / productFolder;
    folders.config = base(environment, "XDG_CONFIG_HOME", ".config") / productFolder;
    const auto runtime = absoluteVariable(environment, "XDG_RUNTIME_DIR");
    // No home-relative default exists for the runtime directory, so temporary files then go under
    // the cache folder, as in /home/u/.cache/Corvel/tmp.
    folders.temporary = runtime ? *runtime / productFolder : folders.cache / "tmp";
    return folders;
}

void ensureFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw FolderError(FolderError::Cause::cannotCreate, folder, ec.message());
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        throw FolderError(FolderError::Cause::notAFolder, folder, "a file of that name is in the way");
    }
}

void ensurePrivateFolder(const std::filesystem::path& folder)
{
    ensureFolder(folder);
    // lstat reports on a link itself, whereas the directory check in ensureFolder follows it.
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0) {
        throw FolderError(FolderError::Cause::cannotCreate, folder, std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw FolderError(FolderError::Cause::notPrivate, folder, "the folder belongs to another user or is a link");
    }
    // Only the permission bits are compared, so a folder at 0755 is changed and one already at
    // 0700 is left alone.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        throw FolderError(FolderError::Cause::notPrivate, folder, std::strerror(errno));
    }
}

} // namespace corvel
