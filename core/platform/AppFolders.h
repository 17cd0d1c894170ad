#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvel {

/// A folder Corvel needs that could not be made ready.
class FolderError : public std::runtime_error {
public:
    enum class Cause { cannotCreate, notAFolder, notPrivate };

    FolderError(Cause cause, std::filesystem::path path, std::string reason);

    Cause cause() const noexcept { return m_cause; }
    const std::filesystem::path& path() const noexcept { return m_path; }
    const std::string& reason() const noexcept { return m_reason; }

private:
    Cause m_cause;
    std::filesystem::path m_path;
    std::string m_reason;
};

/// Where Corvel keeps its files, after the XDG base-directory rules.
struct AppFolders {
    std::filesystem::path data; // library.sqlite and its lock
    std::filesystem::path cache; // tile photos, work copies
    std::filesystem::path config; // defaults.json
    std::filesystem::path temporary; // private (0700): share images, work folders

    using Environment = std::function<std::optional<std::string>(const char* name)>;

    /// The folders named by the process environment.
    static AppFolders fromEnvironment();
    /// The folders named by `environment`; relative XDG values are ignored, as the rules require.
    static AppFolders fromEnvironment(const Environment& environment);

    std::filesystem::path storeFile() const { return data / "library.sqlite"; }
    std::filesystem::path storeLockFile() const { return data / "library.sqlite.lock"; }
    std::filesystem::path defaultsFile() const { return config / "defaults.json"; }
    std::filesystem::path tilePhotosFolder() const { return cache / "Tile Photos"; }
    std::filesystem::path workFolder() const { return cache / "work"; }
    /// Holds the latest share image only; removed at launch and at quit.
    std::filesystem::path shareImageFolder() const { return temporary / "Share image"; }
};

/// Creates `folder` and its parents when missing; throws `FolderError` with the path and reason.
void ensureFolder(const std::filesystem::path& folder);

/// Like `ensureFolder`, and makes sure only this user can enter the folder (mode 0700, owned by
/// this user); throws `FolderError` when it cannot be made so.
void ensurePrivateFolder(const std::filesystem::path& folder);

} // namespace corvel
