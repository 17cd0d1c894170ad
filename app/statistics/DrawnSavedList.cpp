/*
 * Lays a real SavedList over the screen as a child panel, with an outline and a shadow painted
 * around it. The geometry comes from the picker's bounds and the list's size hint; it is worked
 * out at construction and again when the picker or a widget between it and the screen moves or
 * resizes, or when a layout request arrives. A new size renders the shadow once, and later paints
 * reuse that image.
 */
#include "statistics/DrawnSavedList.h"

#include <QEvent>
#include <QPainter>

#include "appearance/Palette.h"
#include "common/Observe.h"
#include "saved/SavedList.h"
#include "statistics/SavedPicker.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/DropShadow.h"

namespace corvel {

namespace {

constexpr QMargins around(int width)
{
    return {width, width, width, width};
}

} // namespace

DrawnSavedList::DrawnSavedList(StatisticsModel& model, SavedViewList& list, SavedPicker& picker,
    std::optional<std::string> hovered, QWidget& screen)
    : QWidget(&screen)
    , m_picker(picker)
    , m_list(new SavedList(list, picker.listHost(), {true, std::move(hovered)}, this))
{
    setObjectName(QStringLiteral("saved.drawnOpen"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The current view's mark and the save row follow what is on screen, as in the popover.
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::shownFields, [this] { m_list->refresh(); });
    // The button's place changes with its own size and with every widget between it and the screen.
    for (QWidget* moving = &picker; moving != nullptr && moving != &screen; moving = moving->parentWidget()) {
        moving->installEventFilter(this);
    }
    place();
    raise();
}

QRect DrawnSavedList::savedButtonBounds() const
{
    return {m_picker.mapTo(parentWidget(), QPoint(0, 0)), m_picker.size()};
}

QRect DrawnSavedList::outlined() const
{
    return rect().marginsRemoved(around(shadowRadius));
}

void DrawnSavedList::place()
{
    // For a button at (500, 20) sized 100 by 36, the panel starts at x = 500 + 100 - 420 = 180 and
    // y = 20 + 36 + 8 = 64. The frame of 8 + 1 = 9 puts this widget at (171, 55) and the list at
    // (9, 9) inside it.
    const QRect button = savedButtonBounds();
    const QRect panel(
        QPoint(button.x() + button.width() - leadingOffset, button.y() + button.height() + gap), m_list->sizeHint());
    const int frame = shadowRadius + outlineWidth;
    setGeometry(panel.marginsAdded(around(frame)));
    m_list->setGeometry(QRect(QPoint(frame, frame), panel.size()));
}

bool DrawnSavedList::event(QEvent* event)
{
    // The list asks for another size, as when a view was saved or removed.
    if (event->type() == QEvent::LayoutRequest) {
        place();
    }
    return QWidget::event(event);
}

bool DrawnSavedList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void DrawnSavedList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QColor shadow(Qt::black);
    shadow.setAlphaF(shadowOpacity);
    m_shadow = DropShadow::image(outlined().size(), shadowRadius, shadow);
}

void DrawnSavedList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_shadow);
    painter.setPen(QPen(Palette::rule, outlineWidth));
    // Half a pixel in, the pen of width 1 covers whole pixels and stays inside the outlined
    // rectangle.
    painter.drawRect(QRectF(outlined()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace corvel
