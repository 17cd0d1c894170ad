/*
 * Paints a text-only button and reports the size its text needs. sizeHint() and paintEvent() both
 * take their font from titleFont(), so what is measured is what is drawn, and the fixed size
 * policy holds the button to that hint in a layout. Clicks and the down state come from
 * QAbstractButton.
 */
#include "sources/TileRemoveButton.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "widgets/TextFit.h"
#include "widgets/TilePressStyle.h"

namespace corvel {

namespace {

const QString title = QStringLiteral("Remove");

QFont titleFont()
{
    return Fonts::capitals(Fonts::interfaceFont(11, QFont::DemiBold), 1.1);
}

} // namespace

TileRemoveButton::TileRemoveButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TileRemoveButton::setFilled(bool filled)
{
    if (filled != m_filled) {
        m_filled = filled;
        update();
    }
}

void TileRemoveButton::setHelp(const QString& help)
{
    m_help = help;
    // The same text serves as tooltip and as accessible description.
    setAccessibleDescription(help);
}

QSize TileRemoveButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Rounded up, since a text 52.3 wide would be cut off in 52 px; it gets 53.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(title))),
        std::max(minimumHeight, static_cast<int>(std::ceil(metrics.height())))};
}

bool TileRemoveButton::event(QEvent* event)
{
    // Handled here because the help is kept in m_help, not in the widget's toolTip property, which
    // the base class would show.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TextFit::plainToolTip(m_help), this);
        return true;
    }
    return QAbstractButton::event(event);
}

void TileRemoveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isDown()) {
        painter.setOpacity(TilePressStyle::pressedOpacity);
    }
    painter.setFont(titleFont());
    painter.setPen(m_filled ? Palette::dimText : Palette::secondaryText);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

} // namespace corvel
