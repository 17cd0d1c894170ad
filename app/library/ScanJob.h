#pragma once

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/SourceState.h"
#include "library/StoreSnapshot.h"
#include "readers/photos/PhotoLibrary.h"
#include "readers/photos/PhotosDatabase.h"
#include "store/MediaStore.h"
#include "store/ScanPhases.h"

namespace corvel {

/// What a scan needs to know of its source.
struct ScanInput {
    std::string id;
    SourceKind kind = SourceKind::folder;
    std::optional<std::filesystem::path> url;
    /// Where foreign databases are copied while they are read.
    std::filesystem::path workFolder;
};

/// Imports one source into the store with the given progress report and returns the text that
/// ends the scan's log line (empty, or a folder's summary).
using ImportFunction = std::function<std::string(MediaStore&, const ScanInput&, const MediaStore::ProgressCallback&)>;

/// The photo library over the chosen Photos library package (absent before one was chosen), with
/// `workFolder` for the private copies of its database.
using PhotoLibraryFactory = std::function<std::shared_ptr<PhotoLibrary>(
    const std::optional<std::filesystem::path>& package, const std::filesystem::path& workFolder)>;

/// Reads the camera details of the Photos library `package`, copying its database below `workFolder`.
using PhotosDatabaseReader = std::function<PhotosDatabase::Result(
    const std::filesystem::path& package, const std::filesystem::path& workFolder)>;

/// The importer of each kind of source the coordinator scans itself, and the photo library it reads
/// Apple Photos through.
struct SourceImporters {
    ImportFunction lightroom;
    ImportFunction folder;
    ImportFunction sample;
    PhotoLibraryFactory photoLibrary;
    PhotosDatabaseReader photosDatabase;

    /// The real readers.
    static SourceImporters standard();
    const ImportFunction& forKind(SourceKind kind) const;
};

/// Thrown by the progress report of a cancelled scan; it ends the import, which rolls back.
struct ScanCancelled : std::exception {
    const char* what() const noexcept override { return "scan cancelled"; }
};

/// How one scan ended, with the store as it is afterwards.
struct ScanOutcome {
    enum class End { succeeded, cancelled, failed };

    End end = End::succeeded;
    std::string summaryText;
    /// The reader's or the store's error, when failed.
    std::exception_ptr error;
    /// Whether a progress report counted at least one stored item.
    bool storedItems = false;
    /// Rows of other Lightroom libraries removed after a Lightroom scan committed.
    std::vector<std::int64_t> replacedSources;
    StoreSnapshot snapshot;
    /// How long reading the snapshot took.
    std::chrono::nanoseconds snapshotTime{};
};

/// One scan, run on a worker thread: imports, and after a committed Lightroom scan removes the
/// rows of any other Lightroom library, then reads the store's rows and counts.
class ScanJob {
public:
    using Report = std::function<void(const ImportProgress&)>;

    ScanJob(std::shared_ptr<MediaStore> store, ScanInput input, ImportFunction import,
        std::shared_ptr<std::atomic<bool>> cancelled);

    /// Runs the scan; `report` receives every progress report that passed the cancellation check.
    /// Times its phases into `recorder` when one is given.
    ScanOutcome run(const Report& report, ScanPhases::Recorder* recorder);

private:
    std::vector<std::int64_t> removeOtherLightroomLibraries();

    std::shared_ptr<MediaStore> m_store;
    ScanInput m_input;
    ImportFunction m_import;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

} // namespace corvel
