/*
 * Shows a card image at a fixed size and turns a left-button drag on it into one `dragStarted`
 * signal. A press records where it happened, each move measures its distance from there, and
 * crossing the threshold or any release clears the record.
 */
#include "share/SharePreview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "appearance/Palette.h"
#include "widgets/TextFit.h"

namespace corvel {

SharePreview::SharePreview(const QImage& image, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("share.preview"));
    setAccessibleName(QStringLiteral("Share image preview"));
    setToolTip(TextFit::plainToolTip(QStringLiteral("Drag the picture to the file manager, the desktop or a browser")));
    setFixedSize(previewSize);
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels: at a ratio of 2 the pixmap is 1120 × 840, and the ratio set on it
    // next makes it draw at 560 × 420 again. An image of another shape is stretched.
    m_pixmap = QPixmap::fromImage(image.scaled(previewSize * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_pixmap.setDevicePixelRatio(ratio);
}

void SharePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixmap);
    painter.setPen(QPen(Palette::rule, 1));
    // The half-pixel inset centres the 1-wide pen inside the edge, so no side is clipped.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SharePreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void SharePreview::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the signal, so further moves of the same press cannot start a second
        // drag.
        m_pressedAt.reset();
        emit dragStarted();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void SharePreview::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace corvel
