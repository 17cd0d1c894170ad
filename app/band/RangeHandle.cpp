/*
 * Turns keys and assistive technology actions into signals, without knowing the slots or the
 * range. Arrow keys and the accessible actions both end in the same step signal, with a negative
 * count towards the past. The value travels the other way: whoever owns the range sets the text,
 * which is stored, announced and then read back through the accessible interface. That interface
 * comes from a factory which the first handle registers.
 */
#include "band/RangeHandle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPointer>

#include "band/RangeBandText.h"

namespace corvel {

namespace {

constexpr int yearOfMonths = 12;

// Modifiers are not looked at, so Shift with an arrow is claimed for the handle too.
bool isHandleKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Left || event.key() == Qt::Key_Right || event.key() == Qt::Key_Escape;
}

// A slider whose value is the month in words, stepped by a month with increase and decrease.
class RangeHandleAccessible : public QAccessibleWidget {
public:
    explicit RangeHandleAccessible(RangeHandle* handle)
        : QAccessibleWidget(handle, QAccessible::Slider)
        , m_handle(handle)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return m_handle ? m_handle->valueText() : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }

    void doAction(const QString& actionName) override
    {
        if (!m_handle) {
            return;
        }
        if (actionName == increaseAction()) {
            m_handle->adjust(1);
        } else if (actionName == decreaseAction()) {
            m_handle->adjust(-1);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

private:
    // Becomes null when the widget is destroyed, so an interface that is still held then reads an
    // empty value and ignores actions.
    QPointer<RangeHandle> m_handle;
};

// Returns null for other objects, so that Qt goes on looking for an interface elsewhere.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* handle = qobject_cast<RangeHandle*>(object)) {
        return new RangeHandleAccessible(handle);
    }
    return nullptr;
}

void installAccessibility()
{
    // Lasts for the whole process, so the factory is registered once however many handles are
    // made.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        installed = true;
    }
}

} // namespace

RangeHandle::RangeHandle(BandHandle which, QWidget* parent) : QWidget(parent), m_which(which)
{
    installAccessibility();
    setObjectName(which == BandHandle::lower ? QStringLiteral("range.lower") : QStringLiteral("range.upper"));
    setAccessibleName(RangeBandText::handleName(which));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RangeHandle::setValueText(const QString& text)
{
    // An unchanged month stays silent; otherwise each repeated update would be announced again.
    if (text == m_valueText) {
        return;
    }
    m_valueText = text;
    QAccessibleValueChangeEvent change(this, text);
    QAccessible::updateAccessibility(&change);
}

void RangeHandle::adjust(int months)
{
    emit stepped(months);
}

bool RangeHandle::event(QEvent* event)
{
    // The arrows and Escape belong to the focused handle, not to the menu's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && isHandleKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which
        // keyPressEvent then handles.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void RangeHandle::keyPressEvent(QKeyEvent* event)
{
    // Shift with the left arrow emits −12, the left arrow alone −1.
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? yearOfMonths : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        emit stepped(-step);
        return;
    case Qt::Key_Right:
        emit stepped(step);
        return;
    case Qt::Key_Escape:
        emit escaped();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void RangeHandle::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit focusMoved();
}

void RangeHandle::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Focus that leaves for another window or a popup goes unreported, whereas focus coming in is
    // reported whatever its reason.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        emit focusMoved();
    }
}

} // namespace corvel
