#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QString>

#include "readers/LibraryPick.h"

namespace corvel {

/// A short message about something that went wrong with a source or a pick: what happened, what
/// to do, and that nothing was changed. A newer notice replaces an older one with the same id.
struct Notice {
    struct ScanAgain {
        std::string sourceId;
        /// The Photos package to read, when it is not the one in use: it is handed over again.
        std::optional<std::filesystem::path> package = std::nullopt;
        friend bool operator==(const ScanAgain&, const ScanAgain&) = default;
    };
    struct Resume {
        std::string sourceId;
        friend bool operator==(const Resume&, const Resume&) = default;
    };
    struct ChooseLightroom {
        friend bool operator==(const ChooseLightroom&, const ChooseLightroom&) = default;
    };
    struct ChoosePhotosLibrary {
        friend bool operator==(const ChoosePhotosLibrary&, const ChoosePhotosLibrary&) = default;
    };
    using Action = std::variant<ScanAgain, Resume, ChooseLightroom, ChoosePhotosLibrary>;

    QString id;
    QString title;
    QString message;
    std::optional<Action> action;

    friend bool operator==(const Notice&, const Notice&) = default;

    /// A picked item that is not the library it should be.
    static Notice wrongPick(const LibraryPick::Problem& problem);
    /// A dropped, opened or picked item that is neither a library nor a folder.
    static Notice notALibraryOrFolder();
    /// A scan that a quit stopped before it ended.
    static Notice interrupted(const QString& sourceName, const std::string& sourceId);
    /// A source whose reading failed.
    static Notice readFailed(const QString& sourceName, const std::string& sourceId, bool isFolder);
    /// A Photos package handed over whose reading failed; the library in use stays.
    static Notice packageReadFailed(const std::filesystem::path& package);
    /// Lightroom changed the library while it was being copied.
    static Notice lightroomBusy(const std::string& sourceId);
    /// A catalogue format this version does not read.
    static Notice lightroomFormat(const std::string& version);
    /// The chosen Photos library cannot be read, or none is chosen.
    static Notice photosNoAccess();
    /// The Photos-database pass ended with `message`.
    static Notice photosDatabase(const QString& message);

    /// The source whose scan the action starts, if any.
    std::optional<std::string> actionSourceId() const;
    /// The package the action reads when it is not the one in use.
    std::optional<std::filesystem::path> actionPackage() const;
};

/// The list of notices, newest first.
namespace NoticeList {

/// Removes the notices with the same id, then puts `notice` in front.
void post(std::vector<Notice>& notices, Notice notice);
/// Removes every notice with that id; false when there was none.
bool dismiss(std::vector<Notice>& notices, const QString& id);
/// Removes the notices that belong to a scan of the source: those whose action scans it, and for
/// the Lightroom source also the "lightroom-format" notice. A scan of `candidate`, a package that
/// is not the one in use, removes only the notices whose action reads that package. False when
/// nothing went.
bool clearFor(std::vector<Notice>& notices, const std::string& sourceId,
    const std::optional<std::filesystem::path>& candidate = std::nullopt);

} // namespace NoticeList

} // namespace corvel
