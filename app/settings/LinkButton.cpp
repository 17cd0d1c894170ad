/*
 * Paints a bare title as a button and runs the given action on a click. The constructor sets the
 * text and the font that both `sizeHint` and `paintEvent` read back, so the measured size and the
 * drawn title match. Colour changes repaint without a new layout.
 */
#include "settings/LinkButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/TileButton.h"
#include "widgets/TilePressStyle.h"

namespace corvel {

LinkButton::LinkButton(const QString& title, const QColor& color, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setText(title);
    setAccessibleName(title);
    setFont(Fonts::interfaceFont(13));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is called without a test for an empty function, so a caller must pass a real one.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void LinkButton::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

QSize LinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * titleInset)),
        static_cast<int>(std::ceil(metrics.height() + 2 * titleInset))};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested before pressed, so a single fade applies. The opacity stays set for the
    // rest of the painting, the focus ring included.
    if (!isEnabled()) {
        painter.setOpacity(TileButton::disabledOpacity);
    } else if (isDown()) {
        painter.setOpacity(TilePressStyle::pressedOpacity);
    }
    painter.setFont(font());
    painter.setPen(m_color);
    // The point is the baseline of the text: the inset plus the ascent puts the top of the title's
    // box exactly `titleInset` from the button's top.
    painter.drawText(QPointF(titleInset, titleInset + QFontMetricsF(font()).ascent()), text());
    KeyboardFocus::paintRing(painter, *this, rect());
}

} // namespace corvel
