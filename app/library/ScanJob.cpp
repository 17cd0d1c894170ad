/*
 * Runs one import on behalf of a worker and packs the result into a ScanOutcome. The importer is a
 * function picked by source kind, and run() hands it a progress callback that doubles as the
 * cancellation point: the shared flag is looked at when the importer reports, not in between. What
 * the importer throws becomes part of the outcome, and the store is read afterwards in each case,
 * so the snapshot also describes the state after a cancelled or failed import.
 */
#include "library/ScanJob.h"

#include "platform/ContinuousClock.h"
#include "readers/FolderSource.h"
#include "readers/LightroomSource.h"
#include "readers/SampleSource.h"
#include "readers/photos/PhotosPackageLibrary.h"

namespace corvel {

namespace {

constexpr std::chrono::seconds flushInterval{1};

std::string folderSummaryText(const FolderScanSummary& summary)
{
    return " (files read " + std::to_string(summary.filesRead) + ", unchanged " + std::to_string(summary.filesReused)
           + ", RAW+JPEG pairs " + std::to_string(summary.rawJPEGPairs) + ", videos " + std::to_string(summary.videos)
           + ", unreadable " + std::to_string(summary.unreadable) + ")";
}

std::string importLightroom(MediaStore& store, const ScanInput& input, const MediaStore::ProgressCallback& progress)
{
    LightroomSource source(input.url.value_or(std::filesystem::path()), input.workFolder);
    store.importSource(source, flushInterval, progress);
    return {};
}

std::string importFolder(MediaStore& store, const ScanInput& input, const MediaStore::ProgressCallback& progress)
{
    const std::filesystem::path folder = input.url.value_or(std::filesystem::path());
    // The stored items are known by their stamps alone; the import keeps the unchanged ones in place.
    FolderSource source = FolderSource::withStamps(folder, FolderSource::previousStamps(store, folder));
    return folderSummaryText(store.importSource(source, flushInterval, progress).summary);
}

std::string importSample(MediaStore& store, const ScanInput&, const MediaStore::ProgressCallback& progress)
{
    SampleSource source;
    store.importSource(source, flushInterval, progress);
    return {};
}

std::shared_ptr<PhotoLibrary> packageLibrary(
    const std::optional<std::filesystem::path>& package, const std::filesystem::path& workFolder)
{
    return std::make_shared<PhotosPackageLibrary>(package, workFolder, PhotosPackageLibrary::standardServices());
}

} // namespace

SourceImporters SourceImporters::standard()
{
    // The initialisation is positional and must follow the member order of SourceImporters. The
    // first three members share one type, so swapping two would compile and run the wrong reader.
    return {importLightroom, importFolder, importSample, packageLibrary,
        [](const std::filesystem::path& package, const std::filesystem::path& workFolder) {
            return PhotosDatabase::read(package, workFolder);
        }};
}

const ImportFunction& SourceImporters::forKind(SourceKind kind) const
{
    switch (kind) {
    case SourceKind::lightroom:
        return lightroom;
    case SourceKind::sample:
        return sample;
    case SourceKind::folder:
    case SourceKind::applePhotos:
        break;
    }
    return folder;
}

ScanJob::ScanJob(std::shared_ptr<MediaStore> store, ScanInput input, ImportFunction import,
    std::shared_ptr<std::atomic<bool>> cancelled)
    : m_store(std::move(store))
    , m_input(std::move(input))
    , m_import(std::move(import))
    , m_cancelled(std::move(cancelled))
{ }

ScanOutcome ScanJob::run(const Report& report, ScanPhases::Recorder* recorder)
{
    ScanOutcome outcome;
    const auto progress = [&](const ImportProgress& update) {
        // The check comes first, so a cancelled scan's report neither sets storedItems nor reaches
        // the caller.
        if (m_cancelled->load()) {
            throw ScanCancelled();
        }
        // Once true it stays true: reports of 0, 25 and then 0 items leave it set, also when the
        // import fails later.
        outcome.storedItems = outcome.storedItems || update.itemsRead > 0;
        report(update);
    };
    try {
        // The binding ends with the try block, so the snapshot below is read outside it and timed
        // on its own.
        const ScanPhases::Binding binding(recorder);
        outcome.summaryText = m_import(*m_store, m_input, progress);
        // Reached only when the import has returned; a cancelled or failed one jumps to a handler
        // and leaves the rows of other libraries alone.
        if (m_input.kind == SourceKind::lightroom) {
            outcome.replacedSources = removeOtherLightroomLibraries();
        }
    } catch (const ScanCancelled&) {
        outcome.end = ScanOutcome::End::cancelled;
    } catch (...) {
        outcome.end = ScanOutcome::End::failed;
        outcome.error = std::current_exception();
    }
    const auto start = ContinuousClock::now();
    outcome.snapshot = StoreSnapshot::read(*m_store);
    outcome.snapshotTime = ContinuousClock::now() - start;
    return outcome;
}

std::vector<std::int64_t> ScanJob::removeOtherLightroomLibraries()
{
    const std::string location = LightroomSource(*m_input.url, m_input.workFolder).location();
    std::vector<std::int64_t> removed;
    try {
        for (const SourceRecord& row : m_store->sources()) {
            if (row.kind == LightroomSource::kind && row.location != location) {
                m_store->deleteSource(row.id);
                // Recorded after the deletion, so a row whose deletion throws is left out while
                // those removed before it are still returned. With rows 3 and 7 at other locations
                // and 7 failing, the result is {3}.
                removed.push_back(row.id);
            }
        }
    } catch (const std::exception&) {
        // The new library's items are in; a row of the old one that stays is removed after the next scan.
    }
    return removed;
}

} // namespace corvel
