/*
 * Shows a scroll bar's thumb at once and fades it out later, and works out and paints the bar's
 * parts. A scroll, a released thumb, the pointer entering or leaving, or content that newly
 * overflows leads to wake, which sets full opacity and starts m_rest; its timeout runs fade, whose
 * animation takes setOpacity down to 0. Painting is static and looks the indicator up from the
 * bar, so opacity and hover reach the drawing without the caller holding a pointer.
 */
#include "appearance/ScrollIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

#include "appearance/Palette.h"
#include "common/EaseInOut.h"

namespace corvel {

ScrollIndicator::ScrollIndicator(QScrollBar& bar)
    : QObject(&bar)
    , m_bar(bar)
    , m_rest(new QTimer(this))
    , m_fade(new QVariantAnimation(this))
{
    m_rest->setSingleShot(true);
    m_rest->setInterval(restMilliseconds);
    connect(m_rest, &QTimer::timeout, this, &ScrollIndicator::fade);
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEasingCurve(easeInOut());
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setOpacity(value.toDouble()); });
    connect(&bar, &QAbstractSlider::valueChanged, this, &ScrollIndicator::wake);
    // A drag holds the indicator up; its wait starts when the thumb is let go.
    connect(&bar, &QAbstractSlider::sliderReleased, this, &ScrollIndicator::wake);
    connect(&bar, &QAbstractSlider::rangeChanged, this, &ScrollIndicator::contentMayHaveChanged);
    bar.installEventFilter(this);
}

void ScrollIndicator::attach(QScrollBar& bar)
{
    // A second attach finds the first indicator and does nothing. The new object is not leaked:
    // the bar is its parent and deletes it.
    if (of(&bar) == nullptr) {
        new ScrollIndicator(bar);
    }
}

void ScrollIndicator::detach(QScrollBar& bar)
{
    delete of(&bar);
}

ScrollIndicator* ScrollIndicator::of(const QWidget* bar)
{
    // The search stops at direct children, so an indicator deeper in the widget's tree is not
    // mistaken for this widget's own.
    return bar != nullptr ? bar->findChild<ScrollIndicator*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QRect ScrollIndicator::part(const QStyleOptionSlider& option, QStyle::SubControl control)
{
    const bool horizontal = option.orientation == Qt::Horizontal;
    const QRect& bar = option.rect;
    const int length = horizontal ? bar.width() : bar.height();
    // Widened before the subtraction, because the difference of two ints can overflow an int.
    const qint64 range = qint64(option.maximum) - option.minimum;
    // The thumb is to the bar as the page shown is to the whole content.
    const qint64 proportional = range > 0 ? qint64(length) * option.pageStep / (range + option.pageStep) : length;
    // A 200 px bar with a range of 900 and a page of 100 gives 200 * 100 / 1000 = 20, raised to
    // 32. The cap comes last, so a bar only 20 px long gets a 20 px thumb rather than one that
    // sticks out.
    const int thumb = static_cast<int>(std::min<qint64>(std::max<qint64>(proportional, minimumThumbLength), length));
    const int start = QStyle::sliderPositionFromValue(
        option.minimum, option.maximum, option.sliderPosition, length - thumb, option.upsideDown);
    const auto along = [&](int from, int to) {
        return horizontal ? QRect(bar.left() + from, bar.top(), to - from, bar.height())
                          : QRect(bar.left(), bar.top() + from, bar.width(), to - from);
    };
    switch (control) {
    case QStyle::SC_ScrollBarGroove:
        return bar;
    case QStyle::SC_ScrollBarSlider:
        return along(start, start + thumb);
    case QStyle::SC_ScrollBarSubPage:
        return along(0, start);
    case QStyle::SC_ScrollBarAddPage:
        return along(start + thumb, length);
    default:
        return {};
    }
}

void ScrollIndicator::paint(QPainter& painter, const QStyleOptionSlider& option, const QWidget* bar)
{
    const ScrollIndicator* indicator = of(bar);
    const double opacity = indicator != nullptr ? indicator->opacity() : 1.0;
    if (option.maximum <= option.minimum || opacity <= 0) {
        return;
    }
    const bool hovered = (indicator != nullptr && indicator->hovered()) || (option.state & QStyle::State_Sunken);
    const bool horizontal = option.orientation == Qt::Horizontal;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity);
    // Under the pointer the track shows, so that the bar can be aimed at, and the thumb grows.
    if (hovered) {
        painter.fillRect(option.rect, Palette::rule);
    }
    const int across = hovered ? hoveredThumbThickness : thumbThickness;
    const QRectF room = part(option, QStyle::SC_ScrollBarSlider);
    // Half of what the thumb leaves free across the bar: in a 10 px strip, 2 px on either side at
    // rest and 1 px when hovered.
    const double inset = ((horizontal ? room.height() : room.width()) - across) / 2.0;
    constexpr double endGap = 2;
    const QRectF thumb
        = horizontal ? room.adjusted(endGap, inset, -endGap, -inset) : room.adjusted(inset, endGap, -inset, -endGap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered ? Palette::text : Palette::secondaryText);
    painter.drawRoundedRect(thumb, across / 2.0, across / 2.0);
    painter.restore();
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && overflows()) {
        wake();
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // The indicator stays a moment after the pointer leaves, as after a scroll.
        m_hovered = event->type() == QEvent::Enter;
        wake();
        // When the indicator is already fully visible, setOpacity returns early and repaints
        // nothing, so the change of hover needs its own update.
        m_bar.update();
    }
    return QObject::eventFilter(watched, event);
}

void ScrollIndicator::wake()
{
    // The fade stops first, or its next frame would overwrite the full opacity. Starting m_rest
    // again restarts the whole wait.
    m_fade->stop();
    setOpacity(1);
    m_rest->start();
}

void ScrollIndicator::fade()
{
    // Nothing rearms the timer here: the pointer leaving or the thumb's release calls wake, which
    // starts a new wait.
    if (m_hovered || m_bar.isSliderDown()) {
        return;
    }
    m_fade->start();
}

void ScrollIndicator::contentMayHaveChanged()
{
    if (m_lookPending) {
        return;
    }
    m_lookPending = true;
    // Queued, so it runs after the view's current call has returned; m_lookPending folds several
    // range changes into one look.
    QMetaObject::invokeMethod(this, &ScrollIndicator::lookAtContent, Qt::QueuedConnection);
}

void ScrollIndicator::lookAtContent()
{
    m_lookPending = false;
    const bool overflowed = m_overflowed;
    // Range plus page is the content's length and survives a resize: a range of 200 with a page of
    // 100 gives 300, and after growing the page to 150 the range is 150, again 300.
    const qint64 length = qint64(m_bar.maximum()) - m_bar.minimum() + m_bar.pageStep();
    const bool lengthChanged = length != m_contentLength;
    m_overflowed = overflows();
    m_contentLength = length;
    // A view resized while its content overflows says nothing new; nor does content that fits.
    if (m_overflowed && (!overflowed || lengthChanged) && m_bar.isVisible()) {
        wake();
    }
}

bool ScrollIndicator::overflows() const
{
    return m_bar.maximum() > m_bar.minimum();
}

void ScrollIndicator::setOpacity(double opacity)
{
    if (opacity == m_opacity) {
        return;
    }
    m_opacity = opacity;
    m_bar.update();
    emit opacityChanged(opacity);
}

} // namespace corvel
