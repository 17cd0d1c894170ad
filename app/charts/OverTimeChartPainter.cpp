#include "charts/OverTimeChartPainter.h"

#include <QPainter>

#include <algorithm>

#include "appearance/Palette.h"
#include "charts/ChartLabels.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {

namespace {

constexpr int legendFontSize = 11;

} // namespace

OverTimeChartPainter::OverTimeChartPainter(ChartInput input) : ChartPainter(std::move(input))
{ }

void OverTimeChartPainter::arrange()
{
    const OverTimeSummary& summary = *m_input.overTime;
    const double width = m_rect.width();
    QStringList names;
    for (const OverTimeSummary::Row& row : summary.rows) {
        names.append(QString::fromStdString(row.row.label));
    }
    const double labelColumn = ChartLabels::labelColumnWidth(names, width);
    m_shown = summary.folded(OverTimeGeometry::columnsThatFit(width, labelColumn));
    m_legend.emplace(*m_shown, m_input.ramp, legendFontSize);
    m_legend->layout(QRectF(m_rect.left(), m_rect.top(), width, OverTimeGeometry::legendHeight));

    m_gridOrigin = m_rect.topLeft() + QPointF(0, OverTimeGeometry::legendHeight + OverTimeGeometry::legendSpacing);
    const double gridHeight
        = std::max(m_rect.height() - OverTimeGeometry::legendHeight - OverTimeGeometry::legendSpacing, 0.0);
    m_grid = OverTimeGeometry::grid(width, gridHeight, labelColumn, m_shown->rows.size(), m_shown->columns.size());

    m_rowLabels.clear();
    m_rowLabels.reserve(m_shown->rows.size());
    for (std::size_t row = 0; row < m_shown->rows.size(); ++row) {
        PlacedText label(ChartLabels::fittedLabel(names[static_cast<qsizetype>(row)], labelColumn - 2),
            ChartLabels::labelFont(), Palette::darkText);
        const QPointF anchor = m_gridOrigin + m_grid.labelAnchor(row);
        label.placeInside(QPointF(anchor.x() - label.width(), anchor.y() - label.height() / 2), m_rect);
        m_rowLabels.push_back(std::move(label));
    }
    m_columnLabels.clear();
    for (const std::size_t column :
        OverTimeGeometry::labelledColumns(m_shown->columns, m_grid.cellWidth, m_input.axisLabels)) {
        PlacedText label(
            QString::fromStdString(m_shown->columns[column].label), ChartLabels::labelFont(), Palette::dimText);
        const QPointF anchor = m_gridOrigin + m_grid.columnLabelAnchor(column);
        label.placeInside(QPointF(anchor.x() - label.width() / 2, anchor.y()), m_rect);
        m_columnLabels.emplace_back(column, std::move(label));
    }
    hoverSet();
}

std::vector<ChartMark> OverTimeChartPainter::makeMarks() const
{
    std::vector<ChartMark> marks;
    if (!m_shown) {
        return marks;
    }
    marks.reserve(m_shown->rows.size() * m_shown->columns.size());
    const double dot = m_grid.dotDiameter();
    for (std::size_t row = 0; row < m_shown->rows.size(); ++row) {
        const std::string& key = m_shown->rows[row].row.key;
        const std::vector<int>& levels = m_shown->rows[row].levels;
        for (std::size_t column = 0; column < std::min(levels.size(), m_shown->columns.size()); ++column) {
            const QRectF cell = cellRect(row, column);
            const std::string& columnKey = m_shown->columns[column].key;
            ChartMark mark{key, columnKey, ChartMark::Shape::rect, {cell}, {QRectF(cell.center(), QSizeF())},
                Palette::chartText, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)};
            const int level = levels[column];
            if (level >= 1 && !m_input.ramp.empty()) {
                mark.color = m_input.ramp[std::min(static_cast<std::size_t>(level), m_input.ramp.size()) - 1];
            } else if (dot > 0) {
                mark.shape = ChartMark::Shape::ellipse;
                mark.place.rect = QRectF(cell.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot));
            } else {
                continue;
            }
            marks.push_back(std::move(mark));
        }
    }
    return marks;
}

QRectF OverTimeChartPainter::cellRect(std::size_t row, std::size_t column) const
{
    return m_grid.cell(row, column).translated(m_gridOrigin);
}

std::optional<std::size_t> OverTimeChartPainter::hoveredColumn() const
{
    if (!m_input.hover.column) {
        return std::nullopt;
    }
    const auto& columns = m_shown->columns;
    const auto found = std::find_if(columns.begin(), columns.end(),
        [&](const OverTimeSummary::Column& column) { return column.key == *m_input.hover.column; });
    if (found == columns.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - columns.begin());
}

void OverTimeChartPainter::hoverSet()
{
    if (m_shown) {
        m_emphasis = OverTimeEmphasis(*m_shown, m_input.hover.key, m_input.hover.column);
    }
}

bool OverTimeChartPainter::isLit(const ChartMark& mark) const
{
    // A cell on its way out has left the grid: it is lit only while nothing is hovered.
    return mark.leaving ? !m_emphasis.active() : m_emphasis.isLit(mark.row, mark.piece);
}

bool OverTimeChartPainter::dims(const std::vector<ChartMark>&) const
{
    return m_emphasis.active();
}

void OverTimeChartPainter::drawUnder(QPainter& painter) const
{
    if (m_legend) {
        m_legend->paint(painter);
    }
}

void OverTimeChartPainter::drawRowTexts(QPainter& painter, bool litOnly) const
{
    for (std::size_t row = 0; row < m_rowLabels.size(); ++row) {
        if (!litOnly || m_emphasis.isLit(row, std::nullopt)) {
            m_rowLabels[row].draw(painter);
        }
    }
}

void OverTimeChartPainter::drawOver(QPainter& painter) const
{
    if (!m_shown) {
        return;
    }
    const std::optional<std::size_t> hovered = hoveredColumn();
    for (const auto& [column, label] : m_columnLabels) {
        label.draw(painter, column == hovered ? Palette::darkText : Palette::dimText);
    }
}

ChartHover OverTimeChartPainter::hoverAt(QPointF point) const
{
    if (!m_shown) {
        return m_input.hover;
    }
    return OverTimeGeometry::hoverAt(m_grid, *m_shown, point - m_gridOrigin, m_rect.width(), m_input.hover);
}

ChartHover OverTimeChartPainter::hoverLeft() const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    hover.column.reset();
    hover.cellLine.reset();
    return hover;
}

QString OverTimeChartPainter::accessibleName() const
{
    const std::size_t rows = m_shown ? m_shown->rows.size() : 0;
    const std::size_t columns = m_shown ? m_shown->columns.size() : 0;
    const bool byMonth = m_shown ? m_shown->byMonth : m_input.overTime->byMonth;
    return QStringLiteral("Over time chart of photos by ")
           + QString::fromStdString(UnicodeText::lower(m_input.statistic.headline)) + QStringLiteral(", ")
           + QString::number(rows) + QStringLiteral(" rows, ") + QString::number(columns)
           + (byMonth ? QStringLiteral(" months") : QStringLiteral(" years"));
}

QString OverTimeChartPainter::accessibleIdentifier() const
{
    return QStringLiteral("statistics.overTime");
}

std::vector<ChartPart> OverTimeChartPainter::accessibleParts() const
{
    if (!m_shown) {
        return {};
    }
    std::vector<ChartPart> parts{m_legend->accessiblePart()};
    const double width = m_grid.x0() + static_cast<double>(m_shown->columns.size()) * m_grid.cellWidth;
    for (std::size_t row = 0; row < m_shown->rows.size(); ++row) {
        const OverTimeSummary::Row& line = m_shown->rows[row];
        const QString index = QString::number(row);
        ChartPart part{QAccessible::Row, QStringLiteral("overTime.row.") + index,
            ChartLabels::spokenRow(line, *m_shown),
            QRectF(0, static_cast<double>(row) * m_grid.rowHeight, width, m_grid.rowHeight).translated(m_gridOrigin),
            false, {}};
        for (std::size_t column = 0; column < std::min(line.cells.size(), m_shown->columns.size()); ++column) {
            part.children.push_back({QAccessible::Cell,
                QStringLiteral("overTime.cell.") + index + QLatin1Char('.') + QString::number(column),
                QString::fromStdString(m_shown->cellSpokenLabel(line, column)),
                QRectF(m_grid.x0() + static_cast<double>(column) * m_grid.cellWidth,
                    static_cast<double>(row) * m_grid.rowHeight, m_grid.cellWidth, m_grid.rowHeight)
                    .translated(m_gridOrigin),
                false, {}});
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace corvel
