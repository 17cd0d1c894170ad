/*
 * Reads the source rows first, then the counts for each row id, then the Apple Photos coverage,
 * and keeps what it has when a step throws a standard exception. The lookups afterwards work on
 * the rows and counts held in the snapshot and do not go back to the store.
 */
#include "library/StoreSnapshot.h"

#include <exception>

#include "readers/photos/ApplePhotosHeaderPass.h"
#include "store/MediaStore.h"

namespace corvel {

namespace {

std::int64_t countOrZero(const MediaStore& store, std::int64_t sourceId, MediaKind kind)
{
    try {
        return store.itemCount(sourceId, kind);
    } catch (const std::exception&) {
        return 0;
    }
}

HeaderPass::Coverage toCoverage(const ApplePhotosHeaderPass::Coverage& coverage)
{
    // Filled by position with five counts, so the order must match the members of
    // HeaderPass::Coverage.
    return {coverage.read, coverage.pending, coverage.notLocal, coverage.failed, coverage.fromLibrary};
}

} // namespace

std::optional<HeaderPass::Coverage> StoreSnapshot::coverageOf(MediaStore& store, std::int64_t sourceId)
{
    try {
        return toCoverage(ApplePhotosHeaderPass::coverage(store, sourceId));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

StoreSnapshot StoreSnapshot::read(MediaStore& store)
{
    StoreSnapshot snapshot;
    try {
        snapshot.rows = store.sources();
    } catch (const std::exception&) {
        // Rows and coverage stay absent and the counts empty, which keeps a failed read apart from
        // a store without sources.
        return snapshot;
    }
    for (const SourceRecord& row : *snapshot.rows) {
        snapshot.counts[row.id]
            = {countOrZero(store, row.id, MediaKind::photo), countOrZero(store, row.id, MediaKind::video)};
    }
    if (const auto applePhotos = snapshot.firstOfKind(SourceKind::applePhotos)) {
        snapshot.applePhotosCoverage = coverageOf(store, applePhotos->id);
    } else {
        // Without an Apple Photos row the coverage is known to be all zeros; absent is kept for a
        // count that failed.
        snapshot.applePhotosCoverage = HeaderPass::Coverage{};
    }
    return snapshot;
}

std::optional<SourceRecord> StoreSnapshot::firstOfKind(SourceKind kind) const
{
    // Unread rows are searched like an empty list. The loop runs over a copy, and the match is
    // returned by value.
    for (const SourceRecord& row : rows.value_or(std::vector<SourceRecord>{})) {
        if (row.kind == kindText(kind)) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<SourceRecord> StoreSnapshot::find(SourceKind kind, const std::string& location) const
{
    for (const SourceRecord& row : rows.value_or(std::vector<SourceRecord>{})) {
        if (row.kind == kindText(kind) && row.location == location) {
            return row;
        }
    }
    return std::nullopt;
}

StoreSnapshot::Counts StoreSnapshot::countsOf(std::int64_t sourceId) const
{
    const auto found = counts.find(sourceId);
    // An id without counts reads as zero photos and videos, and looking it up adds no entry to the
    // map.
    return found == counts.end() ? Counts{} : found->second;
}

} // namespace corvel
