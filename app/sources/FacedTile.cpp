/*
 * Puts the faces that subclasses choose onto the tile and turns presses back into commands. A
 * change in the library or the coordinator calls the subclass's `refresh`, which ends in
 * `showFace`; the primary action, the remove action and the buttons all lead to the subclass's
 * `run`. The last face is kept for comparison with the next.
 */
#include "sources/FacedTile.h"

#include "common/Observe.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"
#include "sources/TileButtonRows.h"

namespace corvel {

FacedTile::FacedTile(
    Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment, QWidget* parent)
    : Tile(environment, {}, nullptr, parent)
    , m_library(library)
    , m_applePhotos(applePhotos)
    , m_environment(environment)
{ }

QString FacedTile::numberText(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

void FacedTile::showFace(const TileFace& face, Tile::Content content)
{
    content.status = face.status;
    content.progress = face.progress;
    content.filled = face.filled;
    if (face.remove) {
        // The command is copied into the closure, because `face` is the caller's and may be gone
        // when the user presses.
        content.remove = [this, command = *face.remove] { run(command); };
    }
    if (face.primary) {
        content.primary = [this, command = *face.primary] { run(command); };
    }
    // Lets callers fill in the stack without asking whether the face wants it.
    if (!face.showsPhotos) {
        content.stack.reset();
    }
    // The buttons stay while they are the same: a scan's progress must not replace a button that
    // is being pressed.
    const bool sameButtons = m_shown && face.buttons == m_face.buttons;
    m_face = face;
    // Until this is set no buttons count as the same, so the first call sets the actions even for
    // a face without buttons, which would otherwise equal the default face.
    m_shown = true;
    setContent(std::move(content));
    if (!sameButtons) {
        setActions(face.buttons.empty() ? nullptr
                                        : new TileButtonRows(face.buttons, m_environment,
                                            [this](TileCommand command) { run(command); }));
    }
}

void FacedTile::followLibrary()
{
    const auto refreshTile = [this] { refresh(); };
    observe(this, &m_library, {&Library::sourcesChanged}, refreshTile);
    observe(this, &m_applePhotos, {&ApplePhotosCoordinator::headerPassChanged}, refreshTile);
    observe(this, &m_applePhotos, {&ApplePhotosCoordinator::photosAccessChanged}, refreshTile);
    observe(this, &m_applePhotos,
        {&ApplePhotosCoordinator::readingICloudDetailsChanged, &ApplePhotosCoordinator::hasPhotosLibraryFileChanged},
        refreshTile);
    observe(this, &m_library.tilePhotos(), {&TilePhotos::stacksChanged}, refreshTile);
}

} // namespace corvel
