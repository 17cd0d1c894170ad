/*
 * Builds the starting state of a source and derives what the screens show from it. The phase is a
 * variant, so its accessors answer with a value only in the matching alternative and are absent
 * otherwise.
 */
#include "library/SourceState.h"

#include "common/SourceTitle.h"
#include "readers/FolderSource.h"

namespace corvel {

std::optional<ImportProgress> Phase::progress() const
{
    if (const auto* scanning = std::get_if<Scanning>(&value)) {
        return scanning->progress;
    }
    return std::nullopt;
}

std::optional<QString> Phase::failedTitle() const
{
    if (const auto* failed = std::get_if<Failed>(&value)) {
        return failed->title;
    }
    return std::nullopt;
}

SourceState SourceState::fresh(SourceKind kind)
{
    SourceState state;
    state.kind = kind;
    switch (kind) {
    case SourceKind::lightroom:
        state.id = lightroomId;
        break;
    case SourceKind::applePhotos:
        state.id = applePhotosId;
        break;
    case SourceKind::sample:
        state.id = sampleId;
        break;
    case SourceKind::folder:
        // A folder has no fixed id, so its state leaves here with an empty one; folder() takes the
        // id from the path instead.
        break;
    }
    return state;
}

SourceState SourceState::folder(const std::filesystem::path& folder)
{
    SourceState state;
    state.id = FolderSource::locationOf(folder);
    state.kind = SourceKind::folder;
    state.url = folder;
    return state;
}

QString SourceState::displayName() const
{
    return sourceTitle(kind, url, record ? std::string_view(record->name) : std::string_view());
}

ScanFraction HeaderPass::Coverage::doneFraction() const
{
    // With 50 read, 30 pending, 10 not local, 5 failed and 5 from the library this gives 70 of
    // 100: failures count as done.
    const std::int64_t all = read + pending + notLocal + failed + fromLibrary;
    return {all - pending, all};
}

} // namespace corvel
