#include "shell/StatisticsFeed.h"

#include "library/Library.h"

namespace corvel::StatisticsFeed {

namespace {

StatisticsModels::Kind kindOf(SourceKind kind)
{
    switch (kind) {
    case SourceKind::lightroom:
        return StatisticsModels::Kind::lightroom;
    case SourceKind::applePhotos:
        return StatisticsModels::Kind::applePhotos;
    case SourceKind::sample:
        return StatisticsModels::Kind::sample;
    case SourceKind::folder:
        break;
    }
    return StatisticsModels::Kind::folder;
}

std::optional<QString> locationOf(const SourceState& state)
{
    if (!state.url) {
        return std::nullopt;
    }
    return QString::fromStdString(state.url->string());
}

} // namespace

std::vector<StatisticsModels::Source> sources(const Library& library)
{
    std::vector<StatisticsModels::Source> scanned;
    for (const SourceState& state : library.scannedSources()) {
        scanned.push_back({QString::fromStdString(state.id), kindOf(state.kind), locationOf(state), state.record->id,
            QString::fromStdString(state.record->name), state.photoCount});
    }
    return scanned;
}

std::set<std::int64_t> liveRecordIds(const Library& library)
{
    std::set<std::int64_t> live;
    for (const ScanActivity& activity : library.activities(std::nullopt)) {
        if (!activity.isLive) {
            continue;
        }
        const std::optional<SourceState> state = library.source(activity.id);
        if (state && state->record) {
            live.insert(state->record->id);
        }
    }
    return live;
}

bool isScanning(const Library& library)
{
    return library.isScanning() || library.headerPass().status == HeaderPass::Status::running;
}

std::optional<std::string> sourceId(const Library& library, std::int64_t recordId)
{
    for (const SourceState& state : library.scannedSources()) {
        if (state.record->id == recordId) {
            return state.id;
        }
    }
    return std::nullopt;
}

} // namespace corvel::StatisticsFeed
