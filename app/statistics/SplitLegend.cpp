/*
 * Paints the key to a split and turns pointer movement over its entries into the model's shared
 * hover. setLegend builds the painter, which is laid out to the widget's rectangle there and again
 * on each resize; painting, height, hit testing and the accessible parts all read from it. Without
 * a painter the widget is hidden, asks for no height and has no parts.
 */
#include "statistics/SplitLegend.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "statsmodel/StatisticsModel.h"

namespace corvel {

SplitLegend::SplitLegend(StatisticsModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("statistics.legend"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    AccessibleParts::install();
}

void SplitLegend::setLegend(const SplitSummary* split, const std::map<std::string, QColor>& colors)
{
    if (split && m_painter && m_painter->split() == *split && m_painter->colors() == colors) {
        return;
    }
    m_painter.reset();
    if (split) {
        m_painter.emplace(*split, colors, fontSize, false);
    }
    // An entry of the old key must not count as entered in the new one: the next mouse move
    // reports again, even over the same series.
    m_entered.reset();
    setVisible(m_painter.has_value());
    if (m_painter) {
        // A resize event comes only if the size changes, so a new painter is laid out here at the
        // present size.
        m_painter->layout(QRectF(rect()));
    }
    setAccessibleName(m_painter ? m_painter->accessiblePart().name : QString());
    updateGeometry();
    update();
}

int SplitLegend::heightForWidth(int width) const
{
    // Rounded up so that the last line is not cut: 30.2 asks for 31.
    return m_painter ? static_cast<int>(std::ceil(m_painter->heightFor(width))) : 0;
}

QSize SplitLegend::sizeHint() const
{
    // The width of 0 makes no demand on the parent's layout; the height is the one that suits the
    // present width.
    return {0, heightForWidth(width())};
}

void SplitLegend::paintEvent(QPaintEvent*)
{
    if (!m_painter) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter->paint(painter);
}

void SplitLegend::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
    }
}

void SplitLegend::mouseMoveEvent(QMouseEvent* event)
{
    pointAt(m_painter ? m_painter->seriesAt(event->position()) : std::nullopt);
    QWidget::mouseMoveEvent(event);
}

void SplitLegend::leaveEvent(QEvent* event)
{
    pointAt(std::nullopt);
    QWidget::leaveEvent(event);
}

void SplitLegend::pointAt(const std::optional<std::string>& series)
{
    // Mouse moves come in streams; only a change of entry goes on to the model.
    if (series == m_entered) {
        return;
    }
    // Leaving an entry clears the hover only while it is still this entry's: another entry or a
    // bar may have taken it meanwhile.
    ChartHover hover = m_model.hover();
    if (m_entered && hover.segment && hover.segment->series == *m_entered) {
        hover.segment.reset();
    }
    m_entered = series;
    if (series) {
        hover.segment = HoveredSegment{*series, std::nullopt};
    }
    m_model.setHover(hover);
}

int SplitLegend::accessiblePartCount() const
{
    return m_painter ? static_cast<int>(m_painter->accessiblePart().children.size()) : 0;
}

AccessiblePart SplitLegend::accessiblePart(int index) const
{
    // Call only with an index below accessiblePartCount(), which is 0 while there is no painter to
    // read.
    return accessibleList(m_painter->accessiblePart().children).at(static_cast<std::size_t>(index));
}

} // namespace corvel
