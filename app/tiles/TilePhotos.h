#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "store/SourceKind.h"
#include "tiles/TilePhotoFiles.h"
#include "tiles/TilePhotoPicker.h"

class QThreadPool;

namespace corvel {

class MediaStore;
class StoredChoices;
class PhotoLibrary;

/// The photo stacks of the source tiles: loads the stacks saved by the previous run, picks fresh
/// photos for a source in the background when asked, saves them and replaces the stack, and mixes
/// the all-sources stack. Lives on the GUI thread; only `chooseAndRead` runs elsewhere.
class TilePhotos : public QObject {
    Q_OBJECT

public:
    /// What a pick needs of one source.
    struct Source {
        SourceKind kind = SourceKind::folder;
        /// The source's store record id; a source without a record has no tile photos.
        std::optional<std::int64_t> recordId;
        /// The library package or folder; absent until one was chosen.
        std::optional<std::filesystem::path> location;
    };

    /// One source's tile photos; `id` is new whenever a stack is made.
    struct Stack {
        QUuid id;
        QList<QImage> images;
    };

    /// What one pick's work decided.
    struct Outcome {
        enum class Kind {
            saved, // two or three new thumbnails, in stack order
            none, // too few usable photos: drop the stack and its files
            keep, // nothing decided this time: leave everything as it is
        };
        Kind kind = Kind::keep;
        std::vector<QByteArray> thumbnails;
    };

    /// What the work of a pick reads besides the source itself.
    struct Services {
        std::shared_ptr<const MediaStore> store;
        /// The photo library for Apple Photos picks; absent: no access.
        std::shared_ptr<PhotoLibrary> photos;
        /// Where private copies of a Lightroom library's databases are made.
        std::filesystem::path workingDirectory;
    };

    static constexpr int thumbnailSize = 480;
    static constexpr int entriesPerSlot = 5;

    /// Reads the switch and, when on, the saved stacks (synchronously). Picks run on `pool`, which
    /// must outlive this model.
    TilePhotos(TilePhotoFiles files, StoredChoices& choices, QThreadPool& pool, std::filesystem::path workingDirectory,
        QObject* parent = nullptr);
    ~TilePhotos() override;

    /// The library whose pictures Apple Photos picks read; picks already running keep theirs.
    void setPhotoLibrary(std::shared_ptr<PhotoLibrary> photos);

    /// Starts a fresh pick for the source, cancelling its running one. Nothing while switched off,
    /// for the sample library, or for a source without a record.
    void schedulePick(const Source& source, std::shared_ptr<const MediaStore> store);
    /// Forgets every source but `keep`: picks, files and stacks.
    void prune(const std::set<std::int64_t>& keep);
    /// Forgets one source: its pick, files and stack.
    void forget(std::int64_t recordId);
    /// Cancels every pick and removes every stack and file.
    void clearAll();
    /// Switches tile photos on (picking for `sources`) or off (clearing everything).
    void setEnabled(bool enabled, const std::vector<Source>& sources, std::shared_ptr<const MediaStore> store);

    bool isEnabled() const { return m_enabled; }
    bool isPicking(std::int64_t recordId) const { return m_picking.contains(recordId); }
    std::optional<Stack> stack(std::optional<std::int64_t> recordId) const;
    /// The all-sources tile's mix of the stacks of `recordIds` (display order); made again only
    /// when one of the stacks it uses changed.
    std::optional<Stack> allSourcesStack(const std::vector<std::int64_t>& recordIds);

    /// The work of a pick: candidates, choice and thumbnails. Runs on any thread; `stop` tells
    /// whether a newer pick took over.
    static Outcome chooseAndRead(std::int64_t recordId, SourceKind kind,
        const std::optional<std::filesystem::path>& location, const Services& services,
        const TilePhotoPicker::StopProbe& stop);

    /// One line about a source's tile photos, to the system log and standard error.
    static void log(std::int64_t recordId, SourceKind kind, std::string_view text);

signals:
    void stacksChanged();
    void enabledChanged(bool enabled);
    void pickingChanged();

private:
    struct Pick {
        QUuid token;
        std::shared_ptr<std::atomic_bool> cancelled;
    };

    void loadSavedStacks();
    void apply(std::int64_t recordId, const QUuid& token, bool cancelled, Outcome outcome);
    void cancelPick(std::int64_t recordId);

    TilePhotoFiles m_files;
    StoredChoices& m_choices;
    QThreadPool& m_pool;
    std::filesystem::path m_workingDirectory;
    std::shared_ptr<PhotoLibrary> m_photos;
    std::map<std::int64_t, Stack> m_stacks;
    bool m_enabled = true;
    std::map<std::int64_t, Pick> m_picking;
    std::optional<std::pair<QString, Stack>> m_allSources;
};

} // namespace corvel
