#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QWidget>

namespace corvel::test {

/// Whether `widget` leaves room for the whole of `text` in its font, broken at word boundaries to
/// the width inside its margins, as the toolkit's own text layout breaks and stacks it.
inline bool roomForWrapped(const QWidget& widget, const QString& text)
{
    const QRectF area = widget.contentsRect();
    const QRectF needed
        = QFontMetricsF(widget.font()).boundingRect(QRectF(0, 0, area.width(), 1 << 20), Qt::TextWordWrap, text);
    return needed.width() <= area.width() && needed.height() <= area.height();
}

} // namespace corvel::test
