#include "store/MediaStore.h"

#include "platform/ContinuousClock.h"
#include "platform/DatabaseConnection.h"
#include "store/ImportTime.h"
#include "store/ItemInserter.h"
#include "store/ReaderRules.h"
#include "store/ScanPhases.h"
#include "store/StoredItems.h"

#include <algorithm>

namespace corvel {

namespace {

constexpr std::size_t batchSize = 1000;
// Changed items wait to be rewritten in the order of their rows, which keeps each table's pages
// together; this many at most, so that a rescan where everything changed holds no more in memory.
constexpr std::size_t rewriteBatchSize = 10000;

const std::string selectSourceSql = "SELECT id FROM source WHERE kind = ? AND location = ?";

// Adds the time of one stretch to the bound recorder, also when the stretch throws.
template <typename Body> void timed(ScanPhases::Recorder* recorder, std::string_view phase, Body&& body)
{
    if (recorder == nullptr) {
        body();
        return;
    }
    const auto start = ContinuousClock::now();
    try {
        body();
    } catch (...) {
        recorder->add(phase, ContinuousClock::now() - start);
        throw;
    }
    recorder->add(phase, ContinuousClock::now() - start);
}

// The working state of one import on the writer connection, from BEGIN IMMEDIATE to the final
// commit or the clean-up.
class ImportRun {
public:
    ImportRun(DatabaseConnection& db, const MediaStore::ImportRequest& request)
        : m_db(db)
        , m_request(request)
        , m_interval(request.flushInterval.value_or(std::chrono::nanoseconds{0}))
        , m_recorder(ScanPhases::currentRecorder())
    { }

    MediaStore::ImportCount run()
    {
        // Rewrites and deletions of a rescan land all over a large source's tables; SQLite's own
        // cache of 2 MiB would read most of their pages again for each one.
        m_db.execute("PRAGMA cache_size = -65536");
        m_db.execute("BEGIN IMMEDIATE");
        try {
            importAll();
        } catch (...) {
            cleanUp();
            throw;
        }
        return {m_sourceId, m_runningTotal};
    }

private:
    void importAll()
    {
        findOrMakeSource();
        timed(m_recorder, "delete previous items", [&] { m_stored = StoredItems::load(m_db, m_sourceId); });
        m_inserter.emplace(m_db, m_sourceId);
        m_batch.reserve(batchSize);
        m_lastCommit = ContinuousClock::now();
        m_request.scan([this](std::int64_t total) { expectTotal(total); },
            [this](MediaItem item) { addItem(std::move(item)); },
            [this](const std::string& sourceItemId) { return keep(sourceItemId); });
        const bool lastBatchEmpty = m_batchCount == 0;
        insertBatch();
        rewriteChanged();
        if (!(lastBatchEmpty && m_runningTotal != 0)) {
            report();
        }
        timed(m_recorder, "delete previous items", [&] { deleteGone(); });
        m_db.run("UPDATE source SET imported_at = ?, rules_version = ? WHERE id = ?", importTimeNow(),
            ReaderRules::currentVersion, m_sourceId);
        m_db.execute("COMMIT");
    }

    void findOrMakeSource()
    {
        const MediaStore::ImportRequest& r = m_request;
        m_sourceExisted = m_db.fetchInt(selectSourceSql, r.kind, r.location).has_value();
        m_db.run("INSERT INTO source (kind, name, location) VALUES (?, ?, ?)\n"
                 "ON CONFLICT (kind, location) DO UPDATE SET name = excluded.name",
            r.kind, r.name, r.location);
        m_sourceId = m_db.fetchInt(selectSourceSql, r.kind, r.location).value_or(0);
        if (r.flushInterval) {
            m_firstImport
                = m_db.fetchInt("SELECT COUNT(*) FROM media_item WHERE source_id = ?", m_sourceId).value_or(0) == 0;
        }
    }

    void expectTotal(std::int64_t total)
    {
        m_expectedTotal = total;
        if (m_request.progress) {
            m_request.progress(ImportProgress{0, total});
        }
    }

    void addItem(MediaItem item)
    {
        m_batch.push_back(std::move(item));
        ++m_batchCount;
        flushWhenDue();
    }

    // A kept item counts like an emitted one: in the batch, the running total and the reports.
    bool keep(const std::string& sourceItemId)
    {
        StoredItems::Entry* entry = m_stored.find(sourceItemId);
        if (entry == nullptr || entry->had) {
            return false;
        }
        entry->had = true;
        ++m_batchCount;
        flushWhenDue();
        return true;
    }

    void flushWhenDue()
    {
        const bool due = m_firstImport && ContinuousClock::now() - m_lastCommit >= m_interval;
        if (m_batchCount < batchSize && !due) {
            return;
        }
        insertBatch();
        if (due) {
            m_db.execute("COMMIT");
            m_db.execute("BEGIN IMMEDIATE");
            m_lastCommit = ContinuousClock::now();
        }
        report();
    }

    void insertBatch()
    {
        timed(m_recorder, "insert items", [&] {
            for (MediaItem& item : m_batch) {
                store(std::move(item));
            }
        });
        m_runningTotal += static_cast<std::int64_t>(m_batchCount);
        m_batch.clear();
        m_batchCount = 0;
        if (m_changed.size() >= rewriteBatchSize) {
            rewriteChanged();
        }
    }

    // An item the source held unchanged stays as it is; a changed one is rewritten in its row,
    // later. An id that came before in this import goes to the plain insert, which refuses it as
    // the duplicate it is.
    void store(MediaItem item)
    {
        const ItemDigest digest = itemDigest(item);
        StoredItems::Entry* entry = m_stored.find(item.sourceItemId);
        if (entry == nullptr || entry->had) {
            m_inserter->insert(item, digest);
            return;
        }
        entry->had = true;
        if (entry->digest != digest) {
            m_changed.push_back({entry->rowId, digest, std::move(item)});
        }
    }

    void rewriteChanged()
    {
        timed(m_recorder, "insert items", [&] {
            std::sort(m_changed.begin(), m_changed.end(),
                [](const Changed& a, const Changed& b) { return a.rowId < b.rowId; });
            for (const Changed& changed : m_changed) {
                m_inserter->rewrite(changed.rowId, changed.item, changed.digest);
            }
        });
        m_changed.clear();
    }

    // The stored items that did not come again go with everything hanging from them, and so do the
    // albums no item is in any more: the albums are then exactly those of the new items.
    void deleteGone()
    {
        for (const std::int64_t rowId : m_stored.rowsNotHad()) {
            m_db.run("DELETE FROM media_item WHERE id = ?", rowId);
        }
        m_db.run("DELETE FROM album WHERE source_id = ? AND NOT EXISTS "
                 "(SELECT 1 FROM item_album WHERE item_album.album_id = album.id)",
            m_sourceId);
    }

    void report()
    {
        if (m_request.progress) {
            m_request.progress(ImportProgress{m_runningTotal, m_expectedTotal});
        }
    }

    // A failed rescan rolls back to the previous items. A failed first import has committed steps
    // of its own: they go too, with the source row when this import made it.
    void cleanUp() noexcept
    {
        m_db.rollbackQuietly();
        if (!m_firstImport) {
            return;
        }
        try {
            m_db.inTransaction([&] {
                if (m_sourceExisted) {
                    MediaStore::deletePreviousItems(m_db, m_sourceId);
                } else {
                    m_db.run("DELETE FROM source WHERE id = ?", m_sourceId);
                }
            });
        } catch (...) {
            // The import's own error is the one to report; a store that cannot even be cleaned up
            // is left for removeUnfinishedSources at the next start.
        }
    }

    DatabaseConnection& m_db;
    const MediaStore::ImportRequest& m_request;
    std::chrono::nanoseconds m_interval;
    ScanPhases::Recorder* m_recorder;

    std::int64_t m_sourceId = 0;
    bool m_sourceExisted = true;
    bool m_firstImport = false;
    StoredItems m_stored;
    std::optional<ItemInserter> m_inserter;
    std::vector<MediaItem> m_batch;
    struct Changed {
        std::int64_t rowId = 0;
        ItemDigest digest{};
        MediaItem item;
    };
    std::vector<Changed> m_changed;
    // The batch's items together with the stored items kept since the last flush.
    std::size_t m_batchCount = 0;
    std::int64_t m_runningTotal = 0;
    std::optional<std::int64_t> m_expectedTotal;
    ContinuousClock::time_point m_lastCommit;
};

} // namespace

MediaStore::ImportCount MediaStore::runImport(const ImportRequest& request)
{
    return ScanPhases::measure("import transaction, total", [&] {
        return m_writer->writeWithoutTransaction([&](DatabaseConnection& db) { return ImportRun(db, request).run(); });
    });
}

void MediaStore::deletePreviousItems(DatabaseConnection& db, std::int64_t sourceId)
{
    // The item lists go first, in one statement per table: the cascades would remove the same rows
    // one item at a time, which takes about twice as long for a large source.
    for (const char* table : {"item_album", "item_keyword", "item_person", "item_attribute"}) {
        db.run(
            std::string("DELETE FROM ") + table + " WHERE item_id IN (SELECT id FROM media_item WHERE source_id = ?)",
            sourceId);
    }
    db.run("DELETE FROM media_item WHERE source_id = ?", sourceId);
    db.run("DELETE FROM album WHERE source_id = ?", sourceId);
}

} // namespace corvel
