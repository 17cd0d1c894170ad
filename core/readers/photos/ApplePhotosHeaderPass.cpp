/*
 * Works through a source's pending photos chunk by chunk: it asks for their headers, turns each
 * answer into a replacement item with a new state, stores the chunk and reports progress. The
 * other half counts photos by that stored state in one grouped query, from which the shares and
 * the remaining count are derived. Both halves rely on the same state texts, so a photo the pass
 * has handled moves to another count.
 */
#include "readers/photos/ApplePhotosHeaderPass.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "readers/photos/MediaStorePhotoItems.h"
#include "store/MediaStore.h"

namespace corvel::ApplePhotosHeaderPass {

namespace {

struct ChunkOutcome {
    std::vector<ItemUpdate> updates;
    std::int64_t notLocal = 0;
    std::int64_t failed = 0;
};

// Results are looked up by source item id. An id without a result, or a header outcome without an
// item, ends as failed, so every photo of the chunk gets a state and exactly one update. Each
// update carries the stored item as it was read beside its replacement.
ChunkOutcome updateChunk(
    const std::vector<MediaItem>& chunk, const PhotoLibrary::HeaderResults& results, const CountryFill& fillCountry)
{
    ChunkOutcome outcome;
    outcome.updates.reserve(chunk.size());
    for (const MediaItem& stored : chunk) {
        const auto found = results.find(stored.sourceItemId);
        const PhotoLibrary::HeaderResult* result = found == results.end() ? nullptr : &found->second;
        if (result != nullptr && result->outcome == PhotoLibrary::HeaderResult::Outcome::header && result->item) {
            outcome.updates.push_back(
                {stored, ApplePhotosHeader::merge(*result->item, stored, ApplePhotosHeader::State::read, fillCountry)});
        } else if (result != nullptr && result->outcome == PhotoLibrary::HeaderResult::Outcome::notLocal) {
            ++outcome.notLocal;
            outcome.updates.push_back({stored, ApplePhotosHeader::markNotLocal(stored)});
        } else {
            ++outcome.failed;
            outcome.updates.push_back({stored, ApplePhotosHeader::markFailed(stored)});
        }
    }
    return outcome;
}

} // namespace

double Coverage::fraction() const
{
    const std::int64_t all = total();
    if (all <= 0) {
        return 1.0;
    }
    return static_cast<double>(withCameraDetails()) / static_cast<double>(all);
}

std::int64_t Coverage::percent() const
{
    const std::int64_t all = total();
    if (all <= 0) {
        // With 29 of 100 photos this gives 2900 / 100 = 29, while 0.29 * 100 in doubles is just
        // below 29 and would be cut to 28.
        return 100;
    }
    // In whole numbers: a floating-point share times 100 can land just under the true percent.
    return withCameraDetails() * 100 / all;
}

// Needs at least one photo marked as not local, but the share also counts pending and failed
// photos as lacking details. With 4 read, 5 failed and 1 not local the share is 0.4, which is low;
// exactly half is not.
bool Coverage::isLow() const
{
    if (notLocal < 1) {
        return false;
    }
    const std::int64_t all = total();
    if (all < 1) {
        return false;
    }
    return static_cast<double>(withCameraDetails()) / static_cast<double>(all) < lowShare;
}

bool Coverage::canAddICloudDetails(bool hasLibraryFile, bool isReading) const
{
    return notLocal > 0 && !hasLibraryFile && !isReading;
}

Progress run(PhotoItemStore& store, std::int64_t sourceId, const HeadersFunction& headers,
    const IsCancelled& isCancelled, const ProgressCallback& progress, const CountryFill& fillCountry)
{
    // The list is fixed here, so a photo marked not local during this run is not asked for again
    // until the next one.
    std::vector<MediaItem> pending = store.readItems(sourceId);
    std::erase_if(pending, [](const MediaItem& item) { return !ApplePhotosHeader::isPending(item); });

    Progress state;
    state.total = static_cast<std::int64_t>(pending.size());
    // Reports the total before any work, even when nothing is pending. Unlike the cancel check,
    // the callback is called without a test, so it must not be empty.
    progress(state);
    std::size_t done = 0;
    while (done < pending.size()) {
        // Cancelling takes effect between chunks: a chunk once begun is still written and counted,
        // and the returned progress then has `done` below `total`.
        if (isCancelled && isCancelled()) {
            break;
        }
        // The last chunk may be shorter: 450 pending photos are handled as 200, 200 and 50.
        const std::size_t end = std::min(done + chunkSize, pending.size());
        const std::vector<MediaItem> chunk(
            pending.begin() + static_cast<std::ptrdiff_t>(done), pending.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<std::string> ids;
        ids.reserve(chunk.size());
        for (const MediaItem& item : chunk) {
            ids.push_back(item.sourceItemId);
        }
        const ChunkOutcome outcome = updateChunk(chunk, headers(ids), fillCountry);
        // Written before the counts move, so progress never reports a chunk whose write threw.
        store.replaceUnchanged(sourceId, outcome.updates);
        done = end;
        state.done = static_cast<std::int64_t>(done);
        state.notLocal += outcome.notLocal;
        state.failed += outcome.failed;
        progress(state);
    }
    return state;
}

Progress run(MediaStore& store, std::int64_t sourceId, const HeadersFunction& headers, const IsCancelled& isCancelled,
    const ProgressCallback& progress)
{
    MediaStorePhotoItems items(store);
    return run(items, sourceId, headers, isCancelled, progress, sharedCountryFill());
}

Coverage coverage(MediaStore& store, std::int64_t sourceId)
{
    return store.writer().read([&](DatabaseConnection& db) { return coverageQuery(db, sourceId); });
}

Coverage coverageQuery(DatabaseConnection& db, std::int64_t sourceId)
{
    // The key is tested in the join, not in WHERE, so photos without the attribute stay in the
    // result with a NULL state. Each unknown text forms its own group, which is why pending is
    // added up over rows.
    SQLite::Statement& query = db.statement("SELECT a.value AS state, COUNT(*) AS n FROM media_item m\n"
                                            "LEFT JOIN item_attribute a ON a.item_id = m.id AND a.key = ?\n"
                                            "WHERE m.source_id = ? AND m.media_kind = 'photo' GROUP BY a.value",
        std::string(ApplePhotosHeader::attributeKey), sourceId);
    StatementCursor cursor(query);
    Coverage result;
    while (cursor.next()) {
        const std::int64_t count = query.getColumn("n").getInt64();
        const SQLite::Column state = query.getColumn("state");
        const std::optional<ApplePhotosHeader::State> known
            = state.isNull() ? std::nullopt : ApplePhotosHeader::stateFromRawValue(state.getString());
        if (!known) {
            result.pending += count;
            continue;
        }
        switch (*known) {
        case ApplePhotosHeader::State::read:
            result.read += count;
            break;
        case ApplePhotosHeader::State::notLocal:
            result.notLocal += count;
            break;
        case ApplePhotosHeader::State::failed:
            result.failed += count;
            break;
        case ApplePhotosHeader::State::library:
            result.fromLibrary += count;
            break;
        }
    }
    return result;
}

std::int64_t remainingCount(MediaStore& store, std::int64_t sourceId)
{
    const Coverage counts = coverage(store, sourceId);
    // The same photos that `isPending` accepts. The count can stay above zero after a full run: if
    // 3 of 10 photos turn out to be only in iCloud, 3 remain.
    return counts.pending + counts.notLocal;
}

} // namespace corvel::ApplePhotosHeaderPass
