/*
 * Keeps one statistics model per source selection, where no selection stands for all sources but
 * samples, and decides which model is on screen. Models are cached by selection and scan
 * generation, and the shown one is also held by m_shown, so clearing the cache doesn't drop it. A
 * new generation prunes the cache, prepares models one after another in the background and
 * refreshes the shown one. Scan, live and screen changes are passed only to the shown model;
 * openStatistics() brings another model up to date when it is opened. A token ends a chain of
 * preparation that has been overtaken.
 */
#include "statsmodel/StatisticsModels.h"

#include <algorithm>

#include "common/Background.h"
#include "common/SourceTitle.h"

namespace corvel {
namespace {

// Dropped models may still be inside one of their own slots: they go once control returns.
std::shared_ptr<StatisticsModel> owned(StatisticsModel* model)
{
    return std::shared_ptr<StatisticsModel>(model, [](StatisticsModel* dropped) { dropped->deleteLater(); });
}

} // namespace

StatisticsModels::StatisticsModels(
    MediaStore& store, StoredChoices& choices, StatisticsModel::Environment environment, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_choices(choices)
    , m_environment(std::move(environment))
    , m_snapshots(std::make_shared<SnapshotKeeper>(store))
{
    // A model dropped after this object finds no snapshot and reads SQL.
    m_environment.snapshot = [keeper = std::weak_ptr<SnapshotKeeper>(m_snapshots)] {
        // The lambda is copied into each model with the environment. The weak pointer keeps a
        // model that outlives this object from keeping the snapshots alive too.
        const auto kept = keeper.lock();
        return kept ? kept->snapshot() : CountingSnapshot();
    };
}

StatisticsModels::~StatisticsModels() = default;

QString StatisticsModels::title(const Source& source)
{
    return sourceTitle(source.kind, source.location, source.recordName);
}

QString StatisticsModels::allSourcesTitle()
{
    return QStringLiteral("All sources");
}

QString StatisticsModels::titleOf(SourceSelection selection) const
{
    if (!selection) {
        return allSourcesTitle();
    }
    const std::vector<const Source*> counted = countedSources(selection);
    return counted.empty() ? QString() : title(*counted.front());
}

// Returns whether the list of selections to prepare changed, which is why the old list is taken
// before the move. A new photo count alone gives false; an added, removed or reordered source
// gives true. Preparing is left to the caller.
bool StatisticsModels::setSources(std::vector<Source> sources)
{
    const std::vector<SourceSelection> before = preparedSelections();
    m_sources = std::move(sources);
    return preparedSelections() != before;
}

std::vector<const StatisticsModels::Source*> StatisticsModels::countedSources(SourceSelection selection) const
{
    std::vector<const Source*> counted;
    for (const Source& source : m_sources) {
        const bool wanted = selection ? source.recordId == *selection : source.kind != SourceKind::sample;
        if (wanted) {
            counted.push_back(&source);
        }
    }
    return counted;
}

// All sources count as live as soon as one source that isn't a sample is live.
bool StatisticsModels::isLive(SourceSelection selection) const
{
    if (selection) {
        return m_live.contains(*selection);
    }
    const std::vector<const Source*> real = countedSources(std::nullopt);
    return std::any_of(
        real.begin(), real.end(), [&](const Source* source) { return m_live.contains(source->recordId); });
}

// The pointer is owned by the cache, so hold a shared pointer, as openStatistics() does, to keep
// the model past the next pruning. A new model starts with the photo counts of its sources added
// up: 300 and 200 give 500.
StatisticsModel* StatisticsModels::statisticsModel(SourceSelection selection)
{
    if (const auto cached = m_cache.value(selection, m_generation, isLive(selection))) {
        return cached->get();
    }
    std::int64_t photos = 0;
    bool sample = false;
    for (const Source* source : countedSources(selection)) {
        photos += source->photoCount;
        sample = selection && source->kind == SourceKind::sample;
    }
    ModelPointer model
        = owned(new StatisticsModel(m_store, selection, titleOf(selection), sample, photos, m_choices, m_environment));
    m_cache.store(model, selection, m_generation);
    return model.get();
}

StatisticsModel* StatisticsModels::openStatistics(SourceSelection selection)
{
    StatisticsModel* model = statisticsModel(selection);
    // The entry exists because statisticsModel() has just found or stored it. Holding it here
    // keeps the model alive whatever the signals below lead to.
    ModelPointer kept = m_cache.entries.at(selection).value;
    if (m_shown) {
        model->setSelected(m_shown->selected());
    }
    model->setScanInProgress(m_scanning);
    model->setPartial(isLive(selection));
    // The earlier model leaves the screen before the new one takes its place, so the two don't
    // both count ahead. Opening the same model again skips this.
    if (m_shown && m_shown != kept) {
        m_shown->setOnScreen(false);
    }
    m_shown = kept;
    m_screen = ScreenKind::statistics;
    emit statisticsRequested(model);
    model->setOnScreen(true);
    // The screen shows what the model has counted; its first load may have begun in the background.
    Background::whenFinished(model->load(), model, [model] { model->ensureSplitCounts(); });
    emit rescanCompletionsHandled();
    return model;
}

void StatisticsModels::setScreen(ScreenKind screen)
{
    if (m_screen == screen) {
        return;
    }
    m_screen = screen;
    if (m_shown) {
        // The model stays in m_shown while another screen is up, so it still gets scan changes and
        // refreshes but doesn't count ahead.
        m_shown->setOnScreen(screen == ScreenKind::statistics);
    }
}

void StatisticsModels::setScanning(bool scanning)
{
    if (m_scanning == scanning) {
        return;
    }
    m_scanning = scanning;
    if (m_shown) {
        m_shown->setScanInProgress(scanning);
    }
}

void StatisticsModels::setLiveSources(std::set<SourceRecordId> recordIds)
{
    m_live = std::move(recordIds);
    // Items being added to any source change what the snapshot holds.
    m_snapshots->setLive(!m_live.empty());
    if (m_shown) {
        m_shown->setPartial(isLive(m_shown->selection()));
    }
}

// Ignored unless the shown selection takes in a live source, as its counts can't have changed
// otherwise.
void StatisticsModels::liveCounterRose()
{
    if (m_shown && isLive(m_shown->selection())) {
        m_shown->scheduleLiveRefresh();
    }
}

void StatisticsModels::setModalShowing(bool showing)
{
    m_modalShowing = showing;
}

void StatisticsModels::setICloudOfferPending(bool pending)
{
    m_iCloudOfferPending = pending;
}

// The order matters: the generation and snapshots move first, so that the models prepare() asks
// for belong to the new scan. The cache is pruned before that, keeping at most the shown
// selection.
void StatisticsModels::setScanGeneration(int generation)
{
    if (m_generation == generation) {
        return;
    }
    m_generation = generation;
    m_snapshots->setGeneration(generation);
    m_cache.keepOnly(m_shown ? std::optional<SourceSelection>(m_shown->selection()) : std::nullopt, generation);
    prepare();
    if (!m_shown) {
        return;
    }
    const SourceSelection selection = m_shown->selection();
    // The shown source is gone, so its model is let go and the user is sent to the sources, but
    // only if the statistics were on screen.
    if (selection && countedSources(selection).empty()) {
        m_shown->setOnScreen(false);
        m_shown.reset();
        m_cache.removeAll();
        if (m_screen == ScreenKind::statistics) {
            m_screen = ScreenKind::sources;
            emit sourcesRequested();
        }
        return;
    }
    // Not load(), which hands back the future of the first load and would count nothing new.
    m_shown->refresh();
}

// Opens the finished source's statistics by itself, but only from the sources screen and with
// nothing else in the way. An id that is no longer listed is ignored.
void StatisticsModels::scanCompleted(const std::string& id, bool busyElsewhere)
{
    if (m_modalShowing || m_iCloudOfferPending || busyElsewhere || m_screen != ScreenKind::sources) {
        return;
    }
    const auto source
        = std::find_if(m_sources.begin(), m_sources.end(), [&](const Source& candidate) { return candidate.id == id; });
    if (source == m_sources.end()) {
        return;
    }
    openStatistics(source->recordId);
}

// One selection per source, samples included, then all sources if more than one isn't a sample.
// Two folders and a sample give four selections; one folder and a sample give two.
std::vector<SourceSelection> StatisticsModels::preparedSelections() const
{
    std::vector<SourceSelection> selections;
    for (const Source& source : m_sources) {
        selections.emplace_back(source.recordId);
    }
    if (countedSources(std::nullopt).size() > 1) {
        selections.emplace_back(std::nullopt);
    }
    return selections;
}

// The token goes up even during a scan, so a chain already running stops at its next step. In a
// scan nothing is prepared, and preparationEnded is still emitted.
void StatisticsModels::prepare()
{
    const int token = ++m_prepareToken;
    if (m_scanning) {
        endPreparation();
        return;
    }
    m_preparing = true;
    prepareFrom(0, token);
}

// Loads one model at a time, each step starting when the load before it ends. The selections are
// worked out afresh at each step, so the index refers to the list as it is now, and a list that
// has become shorter simply ends the chain.
void StatisticsModels::prepareFrom(std::size_t index, int token)
{
    if (token != m_prepareToken) {
        return;
    }
    const auto selections = preparedSelections();
    if (index >= selections.size()) {
        endPreparation();
        return;
    }
    StatisticsModel* model = statisticsModel(selections[index]);
    // The model may be dropped while it loads; its future then ends as cancelled.
    Background::whenFinished(model->load(), this, [this, index, token] { prepareFrom(index + 1, token); });
}

void StatisticsModels::dropAll()
{
    if (m_shown) {
        m_shown->setOnScreen(false);
        m_shown.reset();
    }
    m_cache.removeAll();
    // Stops the chain from making new models when the dropped ones' futures end. The signal
    // follows only if a preparation was under way.
    ++m_prepareToken;
    if (m_preparing) {
        endPreparation();
    }
}

void StatisticsModels::endPreparation()
{
    m_preparing = false;
    emit preparationEnded();
}

} // namespace corvel
