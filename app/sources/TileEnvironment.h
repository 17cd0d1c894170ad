#pragma once

#include <QObject>

#include "appearance/AccentColors.h"

namespace corvel {

/// What the sources screen tells all of its tiles at once: the accent, whether tiles keep room for
/// a photo stack, whether every tile draws as hovered, and the counter that Return raises to
/// activate the selected tile. One per screen, handed to each tile and banner it makes.
class TileEnvironment : public QObject {
    Q_OBJECT

public:
    explicit TileEnvironment(const AccentColors& accent = {}, QObject* parent = nullptr);

    const AccentColors& accent() const { return m_accent; }
    void setAccent(const AccentColors& accent);

    /// True while tile photos are on: tiles without photos keep the height of a photo stack.
    bool reservesStack() const { return m_reservesStack; }
    void setReservesStack(bool reserves);

    /// True: every tile draws as if the pointer were over it.
    bool tilesHovered() const { return m_tilesHovered; }
    void setTilesHovered(bool hovered);

    /// Only its changes mean something.
    int activation() const { return m_activation; }
    /// Raises the activation counter by one: the selected tile runs its primary action.
    void activate();

signals:
    void accentChanged();
    void reservesStackChanged();
    void tilesHoveredChanged();
    void activationChanged();

private:
    AccentColors m_accent;
    bool m_reservesStack = false;
    bool m_tilesHovered = false;
    int m_activation = 0;
};

} // namespace corvel
