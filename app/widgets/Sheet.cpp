#include "widgets/Sheet.h"

#include <QKeyEvent>
#include <QPainter>

#include "appearance/Palette.h"
#include "widgets/KeyboardFocus.h"

namespace corvel {

Sheet::Sheet(int width, QWidget* parent) : QDialog(parent), m_width(width)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
}

void Sheet::cancelAction()
{
    QDialog::reject();
}

void Sheet::fitHeight()
{
    setFixedSize(m_width, hasHeightForWidth() ? heightForWidth(m_width) : sizeHint().height());
}

void Sheet::showEvent(QShowEvent* event)
{
    KeyboardFocus::offerButtons(*this);
    // Left without a focus, the window would give it to its first button, which Return would then
    // press in place of the default action.
    if (focusWidget() == nullptr) {
        setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void Sheet::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        defaultAction();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Sheet::reject()
{
    cancelAction();
}

void Sheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::background);
}

} // namespace corvel
