#include "shell/StatisticsFeed.h"

#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"

namespace corvel::StatisticsFeed {

std::vector<StatisticsModels::Source> sources(const Library& library)
{
    std::vector<StatisticsModels::Source> scanned;
    for (const SourceState& state : library.scannedSources()) {
        scanned.push_back(
            {state.id, state.kind, state.url, SourceRecordId{state.record->id}, state.record->name, state.photoCount});
    }
    return scanned;
}

std::set<SourceRecordId> liveRecordIds(const Library& library)
{
    std::set<SourceRecordId> live;
    for (const ScanActivity& activity : library.activities(std::nullopt)) {
        if (!activity.isLive) {
            continue;
        }
        const std::optional<SourceState> state = library.source(activity.id);
        if (state && state->record) {
            live.insert(SourceRecordId{state->record->id});
        }
    }
    return live;
}

bool isScanning(const Library& library, const ApplePhotosCoordinator& applePhotos)
{
    return library.isScanning() || applePhotos.headerPass().status == HeaderPass::Status::running;
}

} // namespace corvel::StatisticsFeed
