/*
 * Copies the source rows and their photo and video counts out of the store once, so that the
 * lookups search the copy and never query the store. Every store failure is absorbed while
 * reading. A failed row query leaves `rows` unset, which stays distinct from an empty store, where
 * `rows` holds an empty list.
 */
#include "shell/StoreSnapshot.h"

#include <exception>

#include "store/MediaStore.h"

namespace corvel {

namespace {

// A count that throws becomes 0, so one failing count loses neither the row nor the other counts.
std::int64_t countOrZero(const MediaStore& store, std::int64_t sourceId, MediaKind kind)
{
    try {
        return store.itemCount(sourceId, kind);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

StoreSnapshot StoreSnapshot::read(const MediaStore& store)
{
    StoreSnapshot snapshot;
    try {
        snapshot.rows = store.sources();
    } catch (const std::exception&) {
        return snapshot;
    }
    for (const SourceRecord& row : *snapshot.rows) {
        snapshot.counts[row.id]
            = {countOrZero(store, row.id, MediaKind::photo), countOrZero(store, row.id, MediaKind::video)};
    }
    return snapshot;
}

std::optional<SourceRecord> StoreSnapshot::firstOfKind(const std::string& kind) const
{
    // Unset rows are searched as an empty list, so a failed read finds nothing.
    for (const SourceRecord& row : rows.value_or(std::vector<SourceRecord>{})) {
        if (row.kind == kind) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<SourceRecord> StoreSnapshot::find(const std::string& kind, const std::string& location) const
{
    for (const SourceRecord& row : rows.value_or(std::vector<SourceRecord>{})) {
        if (row.kind == kind && row.location == location) {
            return row;
        }
    }
    return std::nullopt;
}

StoreSnapshot::Counts StoreSnapshot::countsOf(std::int64_t sourceId) const
{
    const auto found = counts.find(sourceId);
    return found == counts.end() ? Counts{} : found->second;
}

} // namespace corvel
