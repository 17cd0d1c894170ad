/*
 * Chooses what the Apple Photos tile says and offers from a plain copy of the current state.
 * `ApplePhotosTileInput::of` takes that copy, and `applePhotosTileFace` tests it in a fixed order
 * and returns the first face that fits. The order matters because several conditions can hold at
 * once, such as missing access and a paused header pass. Faces name commands as values and run
 * nothing themselves.
 */
#include "sources/ApplePhotosTileFace.h"

#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"
#include "library/ScanActivity.h"
#include "readers/photos/ApplePhotosHeaderPass.h"
#include "sources/SourceStatusLine.h"
#include "sources/SourceTileFace.h"
#include "widgets/AddICloudDetailsButton.h"

namespace corvel {

namespace {

using Access = PhotoLibrary::Access;

// Repacks the coverage into the reader's type to use its `total`, `percent`, `isLow` and
// `withCameraDetails`. The values go by position, so their order must follow that type's fields.
ApplePhotosHeaderPass::Coverage coreCoverage(const HeaderPass::Coverage& c)
{
    return {c.read, c.pending, c.notLocal, c.failed, c.fromLibrary};
}

TileFaceButton button(const QString& title, TileButton::Style style, TileCommand command, bool arrow = false)
{
    return {title, style, arrow, command};
}

TileFaceButton openButton(TileButton::Style style, bool arrow)
{
    return button(QStringLiteral("Open"), style, TileCommand::openStatistics, arrow);
}

// On this system Corvel reads the Photos library the user chose: access is given by choosing it,
// so wherever access is missing, choosing the library is the way back.
TileFaceButton chooseLibraryButton()
{
    return button(QStringLiteral("Choose library"), TileButton::Style::accent, TileCommand::choosePhotosLibrary);
}

// A first scan has no record yet and so no statistics to open: the tile then gets no primary
// command, and `scanningButtons` is told the same. A rescan keeps both.
TileFace scanningFace(const ApplePhotosTileInput& input)
{
    const SourceState& source = input.source;
    const bool canOpen = source.record.has_value();
    TileFace face;
    face.status = applePhotosScanStatus(source.phase.progress());
    face.progress = scanProgress(source.phase);
    face.showsPhotos = true;
    if (canOpen) {
        face.primary = TileCommand::openStatistics;
    }
    face.buttons = {scanningButtons(TileCommand::cancelScan, canOpen)};
    return face;
}

TileFace notConnectedFace(const ApplePhotosTileInput& input)
{
    TileFace face;
    if (input.access == Access::denied) {
        // Choosing it again scans it; trying again reads it where it is, once it can be read.
        face.status
            = QStringLiteral("Not connected · the Photos library can't be read. Choose it again, or try again.");
        face.primary = TileCommand::choosePhotosLibrary;
        face.buttons = {{chooseLibraryButton(),
            button(QStringLiteral("Try again"), TileButton::Style::outline, TileCommand::scanApplePhotos)}};
        return face;
    }
    // Nothing asks here: choosing the package gives access, and the pick scans it. The chooser opens
    // even when a readable package is already chosen (its first scan was cancelled, say), as the
    // words promise.
    face.status = QStringLiteral("Not connected · pick your Photos library");
    face.primary = TileCommand::choosePhotosLibrary;
    face.buttons = {{chooseLibraryButton()}};
    return face;
}

// The common base of the faces for a source that has a record, where a press on the tile opens the
// statistics. Callers pass `filled` as false while a pass runs or is paused, and as true
// otherwise.
TileFace openableFace(QString status, bool filled)
{
    TileFace face;
    face.status = std::move(status);
    face.filled = filled;
    face.showsPhotos = true;
    face.primary = TileCommand::openStatistics;
    return face;
}

// Nothing asks for a permission on this system, so the face says what became of the chosen package:
// it was not found where it was saved, or it is there and cannot be read (its folder's permissions,
// or a database gone). Choosing it again mends either.
TileFace lacksAccessFace(const ApplePhotosTileInput& input)
{
    const bool unreadable = input.access == Access::denied;
    TileFace face = openableFace(countText(input.source.photoCount) + QStringLiteral(" photos · ")
                                     + (unreadable ? QStringLiteral("the Photos library can't be read, choose it again")
                                                   : QStringLiteral("the Photos library has moved, choose it again")),
        true);
    face.buttons = {{chooseLibraryButton()}, {openButton(TileButton::Style::ground, true)}};
    return face;
}

// Called only for a running pass or a paused one with photos pending, so whatever is not running
// here is paused.
TileFace passFace(const ApplePhotosTileInput& input)
{
    const HeaderPass::Coverage& coverage = input.headerPass.coverage;
    if (input.headerPass.status == HeaderPass::Status::running) {
        TileFace face = openableFace(QStringLiteral("Years and countries ready · reading cameras"), false);
        face.progress = std::optional(coverage.doneFraction());
        face.buttons = {{button(QStringLiteral("Pause"), TileButton::Style::outline, TileCommand::pauseHeaderPass),
            openButton(TileButton::Style::paper, false)}};
        return face;
    }
    const ApplePhotosHeaderPass::Coverage counts = coreCoverage(coverage);
    TileFace face = openableFace(QStringLiteral("Cameras paused · ") + countText(coverage.read) + QStringLiteral(" of ")
                                     + countText(counts.total()) + QStringLiteral(" read"),
        false);
    // The bar follows `doneFraction`, not the two numbers in the status text.
    face.progress = std::optional(coverage.doneFraction());
    face.buttons = {{button(QStringLiteral("Resume"), TileButton::Style::accent, TileCommand::resumeHeaderPass),
        openButton(TileButton::Style::paper, false)}};
    return face;
}

TileFace restingFace(const ApplePhotosTileInput& input)
{
    const ApplePhotosHeaderPass::Coverage counts = coreCoverage(input.headerPass.coverage);
    const std::vector<TileFaceButton> rescanAndOpen{
        button(QStringLiteral("Rescan"), TileButton::Style::outlineDark, TileCommand::rescan),
        openButton(TileButton::Style::ground, true)};
    // Low coverage alone is not enough: where the details can't be added, the button would offer
    // nothing, so the ordinary face is shown.
    if (input.canAddICloudDetails && counts.isLow()) {
        TileFace face = openableFace(QStringLiteral("Camera details for ") + QString::number(counts.percent())
                                         + QStringLiteral("% · the rest are in iCloud"),
            true);
        // Each inner list is one row: the iCloud button stands alone above Rescan and Open.
        face.buttons = {{addICloudDetailsButton()}, rescanAndOpen};
        return face;
    }
    TileFace face = openableFace(countText(input.source.photoCount) + QStringLiteral(" photos · ")
                                     + countText(counts.withCameraDetails()) + QStringLiteral(" with camera details"),
        true);
    face.buttons = {rescanAndOpen};
    return face;
}

} // namespace

// The input holds its own copy of the source, so a face can be built without touching the library
// or the coordinator again.
ApplePhotosTileInput ApplePhotosTileInput::of(const Library& library, const ApplePhotosCoordinator& applePhotos)
{
    ApplePhotosTileInput input;
    input.source = library.applePhotos();
    input.headerPass = applePhotos.headerPass();
    input.access = applePhotos.photosAccess();
    input.readingICloudDetails = applePhotos.readingICloudDetails();
    input.lacksAccess = applePhotos.applePhotosLacksAccess();
    input.canAddICloudDetails = applePhotos.canAddICloudDetails();
    return input;
}

// The words and the identifier come from `AddICloudDetailsButton`, so the tile and that widget
// can't drift apart. The command is the same one that "Choose library" gives.
TileFaceButton addICloudDetailsButton()
{
    return {AddICloudDetailsButton::title(), TileButton::Style::accent, false, TileCommand::choosePhotosLibrary,
        AddICloudDetailsButton::identifier(), AddICloudDetailsButton::help()};
}

TileFace applePhotosTileFace(const ApplePhotosTileInput& input)
{
    const SourceState& source = input.source;
    // Tested before the record, because a first scan runs while there is none.
    if (source.phase.isScanning()) {
        return scanningFace(input);
    }
    if (!source.record) {
        // A failure is shown only while there is no record. Once the source has one, a failed
        // rescan falls through to the faces below, which keep the statistics within reach.
        if (const std::optional<QString> failure = source.phase.failedTitle()) {
            TileFace face;
            face.status = *failure;
            face.primary = TileCommand::scanApplePhotos;
            face.buttons
                = {{button(QStringLiteral("Scan again"), TileButton::Style::accent, TileCommand::scanApplePhotos)}};
            return face;
        }
        return notConnectedFace(input);
    }
    // Comes before both reading states, so missing access is told even when a paused pass still
    // has photos pending.
    if (input.lacksAccess) {
        return lacksAccessFace(input);
    }
    if (input.readingICloudDetails) {
        TileFace face = openableFace(QStringLiteral("Reading camera details from the Photos library…"), false);
        // Makes the progress present without giving it a fraction, since the input says only that
        // the reading runs, not how far it is.
        face.progress.emplace();
        face.buttons = {scanningButtons(TileCommand::cancelICloudDetails, true)};
        return face;
    }
    const HeaderPass& pass = input.headerPass;
    // A paused pass with nothing pending has nothing to resume: with 0 pending the tile rests,
    // with 1 it offers Resume.
    if (pass.status == HeaderPass::Status::running
        || (pass.status == HeaderPass::Status::paused && pass.coverage.pending >= 1)) {
        return passFace(input);
    }
    return restingFace(input);
}

} // namespace corvel
