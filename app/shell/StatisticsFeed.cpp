#include "shell/StatisticsFeed.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "common/Observe.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/StatisticsModel.h"
#include "statsmodel/StatisticsModels.h"

namespace corvel {

namespace {

/// The scanned sources in display order.
std::vector<StatisticsModels::Source> sources(const Library& library)
{
    std::vector<StatisticsModels::Source> scanned;
    for (const SourceState& state : library.scannedSources()) {
        scanned.push_back(
            {state.id, state.kind, state.url, SourceRecordId{state.record->id}, state.record->name, state.photoCount});
    }
    return scanned;
}

/// The record ids whose numbers fill in live: a first scan or the header pass runs on them.
std::set<SourceRecordId> liveRecordIds(const Library& library)
{
    std::set<SourceRecordId> live;
    for (const ScanActivity& activity : library.activities(std::nullopt)) {
        if (!activity.isLive) {
            continue;
        }
        const std::optional<SourceState> state = library.source(activity.id);
        if (state && state->record) {
            live.insert(SourceRecordId{state->record->id});
        }
    }
    return live;
}

/// The jobs running on the sources `view` shows, and the iCloud details action while it is offered.
void updateView(StatisticsView& view, Library& library, const ApplePhotosCoordinator& applePhotos)
{
    const SourceSelection& selection = view.model().selection();
    view.setActivities(library.activities(selection ? std::optional<std::int64_t>(selection->value) : std::nullopt));
    std::function<void()> add;
    if (applePhotos.canAddICloudDetails()) {
        add = [&library] { library.choosePhotosLibrary(); };
    }
    view.setAddICloudDetails(std::move(add));
}

} // namespace

StatisticsFeed::StatisticsFeed(
    Library& library, ApplePhotosCoordinator& applePhotos, StatisticsModels& models, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_applePhotos(applePhotos)
    , m_models(models)
{
    connect(&m_models, &StatisticsModels::rescanCompletionsHandled, &m_library, &Library::resetRescanCompletion);
    connect(&m_library, &Library::scanGenerationChanged, this, &StatisticsFeed::updateSources);
    connect(&m_library, &Library::liveGenerationChanged, &m_models, &StatisticsModels::liveCounterRose);
    connect(&m_library, &Library::scanningChanged, this, [this] { m_models.setScanning(isScanning()); });
    connect(&m_library, &Library::sourcesChanged, this, &StatisticsFeed::learnSources);
    observe(this, &m_library, {&Library::sourcesChanged, &Library::firstScansChanged}, [this] { followWork(); });
    observe(this, &m_applePhotos, {&ApplePhotosCoordinator::headerPassChanged}, [this] { followWork(); });
    // While the Photos database is read, the header pass no longer fills the statistics in live.
    connect(&m_applePhotos, &ApplePhotosCoordinator::readingICloudDetailsChanged, this,
        [this] { m_models.setLiveSources(liveRecordIds(m_library)); });
    connect(&m_library, &Library::completedFirstScanChanged, this,
        [this] { scanCompleted(m_library.completedFirstScan()); });
    connect(&m_library, &Library::completedTileRescanChanged, this,
        [this] { scanCompleted(m_library.completedTileRescan()); });
    followWork();
    updateSources();
}

void StatisticsFeed::prepare()
{
    if (std::exchange(m_prepared, true)) {
        return;
    }
    m_models.prepare();
}

bool StatisticsFeed::isScanning() const
{
    return m_library.isScanning() || m_applePhotos.headerPass().status == HeaderPass::Status::running;
}

void StatisticsFeed::follow(StatisticsView& view) const
{
    // Connected after the models' own updates, so the screen hears of a change once they know it.
    const auto update
        = [&view, &library = m_library, &applePhotos = m_applePhotos] { updateView(view, library, applePhotos); };
    observe(&view, &m_library, {&Library::sourcesChanged, &Library::firstScansChanged}, update);
    observe(&view, &m_applePhotos, {&ApplePhotosCoordinator::headerPassChanged}, update);
    observe(&view, &m_applePhotos, {&ApplePhotosCoordinator::photosAccessChanged}, update);
    observe(&view, &m_applePhotos,
        {&ApplePhotosCoordinator::readingICloudDetailsChanged, &ApplePhotosCoordinator::hasPhotosLibraryFileChanged},
        update);
    update();
}

void StatisticsFeed::followWork()
{
    m_models.setScanning(isScanning());
    m_models.setLiveSources(liveRecordIds(m_library));
}

void StatisticsFeed::updateSources()
{
    learnSources();
    m_models.setScanGeneration(static_cast<int>(m_library.scanGeneration()));
}

void StatisticsFeed::learnSources()
{
    // The library reads its stored sources after start-up, without a new scan generation: the
    // models learn them, and prepare their statistics, as soon as they are known. A scan or the
    // reset prepares through the scan generation once it has ended.
    const bool newSelections = m_models.setSources(sources(m_library));
    if (newSelections && m_prepared && !isScanning() && !m_library.isResetting()) {
        m_models.prepare();
    }
}

void StatisticsFeed::scanCompleted(const std::optional<CompletedScan>& completed)
{
    if (!completed) {
        return;
    }
    // The completion is published before the counters: the models learn the new sources first.
    updateSources();
    m_models.scanCompleted(completed->id, m_library.isBusyElsewhere(completed->id));
}

} // namespace corvel
