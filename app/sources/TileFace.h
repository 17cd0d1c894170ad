#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "library/ScanFraction.h"
#include "widgets/TileButton.h"

namespace corvel {

/// What a source tile runs when its body or one of its buttons is activated; the tile widget
/// turns each into a call of the library.
enum class TileCommand {
    openStatistics,
    scan,
    rescan,
    cancelScan,
    chooseLightroom,
    removeFolder,
    removeSample,
    scanApplePhotos,
    choosePhotosLibrary,
    pauseHeaderPass,
    resumeHeaderPass,
    cancelICloudDetails,
};

/// One button of a tile's button row.
struct TileFaceButton {
    QString title;
    TileButton::Style style = TileButton::Style::accent;
    bool arrow = false;
    TileCommand command = TileCommand::openStatistics;
    /// The accessibility identifier, where the button has one of its own.
    QString identifier = {};
    QString tooltip = {};

    friend bool operator==(const TileFaceButton&, const TileFaceButton&) = default;
};

/// Everything a source tile shows in one of its states, besides its number, glyph and name.
struct TileFace {
    QString status;
    /// Absent: no bar; present but empty: a bar without a fraction yet.
    std::optional<std::optional<ScanFraction>> progress;
    /// The light variant: light ground, dark ink.
    bool filled = false;
    /// The small "Remove" button and what it runs.
    std::optional<TileCommand> remove;
    /// Whether the source's photo stack replaces the glyph (when the source has one).
    bool showsPhotos = false;
    /// What activating the whole tile does; absent: the body is not clickable.
    std::optional<TileCommand> primary;
    /// The button rows, stacked vertically; each row is a horizontal row of buttons.
    std::vector<std::vector<TileFaceButton>> buttons;

    friend bool operator==(const TileFace&, const TileFace&) = default;
};

} // namespace corvel
