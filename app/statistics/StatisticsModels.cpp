/*
 * Hands out one model per selection, a single source or, when empty, all sources but the samples,
 * and tracks which model is on screen. Models are made on demand and cached by scan generation;
 * m_shown shares ownership, so the one on screen outlives its cache entry. setScanGeneration
 * drives the upkeep: it trims the cache, loads the selections ahead one after another, then
 * refreshes the shown model or drops it if its source is gone. It reads the source list, so
 * setSources has to come first.
 */
#include "statistics/StatisticsModels.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>

#include <algorithm>

namespace corvel {
namespace {

// Dropped models may still be inside one of their own slots: they go once control returns.
std::shared_ptr<StatisticsModel> owned(StatisticsModel* model)
{
    return std::shared_ptr<StatisticsModel>(model, [](StatisticsModel* dropped) { dropped->deleteLater(); });
}

} // namespace

StatisticsModels::StatisticsModels(
    MediaStore& store, Defaults& defaults, StatisticsModel::Environment environment, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_environment(std::move(environment))
    , m_snapshots(std::make_shared<SnapshotKeeper>(store))
{
    // A model dropped after this object finds no snapshot and reads SQL.
    m_environment.snapshot = [keeper = std::weak_ptr<SnapshotKeeper>(m_snapshots)] {
        // The lock keeps the keeper alive for the length of this call. A shared pointer in the
        // environment would instead let any leftover model prolong its life.
        const auto kept = keeper.lock();
        return kept ? kept->snapshot() : CountingSnapshot();
    };
}

StatisticsModels::~StatisticsModels() = default;

QString StatisticsModels::title(const Source& source)
{
    // Only folders leave the switch, and they are named after the last part of their path:
    // "/photos/Iceland" gives "Iceland". A folder without a location falls back to its recorded
    // name.
    switch (source.kind) {
    case Kind::lightroom:
        return QStringLiteral("Lightroom");
    case Kind::applePhotos:
        return QStringLiteral("Apple Photos");
    case Kind::sample:
        return QStringLiteral("Sample");
    case Kind::folder:
        break;
    }
    if (source.location) {
        return QFileInfo(*source.location).fileName();
    }
    return source.recordName;
}

QString StatisticsModels::allSourcesTitle()
{
    return QStringLiteral("All sources");
}

void StatisticsModels::setSources(std::vector<Source> sources)
{
    m_sources = std::move(sources);
}

std::vector<const StatisticsModels::Source*> StatisticsModels::countedSources(Selection selection) const
{
    std::vector<const Source*> counted;
    for (const Source& source : m_sources) {
        // With sources 1 (a folder) and 2 (a sample), an empty selection counts source 1 alone,
        // while selection 2 counts the sample. The pointers returned lead into m_sources and end
        // with the next setSources. An unknown id gives an empty list, which setScanGeneration
        // takes as a source that is gone.
        const bool wanted = selection ? source.recordId == *selection : source.kind != Kind::sample;
        if (wanted) {
            counted.push_back(&source);
        }
    }
    return counted;
}

bool StatisticsModels::isLive(Selection selection) const
{
    if (selection) {
        return m_live.contains(*selection);
    }
    // All sources together are live as soon as one of them is; a live sample does not count.
    const std::vector<const Source*> real = countedSources(std::nullopt);
    return std::any_of(
        real.begin(), real.end(), [&](const Source* source) { return m_live.contains(source->recordId); });
}

// The pointer returned is owned by the cache. A caller that keeps it beyond the next trimming
// needs a shared pointer, as openStatistics takes.
StatisticsModel* StatisticsModels::statisticsModel(Selection selection, const QString& title)
{
    if (const auto cached = m_cache.value(selection, m_generation, isLive(selection))) {
        return cached->get();
    }
    std::int64_t photos = 0;
    bool sample = false;
    for (const Source* source : countedSources(selection)) {
        photos += source->photoCount;
        // Set only for a single chosen source. For all sources the flag stays false and photos is
        // a sum, so 120 and 80 give 200.
        sample = selection && source->kind == Kind::sample;
    }
    ModelPointer model
        = owned(new StatisticsModel(m_store, selection, title, sample, photos, m_defaults, m_environment));
    m_cache.store(model, selection, m_generation);
    return model.get();
}

StatisticsModel* StatisticsModels::openStatistics(Selection selection, const QString& title)
{
    StatisticsModel* model = statisticsModel(selection, title);
    // The entry exists, because statisticsModel has just found or stored it.
    ModelPointer kept = m_cache.entries.at(selection).value;
    // Carries the chosen statistic over, so that changing the source keeps the user on the same
    // one.
    if (m_shown) {
        model->setSelected(m_shown->selected());
    }
    // The setters below inform only the model on show, so one coming from the cache has to catch
    // up here.
    model->setScanInProgress(m_scanning);
    model->setPartial(isLive(selection));
    // Reopening the model already on show must not take it off screen first.
    if (m_shown && m_shown != kept) {
        m_shown->setOnScreen(false);
    }
    // Both members are set before the signal, so receivers already see the new model and screen.
    m_shown = kept;
    m_screen = Screen::statistics;
    emit statisticsRequested(model);
    model->setOnScreen(true);
    emit rescanCompletionsHandled();
    return model;
}

void StatisticsModels::setScreen(Screen screen)
{
    if (m_screen == screen) {
        return;
    }
    m_screen = screen;
    // The model is kept when the user leaves for another screen, so the next opening can still
    // take its statistic over.
    if (m_shown) {
        m_shown->setOnScreen(screen == Screen::statistics);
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

void StatisticsModels::setLiveSources(std::set<std::int64_t> recordIds)
{
    m_live = std::move(recordIds);
    // Items being added to any source change what the snapshot holds.
    m_snapshots->setLive(!m_live.empty());
    // Also clears the mark: once the source has left the live set, isLive gives false.
    if (m_shown) {
        m_shown->setPartial(isLive(m_shown->sourceId()));
    }
}

void StatisticsModels::liveCounterRose()
{
    if (m_shown && isLive(m_shown->sourceId())) {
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

void StatisticsModels::setScanGeneration(int generation)
{
    if (m_generation == generation) {
        return;
    }
    m_generation = generation;
    m_snapshots->setGeneration(generation);
    // The wrapping matters because a Selection is itself optional: an empty outer value keeps
    // nothing, while an outer value holding an empty Selection keeps the all-sources model.
    m_cache.keepOnly(m_shown ? std::optional<Selection>(m_shown->sourceId()) : std::nullopt, generation);
    prepare();
    if (!m_shown) {
        return;
    }
    const Selection selection = m_shown->sourceId();
    // The shown source has been removed. Its model goes off screen before it is let go, and the
    // cache is emptied with it, including anything prepare has just begun to load.
    if (selection && countedSources(selection).empty()) {
        m_shown->setOnScreen(false);
        m_shown.reset();
        m_cache.removeAll();
        if (m_screen == Screen::statistics) {
            m_screen = Screen::sources;
            emit sourcesRequested();
        }
        return;
    }
    m_shown->refresh();
}

void StatisticsModels::scanCompleted(const QString& id, bool busyElsewhere)
{
    // A completed scan opens its statistics only when the user is on the sources screen with
    // nothing in the way. Otherwise it is passed over, not kept for later.
    if (m_modalShowing || m_iCloudOfferPending || busyElsewhere || m_screen != Screen::sources) {
        return;
    }
    const auto source
        = std::find_if(m_sources.begin(), m_sources.end(), [&](const Source& candidate) { return candidate.id == id; });
    if (source == m_sources.end()) {
        return;
    }
    openStatistics(source->recordId, title(*source));
}

std::vector<std::pair<StatisticsModels::Selection, QString>> StatisticsModels::preparedSelections() const
{
    std::vector<std::pair<Selection, QString>> selections;
    for (const Source& source : m_sources) {
        selections.emplace_back(source.recordId, title(source));
    }
    // With a single real source the total would repeat it. One folder and one sample give two
    // entries and no total.
    if (countedSources(std::nullopt).size() > 1) {
        selections.emplace_back(std::nullopt, allSourcesTitle());
    }
    return selections;
}

void StatisticsModels::prepare()
{
    // A new token makes a chain already under way stop at its next step, even when the scan check
    // below starts no new one.
    const int token = ++m_prepareToken;
    // Nothing is loaded ahead during a scan, so setScanning(false) has to come before the new
    // generation for preparation to run.
    if (m_scanning) {
        endPreparation();
        return;
    }
    m_preparing = true;
    prepareFrom(0, token);
}

void StatisticsModels::prepareFrom(std::size_t index, int token)
{
    // An outdated chain stops silently; preparationEnded comes from the run that replaced it.
    if (token != m_prepareToken) {
        return;
    }
    const auto selections = preparedSelections();
    // With two selections, steps 0 and 1 load and step 2 ends the run.
    if (index >= selections.size()) {
        endPreparation();
        return;
    }
    StatisticsModel* model = statisticsModel(selections[index].first, selections[index].second);
    // A watcher, not a continuation: the model may be dropped while it loads.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, index, token] {
        watcher->deleteLater();
        prepareFrom(index + 1, token);
    });
    // Set after the connection, so that a load finishing at once is not missed. The next load
    // starts only when this one is done.
    watcher->setFuture(model->load());
}

void StatisticsModels::endPreparation()
{
    // Cleared before the signal, so that receivers find the preparation over.
    m_preparing = false;
    emit preparationEnded();
}

} // namespace corvel
