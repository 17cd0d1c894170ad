#pragma once

#include <QString>

#include <functional>

#include "appearance/AccentColors.h"

class QWidget;

namespace corvel {

class TileButton;

/// The offer to read camera details of photos kept only in iCloud from the Photos library's own
/// database: the same words wherever it shows, on the Apple Photos tile and on the statistics screen.
namespace AddICloudDetailsButton {

QString title();
QString identifier();
QString help();

/// The offer as a tile button in the accent style, running `action` when pressed.
TileButton* make(std::function<void()> action, const AccentColors& accent, QWidget* parent = nullptr);

} // namespace AddICloudDetailsButton

} // namespace corvel
