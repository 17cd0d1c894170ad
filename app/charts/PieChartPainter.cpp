/*
 * Paints a donut whose sectors come from the rows of a scene, with the total and a caption stacked
 * in the hole. arrange derives the plot rectangle from the chart's, and the marks, the centre
 * texts and the hit test all depend on it, so it must run before them. scene takes a snapshot of
 * the input and marksOf turns it into sectors, while hovering works on the input's own rows.
 */
#include "charts/PieChartPainter.h"

#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/LocaleNumbers.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {

namespace {

constexpr double centreSpacing = 2;

} // namespace

// The texts are built from m_input because the parameter has already been moved into the base
// class. Measuring them here leaves arrange with nothing but positions to work out.
PieChartPainter::PieChartPainter(ChartInput input)
    : ChartPainter(std::move(input))
    , m_total(countText(m_input.total), Fonts::antonFont(46), Palette::darkText)
    , m_caption(QStringLiteral("Photos"), Fonts::capitals(Fonts::interfaceFont(12), 1.92), Palette::dimText)
{ }

void PieChartPainter::arrange()
{
    m_plot = DonutGeometry::plotRect(m_rect);
    // Centres the two lines as one block. With heights of 60 and 15 the block is 77 tall, so it
    // starts 38.5 above the centre and the caption begins 62 below that.
    const double top = m_plot.center().y() - (m_total.height() + centreSpacing + m_caption.height()) / 2;
    m_total.at = QPointF(m_plot.center().x() - m_total.width() / 2, top);
    m_caption.at = QPointF(m_plot.center().x() - m_caption.width() / 2, top + m_total.height() + centreSpacing);
}

ChartScene PieChartPainter::scene() const
{
    ChartScene scene;
    scene.rows.reserve(m_input.rows.size());
    for (std::size_t index = 0; index < m_input.rows.size(); ++index) {
        scene.rows.push_back(ChartScene::rowOf(m_input, index));
    }
    return scene;
}

std::vector<ChartMark> PieChartPainter::marksOf(const ChartScene& scene) const
{
    std::vector<double> counts;
    counts.reserve(scene.rows.size());
    for (const ChartScene::Row& row : scene.rows) {
        counts.push_back(row.value);
    }
    // Sectors are matched to rows by index, so there must be one per count and in the same order,
    // including those of zero extent.
    const std::vector<DonutGeometry::Sector> sectors = DonutGeometry::sectors(counts);
    std::vector<ChartMark> marks;
    marks.reserve(sectors.size());
    for (std::size_t index = 0; index < sectors.size(); ++index) {
        const DonutGeometry::Sector& sector = sectors[index];
        // A row that counts nothing has no sector: it is gone from the ring.
        if (sector.end <= sector.start) {
            continue;
        }
        // Key and colour come from the scene handed in, not from m_input, so the marks match the
        // values they were sized by.
        const ChartScene::Row& row = scene.rows[index];
        marks.push_back({row.key, {}, ChartMark::Shape::sector, {m_plot, sector.start, sector.end}, row.color});
    }
    return marks;
}

bool PieChartPainter::isLit(const ChartMark& mark) const
{
    return m_input.isHighlighted(mark.key);
}

void PieChartPainter::drawOver(QPainter& painter) const
{
    if (!m_plot.isEmpty()) {
        m_total.draw(painter);
        m_caption.draw(painter);
    }
}

ChartHover PieChartPainter::hoverAt(QPointF point) const
{
    // The key alone is replaced; the rest of the hover passes through. A point that hits no sector
    // leaves the key empty.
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
