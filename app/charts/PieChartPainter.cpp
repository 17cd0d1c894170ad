#include "charts/PieChartPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/LocaleNumbers.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {

namespace {

constexpr double centreSpacing = 2;

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// The ring between the two radii from `start` to `end`, both measured clockwise from straight up.
QPainterPath ringSector(const QRectF& outer, double start, double end)
{
    const double inset = outer.width() * (1 - DonutGeometry::innerRatio) / 2;
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (end - start >= 2 * std::numbers::pi - 1e-9) {
        path.addEllipse(outer);
        path.addEllipse(inner);
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    // Qt counts degrees from three o'clock, anticlockwise.
    const double from = 90 - degrees(start);
    const double sweep = degrees(end - start);
    path.arcMoveTo(outer, from);
    path.arcTo(outer, from, -sweep);
    path.arcTo(inner, from - sweep, sweep);
    path.closeSubpath();
    return path;
}

} // namespace

PieChartPainter::PieChartPainter(ChartInput input)
    : ChartPainter(std::move(input))
    , m_sectors(DonutGeometry::sectors(m_input.rows))
    , m_total(countText(m_input.total), Fonts::antonFont(46), Palette::darkText)
    , m_caption(QStringLiteral("Photos"), Fonts::capitals(Fonts::interfaceFont(12), 1.92), Palette::dimText)
{ }

void PieChartPainter::arrange()
{
    m_plot = DonutGeometry::plotRect(m_rect);
    m_outlines.clear();
    for (const DonutGeometry::Sector& sector : m_sectors) {
        // Flattened once here, so that a repaint only fills.
        m_outlines.push_back(
            sector.end > sector.start ? ringSector(m_plot, sector.start, sector.end).toFillPolygon() : QPolygonF());
    }
    const double top = m_plot.center().y() - (m_total.height() + centreSpacing + m_caption.height()) / 2;
    m_total.at = QPointF(m_plot.center().x() - m_total.width() / 2, top);
    m_caption.at = QPointF(m_plot.center().x() - m_caption.width() / 2, top + m_total.height() + centreSpacing);
}

void PieChartPainter::drawSectors(QPainter& painter, bool litOnly) const
{
    painter.setPen(Qt::NoPen);
    for (std::size_t index = 0; index < m_outlines.size(); ++index) {
        const SummaryRow& row = m_input.rows[index];
        if (m_outlines[index].isEmpty() || (litOnly && !m_input.isHighlighted(row.key))) {
            continue;
        }
        painter.setBrush(m_input.color(row.key));
        painter.drawPolygon(m_outlines[index]);
    }
}

bool PieChartPainter::anyDimmed() const
{
    for (std::size_t index = 0; index < m_outlines.size(); ++index) {
        if (!m_outlines[index].isEmpty() && !m_input.isHighlighted(m_input.rows[index].key)) {
            return true;
        }
    }
    return false;
}

void PieChartPainter::draw(QPainter& painter) const
{
    const bool dim = anyDimmed();
    drawMarks(painter, dim ? dimmed : 1.0, [this](QPainter& onto) { drawSectors(onto, false); });
    if (dim) {
        drawSectors(painter, true);
    }
    if (!m_plot.isEmpty()) {
        m_total.draw(painter);
        m_caption.draw(painter);
    }
}

ChartHover PieChartPainter::hoverAt(QPointF point) const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    if (const auto row = DonutGeometry::rowAt(point, m_plot, m_input.rows)) {
        hover.key = m_input.rows[*row].key;
    }
    return hover;
}

ChartHover PieChartPainter::hoverLeft() const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    return hover;
}

QString PieChartPainter::accessibleName() const
{
    return QStringLiteral("Donut chart of photos by ")
           + QString::fromStdString(UnicodeText::lower(m_input.statistic.headline));
}

} // namespace corvel
