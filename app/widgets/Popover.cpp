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

QPoint Popover::placement(const QRect& anchor, const QSize& size, const QRect& area)
{
    QPoint place(anchor.left(), anchor.bottom() + 1 + gap);
    const bool roomBelow = place.y() + size.height() <= area.bottom() + 1;
    const int above = anchor.top() - gap - size.height();
    if (!roomBelow && above >= area.top()) {
        place.setY(above);
    }
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    return place;
}

QRect Popover::areaFor(const QRect& screen, const QRect& window)
{
    QRect area = screen;
    area.setLeft(std::max(screen.left(), window.left()));
    area.setRight(std::min(screen.right(), window.right()));
    return area;
}

void Popover::popUp()
{
    adjustSize();
    if (m_anchor) {
        const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
        move(placement(
            anchor, size(), areaFor(m_anchor->screen()->availableGeometry(), m_anchor->window()->frameGeometry())));
    }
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
