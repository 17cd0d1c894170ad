// Loading: the quick pass for the statistic on screen, then the full pass for everything else.
#include "common/Background.h"
#include "statsmodel/CountingScheduler.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

struct CountingScheduler::LoadNote {
    int serial = 0;
    int rangeGeneration = 0;
    bool rangeChanged = false;
    StatisticsCounting::LoadRequest request;
    Completion done;
    std::optional<QuickCounts> quick; ///< the quick pass, once counted
    std::optional<std::vector<std::string>> brandOrder; ///< read beside the quick pass, once read
    bool brandOrderBeside = false; ///< the brand order is read beside the quick pass
};

QFuture<void> CountingScheduler::load()
{
    if (!m_loading) {
        m_loading = fullLoad(false);
    }
    return *m_loading;
}

QFuture<void> CountingScheduler::fullLoad(bool rangeChanged)
{
    Completion done;
    ++m_serial;
    m_target.countersMoved(StatisticsField::serial);
    cancelAhead();
    m_fullLoadRunning = true;
    runLoad(m_serial, rangeChanged, done);
    return done.future();
}

void CountingScheduler::runLoad(int serial, bool rangeChanged, Completion done)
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
    Background::run(
        *m_environment.counting, this,
        [store = &m_model.store(), sourceId = recordIdOf(m_model.selection())] {
            return StatisticsCounting::selectionSourceIds(*store, sourceId);
        },
        [this, serial, generation, rangeChanged, done, end](const std::set<std::int64_t>& ids) {
            if (m_serial != serial) {
                end();
                return;
            }
            CountUpdate sources;
            sources.sourceIds = ids;
            m_target.applyCounts(sources);
            auto note = std::make_shared<LoadNote>();
            note->serial = serial;
            note->rangeGeneration = generation;
            note->rangeChanged = rangeChanged;
            note->done = done;
            note->request = loadRequest();
            runPasses(note);
        });
}

bool CountingScheduler::loadIsLate(const LoadNote& note) const
{
    return m_serial != note.serial || m_rangeGeneration != note.rangeGeneration;
}

void CountingScheduler::endLoad(const LoadNote& note)
{
    if (m_serial == note.serial) {
        m_fullLoadRunning = false;
    }
    note.done.finish();
}

void CountingScheduler::runPasses(const std::shared_ptr<LoadNote>& note)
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

void CountingScheduler::quickPassCounted(const std::shared_ptr<LoadNote>& note)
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
    const bool fits = m_model.filters().lens == note->request.filters.lens || !statistic.traits.narrowsByLens;
    // A reload moves the counts on screen to the new ones; a first load shows them at once.
    const bool reload = !note->request.beganEmpty;
    m_target.applyCounts(CountUpdate::quick(*note->quick, note->brandOrder, statistic.id,
        fits ? std::optional(countChoices(statistic)) : std::nullopt, reload));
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
            m_target.applyCounts(
                CountUpdate::loaded(loaded, m_model.filters().lens.has_value(), !note->request.beganEmpty));
            m_fullLoadRunning = false;
            countAhead();
            ensureOverTime(note->done);
        });
}

LoadedCounts CountingScheduler::carryOver() const
{
    LoadedCounts carried;
    carried.allLenses = m_model.lenses();
    carried.lensBrands = m_model.lensBrands();
    carried.brandOrder = m_model.brandOrder();
    carried.sourceCount = m_model.sourceCount();
    carried.sourcesFailed = m_model.sourcesReadFailed();
    carried.coverage = m_model.headerCoverage();
    return carried;
}

void CountingScheduler::mergeLoaded(LoadedCounts& loaded, const LoadNote& note) const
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
        copyEntry(m_model.groups(), loaded.groups, id);
        copyEntry(m_model.countedBy(), loaded.countedBy, id);
        copyEntry(m_model.splitCounted(), loaded.splits, id);
        copyEntry(m_model.overTimeCounted(), loaded.overTimes, id);
    }
    std::erase_if(
        loaded.splits, [&](const auto& entry) { return m_model.storedSplitId(entry.first) != entry.second.split; });
    std::erase_if(loaded.overTimes, [&](const auto& entry) {
        const Statistic* statistic = Statistic::byId(entry.first);
        return statistic == nullptr || m_model.split(*statistic)
               || m_model.storedChartStyle(*statistic) != ChartStyle::overTime;
    });
    if (m_model.filters().lens != note.request.filters.lens) {
        const std::string& narrowed = Statistic::narrowedByLens().id;
        copyEntry(m_model.groups(), loaded.groups, narrowed);
        copyEntry(m_model.countedBy(), loaded.countedBy, narrowed);
    }
}

} // namespace corvel
