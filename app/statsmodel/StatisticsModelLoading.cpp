// Loading: the quick pass for the statistic on screen, then the full pass for everything else.
#include "common/Background.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

struct StatisticsModel::LoadNote {
    int serial = 0;
    int rangeGeneration = 0;
    bool rangeChanged = false;
    StatisticsCounting::LoadRequest request;
    Completion done;
    std::optional<QuickCounts> quick; ///< the quick pass, once counted
    std::optional<std::vector<std::string>> brandOrder; ///< read beside the quick pass, once read
    bool brandOrderBeside = false; ///< the brand order is read beside the quick pass
};

QFuture<void> StatisticsModel::load()
{
    if (!m_loading) {
        m_loading = fullLoad(false);
    }
    return *m_loading;
}

QFuture<void> StatisticsModel::fullLoad(bool rangeChanged)
{
    Completion done;
    ++m_serial;
    changed(Field::serial);
    cancelAhead();
    m_fullLoadRunning = true;
    runLoad(m_serial, rangeChanged, done);
    return done.future();
}

std::set<std::string> StatisticsModel::overTimeSet() const
{
    std::set<std::string> ids;
    for (const Statistic& statistic : Statistic::all()) {
        if (!split(statistic) && storedChartStyle(statistic) == ChartStyle::overTime) {
            ids.insert(statistic.id);
        }
    }
    return ids;
}

void StatisticsModel::runLoad(int serial, bool rangeChanged, Completion done)
{
    // A load that ends without applying clears the running flag unless a newer load owns it, so
    // the screen never stays loading and counting ahead is never held back for good.
    auto end = [this, serial, done] {
        if (m_serial == serial) {
            m_fullLoadRunning = false;
        }
        done.finish();
    };
    // The load counts the range as it stands now: a range moved while the sources are read makes
    // it late, or its passes would put the moved range back.
    const int generation = m_rangeGeneration;
    MediaStore* store = &m_store;
    Background::run(
        *m_environment.counting, this,
        [store, sourceId = recordIdOf(m_selection)] {
            return StatisticsCounting::selectionSourceIds(*store, sourceId);
        },
        [this, serial, generation, rangeChanged, done, end](const std::set<std::int64_t>& ids) {
            if (m_serial != serial) {
                end();
                return;
            }
            CountUpdate sources;
            sources.sourceIds = ids;
            applyCounts(sources);
            auto note = std::make_shared<LoadNote>();
            note->serial = serial;
            note->rangeGeneration = generation;
            note->rangeChanged = rangeChanged;
            note->done = done;
            note->request = loadRequest();
            runPasses(note);
        });
}

bool StatisticsModel::loadIsLate(const LoadNote& note) const
{
    return m_serial != note.serial || m_rangeGeneration != note.rangeGeneration;
}

void StatisticsModel::endLoad(const LoadNote& note)
{
    if (m_serial == note.serial) {
        m_fullLoadRunning = false;
    }
    note.done.finish();
}

void StatisticsModel::runPasses(const std::shared_ptr<LoadNote>& note)
{
    // Without a snapshot the brand order reads every item once: it is counted beside the quick pass,
    // and the two land as one change. From a snapshot the quick pass reads it itself.
    note->brandOrderBeside = note->request.beganEmpty && note->request.snapshot.isNone();
    if (note->brandOrderBeside) {
        Background::run(
            *m_environment.counting, this,
            [request = note->request] { return StatisticsCounting::brandOrder(request); },
            [this, note](std::vector<std::string> order) {
                note->brandOrder = std::move(order);
                quickPassCounted(note);
            });
    }
    Background::run(
        *m_environment.counting, this, [request = note->request] { return StatisticsCounting::quickCount(request); },
        [this, note](QuickCounts quick) {
            note->quick = std::move(quick);
            quickPassCounted(note);
        });
}

void StatisticsModel::quickPassCounted(const std::shared_ptr<LoadNote>& note)
{
    if (!note->quick || (note->brandOrderBeside && !note->brandOrder)) {
        return;
    }
    if (loadIsLate(*note)) {
        endLoad(*note);
        return;
    }
    const Statistic& statistic = note->request.selected;
    // A lens chosen meanwhile leaves the narrowed statistic's counts to the lens count.
    const bool fits = m_counts.filters().lens == note->request.filters.lens || !statistic.traits.narrowsByLens;
    applyCounts(CountUpdate::quick(
        *note->quick, note->brandOrder, statistic.id, fits ? std::optional(countChoices(statistic)) : std::nullopt));
    note->request.carryOver = carryOver();
    note->request.rangeChanged = note->rangeChanged && !note->request.beganEmpty;
    Background::run(
        *m_environment.counting, this, [request = note->request] { return StatisticsCounting::fullCount(request); },
        [this, note](LoadedCounts loaded) {
            if (loadIsLate(*note)) {
                endLoad(*note);
                return;
            }
            mergeLoaded(loaded, *note);
            applyCounts(CountUpdate::loaded(loaded, m_counts.filters().lens.has_value()));
            m_fullLoadRunning = false;
            countAhead();
            ensureOverTime(note->done);
        });
}

LoadedCounts StatisticsModel::carryOver() const
{
    LoadedCounts carried;
    carried.allLenses = m_counts.lenses();
    carried.lensBrands = m_counts.lensBrands();
    carried.brandOrder = m_counts.brandOrder();
    carried.sourceCount = m_counts.sourceCount();
    carried.sourcesFailed = m_counts.sourcesReadFailed();
    carried.coverage = m_counts.headerCoverage();
    return carried;
}

void StatisticsModel::mergeLoaded(LoadedCounts& loaded, const LoadNote& note) const
{
    auto copyEntry = [](const auto& from, auto& to, const std::string& id) {
        if (const auto found = from.find(id); found != from.end()) {
            to[id] = found->second;
        } else {
            to.erase(id);
        }
    };
    if (note.request.rangeChanged) {
        const std::string& id = note.request.selected.id;
        copyEntry(m_counts.groups(), loaded.groups, id);
        copyEntry(m_counts.countedBy(), loaded.countedBy, id);
        copyEntry(m_counts.splitCounted(), loaded.splits, id);
        copyEntry(m_counts.overTimeCounted(), loaded.overTimes, id);
    }
    std::erase_if(loaded.splits, [&](const auto& entry) { return storedSplitId(entry.first) != entry.second.split; });
    std::erase_if(loaded.overTimes, [&](const auto& entry) {
        for (const Statistic& statistic : Statistic::all()) {
            if (statistic.id == entry.first) {
                return split(statistic) || storedChartStyle(statistic) != ChartStyle::overTime;
            }
        }
        return true;
    });
    if (m_counts.filters().lens != note.request.filters.lens) {
        const std::string& narrowed = Statistic::narrowedByLens().id;
        copyEntry(m_counts.groups(), loaded.groups, narrowed);
        copyEntry(m_counts.countedBy(), loaded.countedBy, narrowed);
    }
}

} // namespace corvel
