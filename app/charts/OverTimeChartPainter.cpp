/*
 * Draws a table of rows against time columns as a grid in which colour shows each cell's level,
 * under a legend and with labels for rows and columns. arrange comes first: it folds the table to
 * the columns that fit and sets the grid, legend and labels that the other methods read. scene
 * describes that table by keys and levels, and marksOf turns a scene, possibly one between two
 * tables, into shapes that fill the same grid area. Hover is held apart as an emphasis over the
 * arranged table, so it changes what is lit but not where things are.
 */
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

// Needs m_input.overTime to be set. The order is fixed: the label column's width decides how many
// columns fit, that decides the folded table, and the legend, grid and labels are made from it.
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

    // m_grid counts from this point, below the legend. Its positions need the origin added before
    // drawing, and hoverAt takes it off again.
    m_gridOrigin = m_rect.topLeft() + QPointF(0, OverTimeGeometry::legendHeight + OverTimeGeometry::legendSpacing);
    // A rectangle too short for the legend gives a grid height of 0, not a negative one.
    const double gridHeight
        = std::max(m_rect.height() - OverTimeGeometry::legendHeight - OverTimeGeometry::legendSpacing, 0.0);
    m_grid = OverTimeGeometry::grid(width, gridHeight, labelColumn, m_shown->rows.size(), m_shown->columns.size());

    m_rowLabels.clear();
    m_rowLabels.reserve(m_shown->rows.size());
    for (std::size_t row = 0; row < m_shown->rows.size(); ++row) {
        // names was filled from the unfolded summary but is read by rows of the folded one, so
        // folding has to keep the rows in number and order.
        PlacedText label(ChartLabels::fittedLabel(names[static_cast<qsizetype>(row)], labelColumn - 2),
            ChartLabels::labelFont(), Palette::darkText);
        const QPointF anchor = m_gridOrigin + m_grid.labelAnchor(row);
        // The anchor marks the label's right edge and vertical middle. Column labels below are
        // instead centred across their anchor and hang from it.
        label.placeInside(QPointF(anchor.x() - label.width(), anchor.y() - label.height() / 2), m_rect);
        m_rowLabels.push_back(std::move(label));
    }
    m_columnLabels.clear();
    // Not every column need have a label, so each label is stored with its column's index, which
    // drawOver compares with the hovered one.
    for (const std::size_t column :
        OverTimeGeometry::labelledColumns(m_shown->columns, m_grid.cellWidth, m_input.axisLabels)) {
        PlacedText label(
            QString::fromStdString(m_shown->columns[column].label), ChartLabels::labelFont(), Palette::dimText);
        const QPointF anchor = m_gridOrigin + m_grid.columnLabelAnchor(column);
        label.placeInside(QPointF(anchor.x() - label.width() / 2, anchor.y()), m_rect);
        m_columnLabels.emplace_back(column, std::move(label));
    }
    // Comes last because the emphasis is built from the table shown, which has just been replaced.
    hoverSet();
}

// Keys identify rows and columns, while the index is the place in the table shown; marksOf takes a
// missing index to mean that the row or column is leaving. Before arrange the scene is empty.
ChartScene OverTimeChartPainter::scene() const
{
    ChartScene scene;
    if (!m_shown) {
        return scene;
    }
    scene.columns.reserve(m_shown->columns.size());
    for (std::size_t column = 0; column < m_shown->columns.size(); ++column) {
        scene.columns.push_back({m_shown->columns[column].key, 1, static_cast<std::uint32_t>(column)});
    }
    scene.rows.reserve(m_shown->rows.size());
    for (std::size_t row = 0; row < m_shown->rows.size(); ++row) {
        const OverTimeSummary::Row& line = m_shown->rows[row];
        ChartScene::Row drawn;
        drawn.key = line.row.key;
        drawn.index = static_cast<std::uint32_t>(row);
        // Levels beyond the last shown column are dropped, so no cell is without a column.
        const std::size_t cells = std::min(line.levels.size(), m_shown->columns.size());
        drawn.cells.assign(line.levels.begin(), line.levels.begin() + static_cast<std::ptrdiff_t>(cells));
        scene.rows.push_back(std::move(drawn));
    }
    return scene;
}

// Shares the grid's area out by weight. Rows of weight 1, 1 and 0.5 in a height of 250 give a
// pitch of 100, so the last starts at 200 and is 50 high. A cell yields a full rectangle, a dot,
// or a dot followed by a growing rectangle.
std::vector<ChartMark> OverTimeChartPainter::marksOf(const ChartScene& scene) const
{
    using OverTimeGeometry::cellGap;
    // Rows and columns on their way in or out take part of a row or column, so that the grid always
    // fills its area.
    double rowWeights = 0;
    for (const ChartScene::Row& row : scene.rows) {
        rowWeights += row.weight;
    }
    double columnWeights = 0;
    for (const ChartScene::Column& column : scene.columns) {
        columnWeights += column.weight;
    }
    // The cells fill the grid as laid out for the table shown.
    const QRectF area(
        m_gridOrigin + QPointF(m_grid.x0(), 0), QSizeF(static_cast<double>(m_grid.columns) * m_grid.cellWidth,
                                                    static_cast<double>(m_grid.rows) * m_grid.rowHeight));
    // With no rows, or only rows of weight 0, the pitch is 0 and the division is avoided; the
    // columns do the same.
    const double rowPitch = rowWeights > 0 ? area.height() / rowWeights : 0;
    const double columnPitch = columnWeights > 0 ? area.width() / columnWeights : 0;
    std::vector<ChartMark> marks;
    marks.reserve(scene.rows.size() * scene.columns.size());
    double rowsAbove = 0;
    for (const ChartScene::Row& row : scene.rows) {
        const double top = area.top() + rowsAbove * rowPitch;
        const double height = row.weight * rowPitch;
        rowsAbove += row.weight;
        double columnsBefore = 0;
        for (std::size_t index = 0; index < std::min(row.cells.size(), scene.columns.size()); ++index) {
            const ChartScene::Column& column = scene.columns[index];
            const double left = area.left() + columnsBefore * columnPitch;
            const double width = column.weight * columnPitch;
            columnsBefore += column.weight;
            // The gap is taken from the right and bottom of each cell, and a cell narrower than
            // the gap shrinks to nothing.
            const QRectF cell(left, top, std::max(width - cellGap, 0.0), std::max(height - cellGap, 0.0));
            // A missing index is stored as 0, which is also the first row or column, so the
            // leaving flag has to be checked before these places are used.
            ChartMark mark{row.key, column.key, ChartMark::Shape::rect, {cell}, Palette::chartText,
                row.index.value_or(0), column.index.value_or(0), !row.index || !column.index};
            const double level = row.cells[index];
            // heat needs at least one colour, so with an empty ramp even cells with a level are
            // drawn as dots.
            if (level >= 1 && !m_input.ramp.empty()) {
                mark.color = heat(level);
                marks.push_back(std::move(mark));
                continue;
            }
            // A third of the cell's shorter side, at most 3: a cell of 6 by 12 inside its gap gets
            // a dot of 2.
            const double dot = std::max(std::min({(width - cellGap) / 3, 3.0, (height - cellGap) / 3}), 0.0);
            if (dot > 0) {
                // A copy, because the original mark may still be needed for the growing rectangle
                // below.
                ChartMark empty = mark;
                empty.shape = ChartMark::Shape::ellipse;
                empty.place.rect = QRectF(cell.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot));
                marks.push_back(std::move(empty));
            }
            // A cell on its way to or from heat grows out of its dot, in the faintest heat. (Filled
            // half transparent instead, cells would cost many times more to draw.)
            if (level > 0 && !m_input.ramp.empty()) {
                // With a dot of 3 in a cell 20 wide, level 0.5 gives 3 + 17 × 0.5 = 11.5. At level
                // 1 this reaches the full cell in the same colour the branch above uses, so the
                // change has no jump.
                const QSizeF grown(dot + (cell.width() - dot) * level, dot + (cell.height() - dot) * level);
                mark.place.rect = QRectF(cell.center() - QPointF(grown.width() / 2, grown.height() / 2), grown);
                mark.color = heat(1);
                marks.push_back(std::move(mark));
            }
        }
    }
    return marks;
}

// Levels count from 1 and the ramp from 0. In a ramp of four, level 2.25 gives step 1.25, a colour
// between the second and third with share 0.25; levels past the end take the last colour. The ramp
// must not be empty.
QColor OverTimeChartPainter::heat(double level) const
{
    const std::vector<QColor>& ramp = m_input.ramp;
    const double step = std::clamp(level, 1.0, static_cast<double>(ramp.size())) - 1;
    const auto lower = static_cast<std::size_t>(step);
    const double share = step - static_cast<double>(lower);
    if (share <= 0 || lower + 1 >= ramp.size()) {
        return ramp[lower];
    }
    return ChartScene::colorBetween(ramp[lower], ramp[lower + 1], share);
}

// Reads m_shown unchecked, so callers must test it first. A hovered key that is not among the
// shown columns counts as no hover.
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

// Has to run after each change of the hover or of the table shown, since the emphasis is not
// worked out again when drawing.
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

// Depends on the hover alone, whichever marks are passed.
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

// The row is asked about as a whole, without a column. With litOnly, labels of rows that are not
// lit are skipped.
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
        // An index never equals an empty optional, so without a hovered column all labels stay
        // dim.
        label.draw(painter, column == hovered ? Palette::darkText : Palette::dimText);
    }
}

// Takes the point in the coordinates of m_rect. Before arrange there is no grid to search and the
// present hover is returned as it is.
ChartHover OverTimeChartPainter::hoverAt(QPointF point) const
{
    if (!m_shown) {
        return m_input.hover;
    }
    return OverTimeGeometry::hoverAt(m_grid, *m_shown, point - m_gridOrigin, m_rect.width(), m_input.hover);
}

// Returns a changed copy that keeps the hover's other fields; the painter's own hover stays as it
// was.
ChartHover OverTimeChartPainter::hoverLeft() const
{
    ChartHover hover = m_input.hover;
    hover.key.reset();
    hover.column.reset();
    hover.cellLine.reset();
    return hover;
}

// Counts what is shown after folding, for example "5 rows, 12 months". Before arrange both counts
// are 0 and the unit comes from the input table.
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

// Lists the legend first, then each row with its cells as children. Places come from the arranged
// grid, not from the marks, so a scene between two tables does not move them. arrange sets the
// legend together with m_shown, so the one test covers both.
std::vector<ChartPart> OverTimeChartPainter::accessibleParts() const
{
    if (!m_shown) {
        return {};
    }
    std::vector<ChartPart> parts{m_legend->accessiblePart()};
    // Measured from the chart's left edge, so a row's rectangle takes in the space before its
    // first cell as well.
    const double width = m_grid.x0() + static_cast<double>(m_shown->columns.size()) * m_grid.cellWidth;
    for (std::size_t row = 0; row < m_shown->rows.size(); ++row) {
        const OverTimeSummary::Row& line = m_shown->rows[row];
        const QString index = QString::number(row);
        ChartPart part{QAccessible::Row, QStringLiteral("overTime.row.") + index,
            ChartLabels::spokenRow(line, *m_shown),
            QRectF(0, static_cast<double>(row) * m_grid.rowHeight, width, m_grid.rowHeight).translated(m_gridOrigin),
            false, {}};
        for (std::size_t column = 0; column < std::min(line.cells.size(), m_shown->columns.size()); ++column) {
            // The rectangle spans the full cell pitch, including the gap that marksOf leaves out,
            // so neighbouring cells touch.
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
