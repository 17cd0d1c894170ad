#pragma once

#include <optional>

#include <QObject>

#include "library/SourceState.h"

namespace corvel {

class ApplePhotosCoordinator;
class Library;
class StatisticsModels;
class StatisticsView;

/// Keeps the statistics models told about the library and its Apple Photos peer: the sources, the
/// scan generation, whether anything scans, which sources fill in live, the live counter and the
/// completed scans. Also keeps a statistics screen told about the jobs on its sources.
class StatisticsFeed : public QObject {
    Q_OBJECT

public:
    /// Tells `models` the library's state at once and follows it from then on. The library, its
    /// peer and the models must outlive the feed.
    StatisticsFeed(
        Library& library, ApplePhotosCoordinator& applePhotos, StatisticsModels& models, QObject* parent = nullptr);

    /// Prepares every source's statistics, the first time only; from then on sources learned later
    /// are prepared at once.
    void prepare();
    /// A scan runs, or the Apple Photos header pass does.
    bool isScanning() const;
    /// Gives `view` the jobs running on its sources and the iCloud details action, now and on every
    /// change, for as long as the view lives.
    void follow(StatisticsView& view) const;

private:
    void followWork();
    void updateSources();
    void learnSources();
    void scanCompleted(const std::optional<CompletedScan>& completed);

    Library& m_library;
    ApplePhotosCoordinator& m_applePhotos;
    StatisticsModels& m_models;
    bool m_prepared = false;
};

} // namespace corvel
