/*
 * Builds a different panel for each kind of choice and sends them all through one path, which
 * wires up the pick before the panel is presented.
 */
#include "shell/PanelChoosers.h"

#include <utility>

#include "shell/LibraryPanel.h"

namespace corvel {

PanelChoosers::PanelChoosers(Present present, QObject* parent) : QObject(parent), m_present(std::move(present))
{ }

void PanelChoosers::chooseLightroomLibrary(Picked picked)
{
    show(LibraryPanel::lightroom(m_lastFolder), std::move(picked));
}

void PanelChoosers::choosePhotosLibrary(PhotosPick pick, Picked picked, std::function<void()> cancelled)
{
    LibraryPanel* panel = LibraryPanel::photos(pick, m_lastFolder);
    // Only this chooser reports a dismissal; the connection is made before the panel is shown.
    connect(panel, &QDialog::rejected, this, std::move(cancelled));
    show(panel, std::move(picked));
}

void PanelChoosers::chooseFolder(Picked picked)
{
    show(LibraryPanel::folder(m_lastFolder), std::move(picked));
}

void PanelChoosers::show(LibraryPanel* panel, Picked picked)
{
    connect(panel, &LibraryPanel::picked, this, [this, panel, picked = std::move(picked)](const auto& item) {
        // Stored before the callback runs, so a chooser opened from inside `picked` already starts
        // in this folder.
        m_lastFolder = panel->shownFolder();
        picked(item);
    });
    m_present(panel);
}

} // namespace corvel
