/*
 * Turns the state of the sources into the rows that show running work. activitiesFor walks the
 * sources in their given order and makes at most one row for each: a scan comes first, and only an
 * Apple Photos source that is not scanning can show one of its passes instead. Each row carries
 * the action that stops or pauses its own work. Everything is computed from the input, with no
 * state kept between calls.
 */
#include "library/ScanActivity.h"

#include "common/LocaleNumbers.h"

namespace corvel {

namespace {

// Without a selection the sample is left out. With one, only the source whose record has that id
// counts, so a source still waiting for its first record is not shown.
bool takesPart(const SourceState& source, std::optional<std::int64_t> selection)
{
    if (!selection) {
        return source.kind != SourceKind::sample;
    }
    return source.record && source.record->id == *selection;
}

ScanActivity scanningRow(const ActivityInput& input, const SourceState& source)
{
    // Progress is empty until the first report arrives. The row then has no fraction, and its
    // status text describes the opening step.
    const std::optional<ImportProgress> progress = source.phase.progress();
    ScanActivity row{source.id, {}, {},
        progress ? ScanFraction::of(progress->itemsRead, progress->expectedTotal) : std::nullopt,
        ScanActivity::CancelScan{source.id}, input.firstScans.contains(source.id)};
    switch (source.kind) {
    case SourceKind::applePhotos:
        row.name = QStringLiteral("Apple Photos");
        row.status = applePhotosScanStatus(progress);
        break;
    case SourceKind::sample:
        row.name = QStringLiteral("Sample");
        row.status = QStringLiteral("Making the sample library…");
        break;
    case SourceKind::lightroom:
    case SourceKind::folder:
        row.name = source.displayName();
        row.status = scanStatusText(progress, source.kind);
        break;
    }
    return row;
}

std::optional<ScanActivity> applePhotosPassRow(const ActivityInput& input, const SourceState& source)
{
    // Checked before the header pass, so this row wins if both are running. It does not need a
    // record, while the header pass does.
    if (input.readingICloudDetails) {
        return ScanActivity{source.id, QStringLiteral("Apple Photos"),
            QStringLiteral("Reading camera details from the Photos library…"), std::nullopt,
            ScanActivity::CancelICloudDetails{}, false};
    }
    if (input.headerPass.status == HeaderPass::Status::running && source.record) {
        return ScanActivity{source.id, QStringLiteral("Apple Photos"),
            QStringLiteral("Years and countries ready · reading cameras"), input.headerPass.coverage.doneFraction(),
            ScanActivity::PauseCameras{}, true};
    }
    return std::nullopt;
}

} // namespace

// With 40 items read of an expected 90 the text is "Reading · 40 of 90 items"; without an expected
// total it is "Reading · 40 items".
QString scanStatusText(const std::optional<ImportProgress>& progress, SourceKind kind)
{
    if (!progress) {
        return kind == SourceKind::lightroom ? QStringLiteral("Copying the catalog…")
                                             : QStringLiteral("Looking for photos…");
    }
    QString text = QStringLiteral("Reading · ") + countText(progress->itemsRead);
    if (progress->expectedTotal) {
        text += QStringLiteral(" of ") + countText(*progress->expectedTotal);
    }
    return text + QStringLiteral(" items");
}

// Gives no numbers, unlike scanStatusText: the presence of progress alone tells reading from
// opening.
QString applePhotosScanStatus(const std::optional<ImportProgress>& progress)
{
    return progress ? QStringLiteral("Reading dates and places…") : QStringLiteral("Opening the Photos library…");
}

std::vector<ScanActivity> activitiesFor(const ActivityInput& input, std::optional<std::int64_t> selection)
{
    std::vector<ScanActivity> rows;
    for (const SourceState& source : input.sources) {
        if (!takesPart(source, selection)) {
            continue;
        }
        if (source.phase.isScanning()) {
            rows.push_back(scanningRow(input, source));
        } else if (source.kind == SourceKind::applePhotos) {
            if (auto row = applePhotosPassRow(input, source)) {
                rows.push_back(std::move(*row));
            }
        }
    }
    return rows;
}

} // namespace corvel
