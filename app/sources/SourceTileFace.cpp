/*
 * Chooses a source's face from its phase and its record, in a fixed order: scanning, scanned,
 * failed without a record, never scanned. Each face names the commands for its buttons and for the
 * tile itself; nothing is carried out here.
 */
#include "sources/SourceTileFace.h"

#include "library/ScanActivity.h"
#include "sources/SourceStatusLine.h"

namespace corvel {

namespace {

TileFace scanningFace(const SourceState& state)
{
    // A record from an earlier scan stays open to the user while a rescan runs.
    const bool canOpen = state.record.has_value();
    TileFace face;
    face.status = scanStatusText(state.phase.progress(), state.kind);
    face.progress = scanProgress(state.phase);
    face.showsPhotos = true;
    if (canOpen) {
        face.primary = TileCommand::openStatistics;
    }
    face.buttons = {scanningButtons(TileCommand::cancelScan, canOpen)};
    return face;
}

// Reached only without a record. The tile and its single button share one command: scanning again
// when the location is known, choosing a library when it isn't.
TileFace failedFirstScanFace(const SourceState& state, const QString& title)
{
    const bool hasLocation = state.url.has_value();
    const TileCommand retry = hasLocation ? TileCommand::scan : TileCommand::chooseLightroom;
    TileFace face;
    face.status = title;
    face.primary = retry;
    face.buttons = {{{hasLocation ? QStringLiteral("Scan again") : QStringLiteral("Choose library"),
        TileButton::Style::accent, false, retry}}};
    return face;
}

TileFace unscannedFace(const SourceState& state)
{
    TileFace face;
    // Without a scan, a Lightroom source first needs a library to be chosen, whereas a folder can
    // be scanned at once or removed.
    if (state.kind == SourceKind::lightroom) {
        face.status = QStringLiteral("Not connected · pick your Lightroom library");
        face.primary = TileCommand::chooseLightroom;
        face.buttons
            = {{{QStringLiteral("Choose library"), TileButton::Style::accent, false, TileCommand::chooseLightroom}}};
        return face;
    }
    face.status = QStringLiteral("Folder · not scanned yet");
    face.remove = TileCommand::removeFolder;
    face.primary = TileCommand::scan;
    face.buttons = {{{QStringLiteral("Scan"), TileButton::Style::accent, false, TileCommand::scan}}};
    return face;
}

TileFace scannedFace(const SourceState& state, const QDateTime& now, const QLocale& locale)
{
    TileFace face;
    face.status = sourceStatusLine(state, now, locale);
    face.filled = true;
    // Only folders offer removal; a Lightroom source has no such command on any face.
    if (state.kind == SourceKind::folder) {
        face.remove = TileCommand::removeFolder;
    }
    face.showsPhotos = true;
    face.primary = TileCommand::openStatistics;
    face.buttons = {{{QStringLiteral("Rescan"), TileButton::Style::outlineDark, false, TileCommand::rescan},
        {QStringLiteral("Open"), TileButton::Style::ground, true, TileCommand::openStatistics}}};
    return face;
}

} // namespace

// Shared with the sample tile's face. "Open" is added only when there is a record to show.
std::vector<TileFaceButton> scanningButtons(TileCommand cancel, bool canOpen)
{
    std::vector<TileFaceButton> buttons{{QStringLiteral("Cancel"), TileButton::Style::outline, false, cancel}};
    if (canOpen) {
        buttons.push_back({QStringLiteral("Open"), TileButton::Style::paper, false, TileCommand::openStatistics});
    }
    return buttons;
}

// The order matters. A rescan shows as scanning although a record exists, and a failed rescan
// keeps the scanned face with "Rescan" and "Open", its status line giving the failure title.
// Testing the failure before the record would hide statistics that can still be opened.
TileFace sourceTileFace(const SourceState& state, const QDateTime& now, const QLocale& locale)
{
    if (state.phase.isScanning()) {
        return scanningFace(state);
    }
    if (state.record) {
        return scannedFace(state, now, locale);
    }
    if (const std::optional<QString> failure = state.phase.failedTitle()) {
        return failedFirstScanFace(state, *failure);
    }
    return unscannedFace(state);
}

} // namespace corvel
