/*
 * Keeps the state of the photo sources and tells observers what changed in it. Changes to that
 * state set marks, and `publish` sends the marks through the publisher to `emitChanges`, which
 * turns them into signals. The store is read on worker threads that hand back a snapshot, and a
 * serial number lets only the latest read be applied. `live` opens the store and the settings for
 * the constructor, which restores the sources and then starts the first read. The destructor
 * cancels, waits and only then takes the tile photos down.
 */
#include "library/Library.h"

#include <algorithm>
#include <utility>

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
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

// Members are initialised in the order the class declares them. `m_tilePhotos` is built from
// `m_choices`, `m_pools`, `m_paths` and `m_tilePhotoFiles`, so these four must stay declared
// before it.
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
    , m_publisher([this](const LibraryChanges& changes) { emitChanges(changes); })
{
    restoreLightroom();
    restoreFolders();
    checkInterruptedScans();
    // Rows of first imports that never completed go before the first read of the list.
    const std::uint64_t serial = ++m_reloadSerial;
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store] {
            // A failed clean-up is only logged, so that the sources still load.
            try {
                store->removeUnfinishedSources();
            } catch (const std::exception& error) {
                SystemLog::write("scan", std::string("unfinished sources not removed: ") + error.what());
            }
            return StoreSnapshot::read(*store);
        },
        [this, serial](const StoreSnapshot& snapshot) {
            // A `reload` begun before this read arrives has raised the serial; its snapshot then
            // counts and this one is dropped.
            if (serial == m_reloadSerial) {
                applySnapshot(snapshot);
                // Follows `applySnapshot` because `realSources` lists only sources that have a
                // record.
                for (const SourceState& state : realSources()) {
                    scheduleTilePick(state);
                }
                publish();
                noteSourcesRead();
            }
        });
    // Nobody listens yet: what the restore marked goes unsignalled.
    publish();
}

Library::~Library()
{
    // The flags go up before the wait below, which would otherwise last until the scans had run to
    // their end. A flag only asks a scan to stop.
    for (auto& [id, task] : m_scanTasks) {
        task.cancelled->store(true);
    }
    if (m_applePhotosCoordinator) {
        m_applePhotosCoordinator->cancelAll();
    }
    m_pools.waitForDone();
    // Done here, the tile photos go while every other member still exists, among them the choices
    // they were given.
    m_tilePhotos.reset();
}

// The store is opened before the settings are read, so a `StoreError` leaves the settings file
// untouched. A config folder that cannot be made is logged and does not stop the start.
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
    // These are copies: changing one leaves the library as it was. With two folders the list has
    // five entries, the sample last.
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
    // Worked out from the phases on each call, so there is no separate flag to keep in step with
    // them.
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
    return activitiesFor({allSources(), m_firstScans, applePhotosHeaderPass(), readingICloudDetails()}, selection);
}

HeaderPass Library::applePhotosHeaderPass() const
{
    // The `QPointer` is null before a coordinator joins and again once it is destroyed; an empty
    // pass is reported then.
    return m_applePhotosCoordinator ? m_applePhotosCoordinator->headerPass() : HeaderPass{};
}

bool Library::readingICloudDetails() const
{
    return m_applePhotosCoordinator && m_applePhotosCoordinator->readingICloudDetails();
}

LibraryWork& Library::join(ApplePhotosCoordinator& applePhotos)
{
    m_applePhotosCoordinator = &applePhotos;
    return *this;
}

// Notices -----------------------------------------------------------------------------------------

void Library::post(Notice notice)
{
    addNotice(std::move(notice));
    publish();
}

// Marks without publishing, so that an operation can add a notice and signal it together with its
// other changes. `post` is for a notice that stands alone.
void Library::addNotice(Notice notice)
{
    NoticeList::post(m_notices, std::move(notice));
    mark(LibraryChange::notices);
}

void Library::dismissNotice(const Notice& notice)
{
    // When the list reports nothing dismissed there is no mark, and `publish` then sends no
    // `noticesChanged`.
    if (NoticeList::dismiss(m_notices, notice.id)) {
        mark(LibraryChange::notices);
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
    // A folder's pointer leads into `m_folders` and may go stale when a folder is added or
    // removed, so look it up again instead of keeping it.
    return found == m_folders.end() ? nullptr : &*found;
}

SourceState* Library::find(const std::string& id)
{
    // `std::as_const` selects the const overload; without it this function would call itself
    // without end. The cast is allowed because the object is not const here.
    return const_cast<SourceState*>(std::as_const(*this).find(id));
}

void Library::replaceState(SourceState& state, SourceState value)
{
    // Setting a state equal to the present one leaves no mark, so observers are not woken for it.
    if (state == value) {
        return;
    }
    state = std::move(value);
    mark(LibraryChange::sources);
}

void Library::setPhase(const std::string& id, const Phase& phase)
{
    if (SourceState* state = find(id)) {
        // The phase goes into a copy because `replaceState` compares old with new: written in
        // place, both would be equal and the change would go unsignalled. An unknown id is
        // ignored.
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
    // Drops a report that arrives after the scan has left its scanning phase; it would put a
    // finished source back to scanning.
    if (state != nullptr && state->phase.isScanning()) {
        setPhase(id, Phase::scanning(progress));
    }
}

void Library::raiseScanGeneration()
{
    // Several raises before one `publish` give one signal with the last value: from 4, two raises
    // send only 6.
    ++m_scanGeneration;
    mark(LibraryChange::scanGeneration);
}

void Library::raiseLiveGeneration()
{
    ++m_liveGeneration;
    mark(LibraryChange::liveGeneration);
}

void Library::emitChanges(const LibraryChanges& changes)
{
    const bool scanning = isScanning();
    // Scanning has no mark of its own; it is compared with the last publish. When one of two
    // running scans ends, the value stays true and nothing is sent.
    const bool scanningChange = scanning != m_wasScanning;
    // Stored before the first signal, since a slot may publish again and would otherwise see the
    // same change a second time.
    m_wasScanning = scanning;
    // The counters go last: whoever reacts to them finds everything else in place.
    if (changes.contains(LibraryChange::sources)) {
        emit sourcesChanged();
    }
    if (changes.contains(LibraryChange::firstScans)) {
        emit firstScansChanged();
    }
    if (changes.contains(LibraryChange::notices)) {
        emit noticesChanged();
    }
    if (changes.contains(LibraryChange::resetting)) {
        emit resettingChanged(isResetting());
    }
    if (scanningChange) {
        emit scanningChanged(scanning);
    }
    if (changes.contains(LibraryChange::completedFirstScan)) {
        emit completedFirstScanChanged();
    }
    if (changes.contains(LibraryChange::completedTileRescan)) {
        emit completedTileRescanChanged();
    }
    if (changes.contains(LibraryChange::liveGeneration)) {
        emit liveGenerationChanged(m_liveGeneration);
    }
    if (changes.contains(LibraryChange::scanGeneration)) {
        emit scanGenerationChanged(m_scanGeneration);
    }
}

// Covers what is kept outside the store under this row id: the remembered date range and the tile
// photos. The store's own rows are not touched here.
void Library::forgetSourceData(std::int64_t sourceId)
{
    DateRangeMemory(*m_choices).save(std::nullopt, sourceId);
    m_tilePhotos->forget(sourceId);
}

TilePhotos::Source Library::tileSource(const SourceState& state)
{
    // The id stays absent until the source has a store row.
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

void Library::setChoosers(std::weak_ptr<LibraryChoosers> choosers)
{
    m_choosers = std::move(choosers);
}

std::shared_ptr<LibraryChoosers> Library::choosers(const char* request) const
{
    // The locked pointer keeps the choosers alive while the caller uses them. The caller must
    // check for null, which means that the window's choosers are gone or were never set.
    std::shared_ptr<LibraryChoosers> choosers = m_choosers.lock();
    if (!choosers) {
        SystemLog::errorLine("library", std::string("no window to choose ") + request + " in");
    }
    return choosers;
}

void Library::reload()
{
    const std::uint64_t serial = ++m_reloadSerial;
    // The worker holds its own share of the store and does not touch `this`; state changes wait
    // for the second function.
    Background::run(
        m_pools.userInitiated(), this, [store = m_store] { return StoreSnapshot::read(*store); },
        [this, serial](const StoreSnapshot& snapshot) {
            // Of two reloads with serials 5 and 6, only 6 is applied, even if 5 finishes last with
            // older rows.
            if (serial == m_reloadSerial) {
                applySnapshot(snapshot);
                publish();
                noteSourcesRead();
            }
        });
}

} // namespace corvel
