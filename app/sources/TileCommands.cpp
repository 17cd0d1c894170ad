/*
 * Maps each tile command to one call on the library or the Apple Photos coordinator, keeping no
 * state of its own. Only scanning, rescanning, cancelling a scan and removing a folder use
 * `sourceId`; the other commands ignore it.
 */
#include "sources/TileCommands.h"

#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"

namespace corvel::TileCommands {

void run(Library& library, ApplePhotosCoordinator& applePhotos, TileCommand command, const std::string& sourceId,
    const std::function<void()>& open)
{
    // There is no default case, so compilers that check enum switches can point out a command
    // added without a branch here.
    switch (command) {
    case TileCommand::openStatistics:
        // Calling an empty std::function would throw, so without `open` the command does nothing.
        if (open) {
            open();
        }
        return;
    case TileCommand::scan:
        library.scan(sourceId);
        return;
    case TileCommand::rescan:
        library.rescan(sourceId);
        return;
    case TileCommand::cancelScan:
        library.cancelScan(sourceId);
        return;
    case TileCommand::chooseLightroom:
        library.chooseLightroomLibrary();
        return;
    case TileCommand::removeFolder:
        library.removeFolder(sourceId);
        return;
    case TileCommand::removeSample:
        library.removeSample();
        return;
    case TileCommand::scanApplePhotos:
        applePhotos.scanApplePhotos();
        return;
    case TileCommand::choosePhotosLibrary:
        library.choosePhotosLibrary();
        return;
    case TileCommand::pauseHeaderPass:
        applePhotos.pauseHeaderPass();
        return;
    case TileCommand::resumeHeaderPass:
        applePhotos.startHeaderPass(true);
        return;
    case TileCommand::cancelICloudDetails:
        applePhotos.cancelICloudDetails();
        return;
    }
}

} // namespace corvel::TileCommands
