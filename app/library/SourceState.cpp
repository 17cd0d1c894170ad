#include "library/SourceState.h"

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
    switch (kind) {
    case SourceKind::lightroom:
        return QStringLiteral("Lightroom");
    case SourceKind::applePhotos:
        return QStringLiteral("Apple Photos");
    case SourceKind::sample:
        return QStringLiteral("Sample");
    case SourceKind::folder:
        break;
    }
    if (url) {
        return displayText(*url);
    }
    if (record) {
        return QString::fromStdString(record->name);
    }
    return QStringLiteral("Folder");
}

std::string kindText(SourceKind kind)
{
    switch (kind) {
    case SourceKind::lightroom:
        return "lightroom";
    case SourceKind::folder:
        return "folder";
    case SourceKind::applePhotos:
        return "applePhotos";
    case SourceKind::sample:
        return "sample";
    }
    return {};
}

QString displayText(const std::filesystem::path& path)
{
    std::filesystem::path name = path.filename();
    if (name.empty()) {
        name = path.parent_path().filename();
    }
    return QString::fromUtf8(name.native().data(), static_cast<qsizetype>(name.native().size()));
}

double HeaderPass::Coverage::doneFraction() const
{
    const std::int64_t all = read + pending + notLocal + failed + fromLibrary;
    if (all <= 0) {
        return 1.0;
    }
    return static_cast<double>(all - pending) / static_cast<double>(all);
}

} // namespace corvel
