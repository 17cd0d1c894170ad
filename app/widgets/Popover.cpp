#include "widgets/Popover.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>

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

QRect Popover::placement(const QRect& anchor, const QSize& wanted, const QRect& area)
{
    const int width = std::min(wanted.width(), area.width());
    const int left = std::clamp(anchor.left(), area.left(), area.right() + 1 - width);
    const int belowTop = anchor.bottom() + 1 + gap;
    const int below = area.bottom() + 1 - belowTop;
    const int above = anchor.top() - gap - area.top();
    if (wanted.height() <= below) {
        return {left, belowTop, width, wanted.height()};
    }
    if (wanted.height() <= above) {
        return {left, anchor.top() - gap - wanted.height(), width, wanted.height()};
    }
    if (below <= 0 && above <= 0) {
        // The anchor fills the area from top to bottom: the popover lies over it.
        return {left, area.top(), width, std::min(wanted.height(), area.height())};
    }
    if (below >= above) {
        return {left, belowTop, width, below};
    }
    return {left, area.top(), width, above};
}

QRect Popover::areaFor(const QRect& screen, const QRect& window)
{
    return screen.intersected(window);
}

void Popover::setContent(QWidget* content)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    m_scroll->setGeometry(rect().adjusted(1, 1, -1, -1));
}

QSize Popover::sizeHint() const
{
    if (m_scroll == nullptr || m_scroll->widget() == nullptr) {
        return QWidget::sizeHint();
    }
    const QWidget& content = *m_scroll->widget();
    // Inside the 1 px outline.
    return content.sizeHint().expandedTo(content.minimumSize()) + QSize(2, 2);
}

void Popover::popUp()
{
    place();
    show();
    setFocus(Qt::PopupFocusReason);
}

void Popover::place()
{
    const QSize wanted = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
    if (!m_anchor) {
        resize(wanted);
        return;
    }
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    setGeometry(
        placement(anchor, wanted, areaFor(m_anchor->screen()->availableGeometry(), m_anchor->window()->geometry())));
    fitScrollArea();
}

void Popover::fitScrollArea()
{
    if (m_scroll == nullptr) {
        return;
    }
    m_scroll->setGeometry(rect().adjusted(1, 1, -1, -1));
    // The scroll area keeps a bar it once needed (while it was still small) when its content comes to
    // fit; the bar would then cover the content's right edge for nothing.
    const bool scrolls = m_scroll->widget() != nullptr && m_scroll->widget()->sizeHint().height() > m_scroll->height();
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    // The content asks for another size: the popover follows once the content has laid itself out.
    if (m_scroll != nullptr && watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest && isVisible()) {
        QMetaObject::invokeMethod(this, &Popover::place, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Popover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitScrollArea();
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
