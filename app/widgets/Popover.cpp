#include "widgets/Popover.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "appearance/Palette.h"

namespace corvel {

Popover::Popover(QWidget* anchor, std::function<void()> closed)
    : QWidget(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_closed(std::move(closed))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The press that closes the popup on its own toggle would otherwise reach the toggle again.
    setAttribute(Qt::WA_NoMouseReplay);
}

void Popover::popUp()
{
    adjustSize();
    QPoint place = m_anchor ? m_anchor->mapToGlobal(QPoint(0, m_anchor->height() + gap)) : pos();
    const QScreen* screen = m_anchor ? m_anchor->screen() : this->screen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        if (place.y() + height() > area.bottom() && m_anchor) {
            place.setY(m_anchor->mapToGlobal(QPoint(0, 0)).y() - gap - height());
        }
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        place.setY(std::max(place.y(), area.top()));
    }
    move(place);
    show();
    setFocus(Qt::PopupFocusReason);
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (auto closed = std::exchange(m_closed, {})) {
        closed();
    }
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::background);
    painter.setPen(QPen(Palette::rule, 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace corvel
