/*
 * Filters key presses for the whole application and triggers the quit action when one outside the
 * main window matches its shortcuts.
 */
#include "shell/QuitKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>

namespace corvel {

QuitKeys::QuitKeys(QAction& quit, QWidget& mainWindow) : QObject(&mainWindow), m_quit(&quit), m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

bool QuitKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // A key press reaches a widget only when no shortcut took it.
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Qt also passes a key press through the native window object, which is no QWidget; skipping
    // it leaves the press to be judged at the widget.
    if (widget == nullptr || widget->window() == &m_mainWindow || !quits(static_cast<const QKeyEvent&>(*event))) {
        return false;
    }
    m_quit->trigger();
    // Consumes the press, so the popup or dialog does not act on it too.
    return true;
}

bool QuitKeys::quits(const QKeyEvent& event) const
{
    if (!m_quit || !m_quit->isEnabled()) {
        return false;
    }
    // Key and modifiers must match exactly: with Ctrl+Q bound, Ctrl+Shift+Q does not quit.
    const QKeySequence pressed(event.keyCombination());
    const QList<QKeySequence> keys = m_quit->shortcuts();
    return std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& key) { return key == pressed; });
}

} // namespace corvel
