/*
 * Connects a painter to the widget's events. setPainter lays the painter out and starts or stops
 * the move; paintEvent then draws the painter at rest, a single layer of the move, or the weighted
 * sum of several. Pointer events ask the painter for a hover and pass through hovered to setHover
 * and the handler. The accessible parts are built on demand and dropped whenever painter, hover or
 * size changes.
 */
#include "charts/ChartView.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace corvel {

ChartView::ChartView(Motion motion, QWidget* parent)
    : QWidget(parent)
    , m_motion(new ChartMotion(
          std::move(motion), [this] { update(); }, this))
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    AccessibleParts::install();
}

ChartView::~ChartView() = default;

void ChartView::setPainter(std::unique_ptr<ChartPainter> painter, bool moving)
{
    // Shared ownership lets the move go on drawing the previous painter after it has been replaced
    // here.
    std::shared_ptr<ChartPainter> previous = std::exchange(m_painter, std::move(painter));
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
        setObjectName(m_painter->accessibleIdentifier());
        setAccessibleName(m_painter->accessibleName());
    } else {
        setObjectName({});
        setAccessibleName({});
    }
    m_parts.reset();
    // A move needs a chart at both ends; otherwise one still running is stopped, so that it cannot
    // draw over the new state.
    if (!moving || !previous || !m_painter) {
        m_motion->stop();
    } else {
        m_motion->start(std::move(previous), m_painter);
    }
    update();
}

void ChartView::setHover(const ChartHover& hover)
{
    if (!m_painter || m_painter->input().hover == hover) {
        return;
    }
    m_painter->setHover(hover);
    m_parts.reset();
    update();
}

void ChartView::hovered(const ChartHover& hover)
{
    if (!m_painter || m_painter->input().hover == hover) {
        // setHover makes the same check but does not report its result, so it is repeated here to
        // keep the handler from being called without a change.
        return;
    }
    // The painter takes the hover first, so a handler that sends the same hover back through
    // setHover ends at its early return.
    setHover(hover);
    if (m_onHover) {
        m_onHover(hover);
    }
}

void ChartView::paintEvent(QPaintEvent*)
{
    if (!m_painter) {
        return;
    }
    QPainter painter(this);
    const std::vector<ChartLayer> layers = m_motion->running() ? m_motion->layers() : std::vector<ChartLayer>{};
    if (layers.size() >= 2) {
        painter.drawImage(QPointF(), sumOf(layers));
        return;
    }
    // Fewer than two layers need no sum, so the pictures are released; sumOf makes them again when
    // their size no longer matches.
    m_sum = QImage();
    m_drawing = QImage();
    if (layers.empty()) {
        m_painter->paint(painter);
    } else {
        layers.front().painter->paint(painter, *layers.front().marks);
    }
}

const QImage& ChartView::sumOf(const std::vector<ChartLayer>& layers)
{
    // The pictures are kept from frame to frame while a move runs: making them anew for every frame
    // costs more than drawing into them.
    const qreal ratio = devicePixelRatioF();
    // The pictures are sized in device pixels, while the ratio set on them lets painters keep to
    // widget coordinates: at ratio 2, 300 by 200 becomes 600 by 400.
    const QSize pixels = size() * ratio;
    if (m_sum.size() != pixels || m_sum.devicePixelRatio() != ratio) {
        m_sum = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_sum.setDevicePixelRatio(ratio);
        m_drawing = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawing.setDevicePixelRatio(ratio);
    }
    m_sum.fill(Qt::transparent);
    QPainter onSum(&m_sum);
    layers.front().painter->paint(onSum, *layers.front().marks);
    // Each further drawing takes its share of what is drawn so far, so that in the end each has its
    // own weight. (Qt's adding composition clips before it weighs, so the sum cannot be made by adding.)
    onSum.setCompositionMode(QPainter::CompositionMode_Source);
    double drawn = layers.front().weight;
    for (auto layer = layers.begin() + 1; layer != layers.end(); ++layer) {
        m_drawing.fill(Qt::transparent);
        QPainter onDrawing(&m_drawing);
        layer->painter->paint(onDrawing, *layer->marks);
        // Drawing into the picture must be finished before it is read below.
        onDrawing.end();
        drawn += layer->weight;
        // For weights 0.5, 0.3 and 0.2 the opacities are 0.3 / 0.8 = 0.375 and 0.2 / 1.0 = 0.2.
        // The first drawing keeps 0.625 × 0.8 = 0.5 and the second 0.375 × 0.8 = 0.3.
        onSum.setOpacity(layer->weight / drawn);
        onSum.drawImage(QPointF(), m_drawing);
    }
    return m_sum;
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
        // A move under way goes on to where the chart now lies.
        m_motion->retarget(QRectF(rect()));
    }
    m_parts.reset();
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_painter) {
        hovered(m_painter->hoverAt(event->position()));
    }
    QWidget::mouseMoveEvent(event);
}

void ChartView::leaveEvent(QEvent* event)
{
    if (m_painter) {
        hovered(m_painter->hoverLeft());
    }
    QWidget::leaveEvent(event);
}

const std::vector<AccessiblePart>& ChartView::parts() const
{
    if (!m_parts) {
        m_parts = m_painter ? accessibleList(m_painter->accessibleParts()) : std::vector<AccessiblePart>{};
    }
    return *m_parts;
}

int ChartView::accessiblePartCount() const
{
    return static_cast<int>(parts().size());
}

AccessiblePart ChartView::accessiblePart(int index) const
{
    // An index out of range throws; a negative one turns into a huge unsigned value and throws as
    // well.
    return parts().at(static_cast<std::size_t>(index));
}

} // namespace corvel
