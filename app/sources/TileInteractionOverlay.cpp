/*
 * Draws a tile's hover outline and selection ring on a child widget that covers the tile. It keeps
 * no copy of the state: refresh() asks the interaction whether to show, and paintEvent() asks
 * again what to stroke, so a change appears once refresh() is called.
 */
#include "sources/TileInteractionOverlay.h"

#include <QPainter>

#include "sources/TileEnvironment.h"
#include "sources/TileInteraction.h"

namespace corvel {

TileInteractionOverlay::TileInteractionOverlay(
    const TileInteraction& interaction, const TileEnvironment& environment, QWidget& tile)
    : QWidget(&tile)
    , m_interaction(interaction)
    , m_environment(environment)
{
    // The overlay covers the tile's buttons, so mouse events have to pass through it to reach
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(tile.rect());
    hide();
}

bool TileInteractionOverlay::drawsOutline() const
{
    return m_interaction.hasPrimary() && m_interaction.showsHovered();
}

void TileInteractionOverlay::refresh()
{
    const bool draws = drawsOutline() || m_interaction.isSelected();
    if (draws) {
        raise();
        update();
    }
    setVisible(draws);
}

void TileInteractionOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QColor accent = m_environment.accent().color();
    const QRectF bounds = rect();
    if (drawsOutline()) {
        // A pen straddles its path. Moved in by half its width of 2, the stroke covers 0 to 2 px
        // from the edge and is not clipped.
        const double half = TileInteraction::outlineWidth / 2;
        painter.setPen(QPen(accent, TileInteraction::outlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(half, half, -half, -half));
    }
    if (m_interaction.isSelected()) {
        // Stroked inward from a rectangle inset from the tile's edge.
        const double inset = TileInteraction::ringInset + TileInteraction::ringWidth / 2;
        // The inset is 5 + 3 / 2 = 6.5, so the ring covers 5 to 8 px from the edge and stays clear
        // of the outline.
        painter.setPen(QPen(accent, TileInteraction::ringWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace corvel
