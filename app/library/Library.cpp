#include "library/Library.h"

#include <algorithm>
#include <utility>

#include <QDialog>

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "platform/AppFolders.h"
#include "platform/FileDefaults.h"
#include "platform/SystemLog.h"
#include "stats/DateRangeMemory.h"

namespace corvel {

namespace {

/// The stored choices, whatever the file holds; what had to be set aside or left out is said.
std::shared_ptr<Defaults> readDefaults(const std::filesystem::path& file)
{
    auto defaults = std::make_shared<FileDefaults>(file);
    if (defaults->movedAside()) {
        SystemLog::errorLine(
            "defaults", "the settings file could not be read and was moved to " + defaults->movedAside()->string());
    }
    if (defaults->notMovedAside()) {
        SystemLog::errorLine("defaults", "the settings file " + file.string() + " could not be read nor moved aside ("
                                             + defaults->notMovedAside()->message()
                                             + "); choices hold until Corvel quits");
    }
    for (const std::string& key : defaults->droppedKeys()) {
        SystemLog::errorLine("defaults", "ignored in the settings: the unreadable value of \"" + key + "\"");
    }
    return defaults;
}

} // namespace

Library::Library(std::shared_ptr<MediaStore> store, std::shared_ptr<Defaults> defaults, Paths paths, ThreadPools& pools,
    SourceImporters importers, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_choices(std::make_shared<StoredChoices>(std::move(defaults)))
    , m_paths(std::move(paths))
    , m_pools(pools)
    , m_importers(std::move(importers))
    , m_tilePhotoFiles(m_paths.tilePhotos)
    , m_tilePhotos(std::make_unique<TilePhotos>(m_tilePhotoFiles, *m_choices, m_pools.utility(), m_paths.workFolder))
{
    restoreLightroom();
    restoreFolders();
    m_applePhotosCoordinator = std::make_unique<ApplePhotosCoordinator>(
        static_cast<ApplePhotosCoordinator::Host&>(*this), m_applePhotos,
        ApplePhotosCoordinator::Shared{m_store, *m_choices, m_pools, *m_tilePhotos, m_importers, m_paths.workFolder});
    checkInterruptedScans();
    // Rows of first imports that never completed go before the first read of the list.
    const std::uint64_t serial = ++m_reloadSerial;
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store] {
            try {
                store->removeUnfinishedSources();
            } catch (const std::exception& error) {
                SystemLog::write("scan", std::string("unfinished sources not removed: ") + error.what());
            }
            return StoreSnapshot::read(*store);
        },
        [this, serial](const StoreSnapshot& snapshot) {
            if (serial == m_reloadSerial) {
                applySnapshot(snapshot);
                for (const SourceState& state : realSources()) {
                    scheduleTilePick(state);
                }
                publish();
                m_applePhotosCoordinator->resumeHeaderPassIfDue();
            }
        });
    m_changes = 0;
}

Library::~Library()
{
    for (auto& [id, task] : m_scanTasks) {
        task.cancelled->store(true);
    }
    m_applePhotosCoordinator->cancelAll();
    m_pools.waitForDone();
    m_tilePhotos.reset();
}

std::unique_ptr<Library> Library::live(const AppFolders& folders, ThreadPools& pools)
{
    try {
        ensureFolder(folders.data);
    } catch (const FolderError&) {
        // Opening the store reports the folder.
    }
    std::shared_ptr<MediaStore> store = MediaStore::open(folders.storeFile().string());
    try {
        ensureFolder(folders.config);
    } catch (const FolderError& error) {
        SystemLog::errorLine("defaults", error.what());
    }
    std::shared_ptr<Defaults> defaults = readDefaults(folders.defaultsFile());
    return std::make_unique<Library>(
        std::move(store), std::move(defaults), Paths{folders.tilePhotosFolder(), folders.workFolder()}, pools);
}

// Lookups -----------------------------------------------------------------------------------------

std::vector<SourceState> Library::allSources() const
{
    std::vector<SourceState> sources{m_lightroom, m_applePhotos};
    sources.insert(sources.end(), m_folders.begin(), m_folders.end());
    sources.push_back(m_sample);
    return sources;
}

std::vector<SourceState> Library::scannedSources() const
{
    std::vector<SourceState> sources = allSources();
    std::erase_if(sources, [](const SourceState& state) { return !state.record; });
    return sources;
}

std::vector<SourceState> Library::realSources() const
{
    std::vector<SourceState> sources = scannedSources();
    std::erase_if(sources, [](const SourceState& state) { return state.kind == SourceKind::sample; });
    return sources;
}

bool Library::isScanning() const
{
    const std::vector<SourceState> sources = allSources();
    return std::any_of(
        sources.begin(), sources.end(), [](const SourceState& state) { return state.phase.isScanning(); });
}

std::optional<SourceState> Library::source(const std::string& id) const
{
    // Every tile looks its source up on each change: copy only the one asked for.
    const SourceState* found = find(id);
    return found != nullptr ? std::optional<SourceState>(*found) : std::nullopt;
}

std::vector<ScanActivity> Library::activities(std::optional<std::int64_t> selection) const
{
    return activitiesFor({allSources(), m_firstScans, headerPass(), readingICloudDetails()}, selection);
}

// Notices -----------------------------------------------------------------------------------------

void Library::post(Notice notice)
{
    addNotice(std::move(notice));
    publish();
}

void Library::addNotice(Notice notice)
{
    NoticeList::post(m_notices, std::move(notice));
    mark(noticesChange);
}

void Library::dismissNotice(const Notice& notice)
{
    if (NoticeList::dismiss(m_notices, notice.id)) {
        mark(noticesChange);
    }
    publish();
}

// State changes -----------------------------------------------------------------------------------

const SourceState* Library::find(const std::string& id) const
{
    for (const SourceState* fixed : {&m_lightroom, &m_applePhotos, &m_sample}) {
        if (fixed->id == id) {
            return fixed;
        }
    }
    const auto found
        = std::find_if(m_folders.begin(), m_folders.end(), [&](const SourceState& s) { return s.id == id; });
    return found == m_folders.end() ? nullptr : &*found;
}

SourceState* Library::find(const std::string& id)
{
    return const_cast<SourceState*>(std::as_const(*this).find(id));
}

void Library::replaceState(SourceState& state, SourceState value)
{
    if (state == value) {
        return;
    }
    state = std::move(value);
    mark(sourcesChange);
}

void Library::setPhase(const std::string& id, const Phase& phase)
{
    if (SourceState* state = find(id)) {
        SourceState changed = *state;
        changed.phase = phase;
        replaceState(*state, std::move(changed));
    }
}

void Library::markScanning(const std::string& id)
{
    setPhase(id, Phase::scanning());
}

void Library::setProgress(const std::string& id, const ImportProgress& progress)
{
    const SourceState* state = find(id);
    if (state != nullptr && state->phase.isScanning()) {
        setPhase(id, Phase::scanning(progress));
    }
}

void Library::raiseScanGeneration()
{
    ++m_scanGeneration;
    mark(scanGenerationChange);
}

void Library::raiseLiveGeneration()
{
    ++m_liveGeneration;
    mark(liveChange);
}

void Library::publish()
{
    const unsigned changes = std::exchange(m_changes, 0);
    const unsigned photos = m_applePhotosCoordinator->takeChanges();
    const bool scanning = isScanning();
    const bool scanningChange = scanning != m_wasScanning;
    m_wasScanning = scanning;
    // The counters go last: whoever reacts to them finds everything else in place.
    if (changes & sourcesChange) {
        emit sourcesChanged();
    }
    if (changes & firstScansChange) {
        emit firstScansChanged();
    }
    if (changes & noticesChange) {
        emit noticesChanged();
    }
    if (photos & ApplePhotosCoordinator::headerPassChange) {
        emit headerPassChanged();
    }
    if (photos & ApplePhotosCoordinator::photosFileChange) {
        emit hasPhotosLibraryFileChanged(hasPhotosLibraryFile());
    }
    if (photos & ApplePhotosCoordinator::photosAccessChange) {
        emit photosAccessChanged(photosAccess());
    }
    if (photos & ApplePhotosCoordinator::readingDetailsChange) {
        emit readingICloudDetailsChanged(readingICloudDetails());
    }
    if (photos & ApplePhotosCoordinator::iCloudOfferChange) {
        emit iCloudOfferChanged();
    }
    if (photos & ApplePhotosCoordinator::databaseMessageChange) {
        emit photosDatabaseMessageChanged();
    }
    if (changes & resettingChange) {
        emit resettingChanged(isResetting());
    }
    if (scanningChange) {
        emit scanningChanged(scanning);
    }
    if (changes & completedFirstChange) {
        emit completedFirstScanChanged();
    }
    if (changes & completedRescanChange) {
        emit completedTileRescanChanged();
    }
    if (changes & liveChange) {
        emit liveGenerationChanged(m_liveGeneration);
    }
    if (changes & scanGenerationChange) {
        emit scanGenerationChanged(m_scanGeneration);
    }
}

void Library::forgetSourceData(std::int64_t sourceId)
{
    DateRangeMemory(*m_choices).save(std::nullopt, sourceId);
    m_tilePhotos->forget(sourceId);
}

TilePhotos::Source Library::tileSource(const SourceState& state)
{
    return {state.kind, state.record ? std::optional(state.record->id) : std::nullopt, state.url};
}

void Library::scheduleTilePick(const SourceState& state)
{
    m_tilePhotos->schedulePick(tileSource(state), m_store);
}

void Library::setTilePhotosEnabled(bool enabled)
{
    std::vector<TilePhotos::Source> sources;
    for (const SourceState& state : realSources()) {
        sources.push_back(tileSource(state));
    }
    m_tilePhotos->setEnabled(enabled, sources, m_store);
}

void Library::setChooserHost(ChooserHost host)
{
    m_chooserHost = std::move(host);
}

void Library::showChooser(QDialog* chooser)
{
    if (m_chooserHost) {
        m_chooserHost(chooser);
        return;
    }
    chooser->open();
}

void Library::showPhotosLibraryChooser(std::function<void()> completion)
{
    choosePhotosLibrary(std::move(completion));
}

void Library::reload()
{
    const std::uint64_t serial = ++m_reloadSerial;
    Background::run(
        m_pools.userInitiated(), this, [store = m_store] { return StoreSnapshot::read(*store); },
        [this, serial](const StoreSnapshot& snapshot) {
            if (serial == m_reloadSerial) {
                applySnapshot(snapshot);
                publish();
            }
        });
}

} // namespace corvel
