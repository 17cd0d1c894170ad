#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/ScreenKind.h"
#include "common/SourceSelection.h"
#include "stats/SnapshotKeeper.h"
#include "stats/StatisticsCache.h"
#include "statsmodel/StatisticsModel.h"
#include "store/SourceKind.h"

namespace corvel {

class MediaStore;
class StoredChoices;

/// The root view's side of the statistics screen: one model per source selection, kept while the
/// stored data is unchanged; the model on show told about scans and live data; a source's
/// statistics opened by themselves after its first scan; every scanned source's model prepared in
/// the background. Fed by plain calls from the library's state, it answers with signals.
class StatisticsModels : public QObject {
    Q_OBJECT

public:
    /// A source with stored items, as the library lists it.
    struct Source {
        std::string id; ///< the library's id: "lightroom", "applePhotos", "sample" or a folder's id
        SourceKind kind = SourceKind::folder;
        std::optional<std::filesystem::path> location; ///< the folder or the library package
        SourceRecordId recordId;
        std::string recordName;
        std::int64_t photoCount = 0;
    };

    StatisticsModels(
        MediaStore& store, StoredChoices& choices, StatisticsModel::Environment environment, QObject* parent = nullptr);
    ~StatisticsModels() override;

    /// "Lightroom", the folder's name, "Apple Photos", "Sample".
    static QString title(const Source& source);
    static QString allSourcesTitle();

    // What the library and the root view say ---------------------------------------------------------
    /// The scanned sources in display order (Lightroom, Apple Photos, folders, sample). True when
    /// the selections that `prepare` makes models for changed with them.
    bool setSources(std::vector<Source> sources);
    /// A new scan generation: stored data changed.
    void setScanGeneration(int generation);
    /// Any scan runs, or the Apple Photos header pass runs.
    void setScanning(bool scanning);
    /// The record ids whose first scan or header pass fills its numbers in live.
    void setLiveSources(std::set<SourceRecordId> recordIds);
    /// The library's live counter rose.
    void liveCounterRose();
    void setScreen(ScreenKind screen);
    void setModalShowing(bool showing);
    void setICloudOfferPending(bool pending);
    /// A first scan, or a rescan started from the tile, of the source `id` completed; `busyElsewhere`
    /// when another source is scanning.
    void scanCompleted(const std::string& id, bool busyElsewhere);

    // What the root view asks ------------------------------------------------------------------------------
    StatisticsModel* statisticsModel(SourceSelection selection);
    /// Shows the statistics of `selection`, keeping the statistic on show, and has them loaded.
    StatisticsModel* openStatistics(SourceSelection selection);
    StatisticsModel* shown() const { return m_shown.get(); }
    ScreenKind screen() const { return m_screen; }
    bool isCached(SourceSelection selection) const { return m_cache.entries.contains(selection); }
    /// The title of the statistics of `selection`: the source's, or "All sources".
    QString titleOf(SourceSelection selection) const;
    /// Makes and loads, one after another, the model of every scanned source and of all sources.
    void prepare();
    /// Forgets every model, the one on show included, so that none made before is used again (after
    /// the reset).
    void dropAll();
    /// The statistics snapshot the models count from now; none while items are added live.
    CountingSnapshot snapshot() { return m_snapshots->snapshot(); }
    bool isPreparing() const { return m_preparing; }

signals:
    /// The statistics screen of `model` is to be shown.
    void statisticsRequested(corvel::StatisticsModel* model);
    /// The sources screen is to be shown: the source on show went away.
    void sourcesRequested();
    /// Statistics were opened: pending tile-rescan completions are done with.
    void rescanCompletionsHandled();
    /// The background preparation ended (finished or given up).
    void preparationEnded();

private:
    using ModelPointer = std::shared_ptr<StatisticsModel>;

    bool isLive(SourceSelection selection) const;
    std::vector<const Source*> countedSources(SourceSelection selection) const;
    void prepareFrom(std::size_t index, int token);
    std::vector<SourceSelection> preparedSelections() const;
    void endPreparation();

    MediaStore& m_store;
    StoredChoices& m_choices;
    StatisticsModel::Environment m_environment;
    std::shared_ptr<SnapshotKeeper> m_snapshots;
    std::vector<Source> m_sources;
    StatisticsCache<ModelPointer, SourceSelection> m_cache;
    ModelPointer m_shown;
    int m_generation = 0;
    bool m_scanning = false;
    std::set<SourceRecordId> m_live;
    ScreenKind m_screen = ScreenKind::sources;
    bool m_modalShowing = false;
    bool m_iCloudOfferPending = false;
    int m_prepareToken = 0;
    bool m_preparing = false;
};

} // namespace corvel
