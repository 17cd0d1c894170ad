/*
 * Builds a filter over all sources except those of the sample kind, with lens and date range left
 * open.
 */
#include "stats/FilterSet.h"

#include "store/MediaStore.h"
#include "store/SourceKind.h"

namespace corvel {

FilterSet FilterSet::realSources(const MediaStore& store, std::set<MediaKind> mediaKinds)
{
    return realSources(store.sources(), std::move(mediaKinds));
}

FilterSet FilterSet::realSources(const std::vector<SourceRecord>& sources, std::set<MediaKind> mediaKinds)
{
    // Stays an empty set when only samples exist, so the filter then counts nothing rather than
    // everything.
    std::set<std::int64_t> ids;
    for (const SourceRecord& source : sources) {
        if (source.kind != kindText(SourceKind::sample)) {
            ids.insert(source.id);
        }
    }
    return FilterSet{std::move(ids), std::move(mediaKinds), std::nullopt, std::nullopt};
}

} // namespace corvel
