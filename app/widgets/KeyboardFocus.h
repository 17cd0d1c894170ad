#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace corvel {

/// Keyboard use of Corvel's painted buttons where a screen offers it (the settings screen and the
/// sheets), as Qt's own buttons have it: Tab and Shift+Tab reach them, Space and Return press them
/// and the focused one wears a ring. Elsewhere they stay out of the focus chain, since the sources
/// and statistics screens take their keys themselves.
namespace KeyboardFocus {

inline constexpr double ringWidth = 2;

/// Lets every button under `root` take the focus, by Tab and by click, and be pressed with Return
/// and Enter as with Space. Asking again takes in buttons added since.
void offerButtons(QWidget& root);

/// The ring's colour in `widget`: its palette's highlight.
QColor ringColour(const QWidget& widget);

/// Strokes the ring just inside `bounds` when `widget` has the focus.
void paintRing(QPainter& painter, const QWidget& widget, const QRectF& bounds, const QColor& colour);
/// The same in the ring's own colour.
void paintRing(QPainter& painter, const QWidget& widget, const QRectF& bounds);

} // namespace KeyboardFocus

} // namespace corvel
