/*
 * Holds the state shared by the tiles and signals its changes. The setters drop equal values and
 * store before emitting, so a slot that reads back sees the new value.
 */
#include "sources/TileEnvironment.h"

namespace corvel {

TileEnvironment::TileEnvironment(const AccentColors& accent, QObject* parent) : QObject(parent), m_accent(accent)
{ }

void TileEnvironment::setAccent(const AccentColors& accent)
{
    if (accent == m_accent) {
        return;
    }
    m_accent = accent;
    emit accentChanged();
}

void TileEnvironment::setReservesStack(bool reserves)
{
    if (reserves == m_reservesStack) {
        return;
    }
    m_reservesStack = reserves;
    emit reservesStackChanged();
}

void TileEnvironment::setTilesHovered(bool hovered)
{
    if (hovered == m_tilesHovered) {
        return;
    }
    m_tilesHovered = hovered;
    emit tilesHoveredChanged();
}

// Unlike the setters, this signals on every call.
void TileEnvironment::activate()
{
    ++m_activation;
    emit activationChanged();
}

} // namespace corvel
