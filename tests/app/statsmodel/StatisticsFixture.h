#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <memory>

#include "SyntheticSource.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "readers/SampleSource.h"
#include "saved/SavedViewList.h"
#include "statistics/StatisticsSheets.h"
#include "stats/Statistic.h"
#include "statsmodel/StatisticsModel.h"
#include "store/MediaStore.h"
#include "support/Patience.h"
#include "support/QueuedEvents.h"

namespace corvel {

/// A store, defaults, counting pools and a clock that only moves when the test moves it.
struct StatisticsFixture {
    std::unique_ptr<MediaStore> store = MediaStore::openInMemory();
    StoredChoices defaults{std::make_shared<MemoryDefaults>()};
    QThreadPool counting;
    QThreadPool ahead;
    StatisticsModel::Instant now{std::chrono::hours(1)};

    MemoryDefaults savedDefaults;
    SavedViewList savedViews{savedDefaults};
    QTemporaryDir shareFolder;

    StatisticsFixture() { ahead.setMaxThreadCount(1); }
    ~StatisticsFixture()
    {
        // Work still under way reads the store: it ends before the store goes.
        counting.waitForDone();
        ahead.waitForDone();
        QCoreApplication::processEvents();
    }

    StatisticsModel::Environment environment()
    {
        return StatisticsModel::Environment{&counting, &ahead, [this] { return now; }};
    }

    /// Where a screen saves its views and writes its pictures; its sheets open over nothing else.
    ScreenSharing sharing()
    {
        return ScreenSharing{savedViews, shareFolder.filePath(QStringLiteral("Share image")).toStdString(), {},
            [](QDialog* dialog) {
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->open();
            },
            [] { return false; }};
    }

    void advance(std::chrono::milliseconds by) { now += by; }

    std::int64_t addSynthetic(std::uint64_t seed, std::int64_t count)
    {
        SyntheticSource source(seed, count, "synthetic-" + std::to_string(seed));
        return store->importSource(source).sourceId;
    }

    /// A source of the given kind holding exactly `items`.
    std::int64_t addItems(const std::string& kind, const std::string& name, std::vector<MediaItem> items)
    {
        MediaStore::ImportRequest request;
        request.kind = kind;
        request.name = name;
        request.location = name;
        request.scan = [&items](const TotalCallback&, const ItemSink& sink, const auto&) {
            for (const MediaItem& item : items) {
                sink(item);
            }
        };
        return store->runImport(request).sourceId;
    }

    std::int64_t addSample()
    {
        SampleSource source;
        return store->importSource(source).sourceId;
    }

    std::unique_ptr<StatisticsModel> model(std::optional<std::int64_t> sourceId, std::int64_t photos = 0)
    {
        const SourceSelection selection = sourceId ? SourceSelection(SourceRecordId{*sourceId}) : std::nullopt;
        return std::make_unique<StatisticsModel>(
            *store, selection, QStringLiteral("Test"), false, photos, defaults, environment());
    }

    /// Lets every counting task end and every result reach the model.
    void drain()
    {
        auto idle = [this] { return counting.activeThreadCount() == 0 && ahead.activeThreadCount() == 0; };
        // A result arrives as an event and may start the next count. Once the pools are idle,
        // only events can start more work: a round that handles none means the work is done.
        for (int round = 0; round < 10000; ++round) {
            QVERIFY2(test::waitFor(idle), "counting did not end");
            if (test::deliverPosted() == 0) {
                return;
            }
        }
        QFAIL("counting did not end");
    }

    void loaded(StatisticsModel& model)
    {
        const QFuture<void> loading = model.load();
        CORVEL_TRY_VERIFY(loading.isFinished());
        drain();
    }
};

/// Counts the changes of a model that carry one field.
class FieldSpy {
public:
    FieldSpy(const StatisticsModel& model, StatisticsField field)
    {
        QObject::connect(&model, &StatisticsModel::changed, &m_context,
            [this, field](StatisticsFields changed) { m_count += changed.testFlag(field) ? 1 : 0; });
    }

    int count() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};

inline const Statistic& statistic(const std::string& id)
{
    for (const Statistic& candidate : Statistic::all()) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    throw std::out_of_range(id);
}

} // namespace corvel
