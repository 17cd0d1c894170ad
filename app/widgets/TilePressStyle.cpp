#include "widgets/TilePressStyle.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace corvel {

TilePressStyle::TilePressStyle(QWidget& tile) : m_effect(new QGraphicsOpacityEffect(&tile))
{
    m_effect->setOpacity(pressedOpacity);
    // Off at rest, so that a tile that is not pressed is drawn straight, without an offscreen pass.
    m_effect->setEnabled(false);
    tile.setGraphicsEffect(m_effect);
}

void TilePressStyle::setPressed(bool pressed)
{
    if (pressed == m_pressed) {
        return;
    }
    m_pressed = pressed;
    m_effect->setEnabled(pressed);
}

} // namespace corvel
