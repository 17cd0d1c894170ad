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
            FilterSet filters = m_filters;
            filters.sourceIds = ids;
            assign(m_filters, filters, Field::filters);
            auto note = std::make_shared<LoadNote>();
            note->serial = serial;
            note->rangeGeneration = generation;
            note->rangeChanged = rangeChanged;
            note->done = done;
            StatisticsCounting::LoadRequest& request = note->request;
            request.store = &m_store;
            request.snapshot = countingSnapshot();
            request.sourceId = recordIdOf(m_selection);
            request.filters = m_filters;
            request.chosenRange = m_chosenRange;
            request.selected = m_selected;
            request.split = split(m_selected);
            request.overTime = overTimeSet();
            request.storedSplits = storedSplits();
            request.beganEmpty = m_groups.empty();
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
    {
        Change change(*this);
        applyQuick(*note);
    }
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
            {
                Change change(*this);
                applyLoaded(loaded);
            }
            m_fullLoadRunning = false;
            countAhead();
            ensureOverTime(note->done);
        });
}

void StatisticsModel::applyQuick(const LoadNote& note)
{
    const QuickCounts& quick = *note.quick;
    if (const auto& order = note.brandOrder ? note.brandOrder : quick.brandOrder) {
        assign(m_brandOrder, *order, Field::brandOrder);
    }
    assign(m_histogram, quick.histogram, Field::histogram);
    FilterSet filters = m_filters;
    filters.dateRange = quick.range;
    assign(m_filters, filters, Field::filters);
    const Statistic& statistic = note.request.selected;
    if (m_filters.lens == note.request.filters.lens || !statistic.traits.narrowsByLens) {
        const std::optional<std::string> quickSplit
            = quick.split ? std::optional<std::string>(quick.split->split) : std::nullopt;
        applyCountedEntries(
            statistic.id, quick.counted, quick.split, quick.overTime, storedSplitId(statistic.id) != quickSplit);
        m_staleForRange.erase(statistic.id);
        changed(Field::staleForRange);
    }
    assign(m_photoCount, quick.photoCount, Field::photoCount);
    assign(m_rangeCount, quick.rangeCount, Field::rangeCount);
    assign(m_countedRange, quick.range, Field::countedRange);
}

void StatisticsModel::applyCountedEntries(const std::string& statisticId, const Counted& counted,
    const std::optional<SplitCounted>& split, const std::optional<OverTimeCounted>& overTime, bool keepOtherSplit)
{
    m_groups[statisticId] = counted.groups;
    changed(Field::groups);
    m_countedBy[statisticId] = counted.dimension;
    changed(Field::countedBy);
    if (!keepOtherSplit) {
        if (split) {
            m_splitCounted[statisticId] = *split;
        } else {
            m_splitCounted.erase(statisticId);
        }
        changed(Field::splitCounted);
    }
    const Statistic* statistic = nullptr;
    for (const Statistic& candidate : Statistic::all()) {
        if (candidate.id == statisticId) {
            statistic = &candidate;
        }
    }
    if (statistic != nullptr && overTime && chartStyle(*statistic) == ChartStyle::overTime) {
        m_overTimeCounted[statisticId] = *overTime;
    } else {
        m_overTimeCounted.erase(statisticId);
    }
    changed(Field::overTimeCounted);
}

LoadedCounts StatisticsModel::carryOver() const
{
    LoadedCounts carried;
    carried.allLenses = m_lenses;
    carried.lensBrands = m_lensBrands;
    carried.brandOrder = m_brandOrder;
    carried.sourceCount = m_sourceCount;
    carried.sourcesFailed = m_sourcesReadFailed;
    carried.coverage = m_headerCoverage;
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
        copyEntry(m_groups, loaded.groups, id);
        copyEntry(m_countedBy, loaded.countedBy, id);
        copyEntry(m_splitCounted, loaded.splits, id);
        copyEntry(m_overTimeCounted, loaded.overTimes, id);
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
    if (m_filters.lens != note.request.filters.lens) {
        const std::string& narrowed = Statistic::narrowedByLens().id;
        copyEntry(m_groups, loaded.groups, narrowed);
        copyEntry(m_countedBy, loaded.countedBy, narrowed);
    }
}

void StatisticsModel::applyLoaded(const LoadedCounts& loaded)
{
    assign(m_groups, loaded.groups, Field::groups);
    assign(m_countedBy, loaded.countedBy, Field::countedBy);
    assign(m_splitCounted, loaded.splits, Field::splitCounted);
    assign(m_overTimeCounted, loaded.overTimes, Field::overTimeCounted);
    assign(m_lensBrands, loaded.lensBrands, Field::lensBrands);
    assign(m_photoCount, loaded.photoCount, Field::photoCount);
    assign(m_rangeCount, loaded.rangeCount, Field::rangeCount);
    assign(m_countedRange, loaded.range, Field::countedRange);
    assign(m_staleForRange, std::set<std::string>{}, Field::staleForRange);
    assign(m_sourceCount, loaded.sourceCount, Field::sourceCount);
    assign(m_sourcesReadFailed, loaded.sourcesFailed, Field::sourcesReadFailed);
    assign(m_headerCoverage, loaded.coverage, Field::headerCoverage);
    assign(m_brandOrder, loaded.brandOrder, Field::brandOrder);
    assign(m_histogram, loaded.histogram, Field::histogram);
    FilterSet filters = m_filters;
    filters.dateRange = loaded.range;
    assign(m_filters, filters, Field::filters);
    std::vector<GroupCount> lenses;
    std::copy_if(loaded.allLenses.begin(), loaded.allLenses.end(), std::back_inserter(lenses),
        [](const GroupCount& lens) { return !lens.isUnknown; });
    assign(m_lenses, lenses, Field::lenses);
    if (m_filters.lens) {
        assign(m_lensCropFactor, loaded.lensCropFactor, Field::lensCropFactor);
    }
}

} // namespace corvel
