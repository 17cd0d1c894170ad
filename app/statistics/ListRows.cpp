/*
 * Draws the ranked rows and keeps their hover state in step with the shared model. Setting the
 * content prepares one row per summary, measures them and stores their top edges, which painting,
 * hit testing and accessibility all read. Mouse movement does not change the highlight directly:
 * it sets the hover in the model, and the model's change notification comes back to relight and
 * place the rows. Hover set elsewhere therefore lights rows by the same path.
 */
#include "statistics/ListRows.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "appearance/Palette.h"
#include "common/Observe.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

namespace {

/// Widths kept measured at once: a column resized back and forth finds its last few measured.
constexpr std::size_t measuredWidths = 4;

// Finds one series within a row's bar. A segment without a positive value counts as not found, so
// the row shows no segment as hovered.
std::optional<SplitSummary::Segment> hoveredSegment(
    const SplitSummary& split, const std::string& key, const std::string& series)
{
    for (SplitSummary::Segment& segment : split.barSegments(key)) {
        if (segment.series == series && segment.value > 0) {
            return std::move(segment);
        }
    }
    return std::nullopt;
}

ListRow madeRow(const ListRows::Content& content, const SummaryRow& summary)
{
    ListRow row = ListRow::make(content.statistic, summary);
    const auto color = content.colors.find(summary.key);
    // A key without an assigned color falls back to the text color.
    row.color = color != content.colors.end() ? color->second : Palette::text;
    return row;
}

} // namespace

ListRows::ListRows(StatisticsModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    AccessibleParts::install();
    setObjectName(QStringLiteral("statistics.rows"));
    setMouseTracking(true);
    // Only changes to the hover field are observed; other content arrives through `setContent()`.
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Fields(StatisticsModel::Field::hover),
        [this] { hoverChanged(); });
}

void ListRows::setContent(Content content)
{
    m_content = std::move(content);
    m_index.clear();
    m_other.reset();
    m_made.clear();
    m_made.reserve(m_content.rows.size());
    for (int i = 0; i < rowCount(); ++i) {
        const SummaryRow& row = m_content.rows[static_cast<std::size_t>(i)];
        m_index.emplace(row.key, i);
        if (row.isOther()) {
            m_other = i;
        }
        m_made.push_back(madeRow(m_content, row));
    }
    // Both caches were derived from the previous content. They have to be emptied before
    // `placeRows()` runs, or the new rows would be placed by the old heights.
    m_measured.clear();
    m_measures.clear();
    // This needs the index and the "other" row filled above, and has to precede `placeRows()`,
    // which measures the lit row separately.
    m_lit = litRow();
    placeRows();
    update();
}

// A hovered key that has no row of its own lights the "other" row if there is one; -1 means no row
// is lit.
int ListRows::litRow() const
{
    const std::optional<std::string>& key = m_model.hoveredKey();
    if (!key) {
        return -1;
    }
    if (const auto found = m_index.find(*key); found != m_index.end()) {
        return found->second;
    }
    return m_other.value_or(-1);
}

// Completes a prepared row with what depends on the model's present state. With `measuring` set
// the hover is left out, so cached heights hold wherever the pointer is.
ListRow ListRows::row(int index, bool measuring) const
{
    ListRow row = m_made.at(static_cast<std::size_t>(index));
    const SummaryRow& summary = row.row;
    if (const auto brand = m_model.lensBrands().find(summary.key); brand != m_model.lensBrands().end()) {
        row.lensBrand = brand->second;
    }
    // `pointed` requires this row's own key, whereas `hovered` is also true for an "other" row
    // standing in for a key that has none. Segment and cell details are shown only for the former.
    const bool pointed = !measuring && m_model.hoveredKey() == summary.key;
    row.hovered = !measuring && index == m_lit;
    if (m_content.split) {
        std::optional<SplitSummary::Segment> segment;
        if (pointed && m_model.hoveredSegment()) {
            segment = hoveredSegment(*m_content.split, summary.key, m_model.hoveredSegment()->series);
        }
        row.split = ListRow::SplitLine::make(summary, *m_content.split, m_content.splitColors, segment);
    }
    if (m_content.overTime) {
        if (const auto timeRow = m_content.overTime->row(summary.key)) {
            ListRow::OverTimeLine line = ListRow::OverTimeLine::make(*m_content.overTime, *timeRow, m_content.ramp);
            if (pointed && m_model.hoveredCellLine()) {
                line.forms = {QString::fromStdString(*m_model.hoveredCellLine())};
            }
            row.overTime = std::move(line);
        }
    }
    return row;
}

// The returned reference is good only until the cache is next cleared, by new content or by a call
// with yet another width.
const std::vector<double>& ListRows::measuredHeights(double width) const
{
    if (const auto found = m_measured.find(width); found != m_measured.end()) {
        return found->second;
    }
    // A fifth distinct width empties the whole cache instead of evicting a single entry.
    if (m_measured.size() >= measuredWidths) {
        m_measured.clear();
    }
    // These measures do not depend on the width, so they are taken once per content and reused for
    // each new width.
    if (m_measures.empty()) {
        m_measures.reserve(m_content.rows.size());
        for (int i = 0; i < rowCount(); ++i) {
            m_measures.push_back(m_painter.measures(m_content.statistic, row(i, true)));
        }
    }
    std::vector<double> heights;
    heights.reserve(m_measures.size());
    for (const ListRowPainter::Measures& measures : m_measures) {
        heights.push_back(m_painter.height(m_content.statistic, measures, width));
    }
    return m_measured.emplace(width, std::move(heights)).first->second;
}

void ListRows::placeRows()
{
    const std::vector<double>& heights = measuredHeights(width());
    // There is one more edge than there are rows: heights 30, 40 and 30 give 0, 30, 70 and 100,
    // and the last edge is the total height.
    m_tops.assign(heights.size() + 1, 0);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        double height = heights[i];
        // The row under the pointer may show a line its measured copy has not.
        if (static_cast<int>(i) == m_lit) {
            height = m_painter.height(m_content.statistic, row(m_lit), width());
        }
        m_tops[i + 1] = m_tops[i] + height;
    }
}

double ListRows::totalHeight() const
{
    return m_tops.empty() ? 0 : m_tops.back();
}

int ListRows::rowAt(double y) const
{
    if (rowCount() == 0 || y < 0 || y >= totalHeight()) {
        return -1;
    }
    // Finds the first edge beyond `y` and steps back one. With edges 0, 30, 70 and 100, a `y` of
    // 30 finds 70 at index 2 and yields row 1, so a shared edge belongs to the lower row.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return static_cast<int>(after - m_tops.begin()) - 1;
}

QRectF ListRows::rowRect(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return QRectF(0, m_tops.at(i), width(), m_tops.at(i + 1) - m_tops.at(i));
}

void ListRows::hoverChanged()
{
    const int previous = std::exchange(m_lit, litRow());
    // The old total has to be read before `placeRows()` overwrites the edges.
    const double total = totalHeight();
    placeRows();
    // A changed total means that rows have moved, so everything is repainted. Otherwise repainting
    // the row that was lit and the one that is now is enough.
    if (totalHeight() != total) {
        update();
        return;
    }
    for (const int index : {previous, m_lit}) {
        if (index >= 0 && index < rowCount()) {
            update(rowRect(index).toAlignedRect());
        }
    }
}

AccessiblePart ListRows::accessiblePart(int index) const
{
    AccessiblePart part;
    part.role = QAccessible::ListItem;
    part.name = m_painter.spokenText(m_content.statistic, row(index));
    part.rect = rowRect(index).toAlignedRect();
    return part;
}

void ListRows::paintEvent(QPaintEvent* event)
{
    if (rowCount() == 0) {
        return;
    }
    QPainter painter(this);
    // `rowAt()` answers -1 when the area to repaint starts outside the rows; painting then begins
    // with the first row.
    const int first = std::max(0, rowAt(event->rect().top()));
    for (int i = first; i < rowCount(); ++i) {
        const QRectF rect = rowRect(i);
        if (rect.top() > event->rect().bottom()) {
            break;
        }
        m_painter.paint(painter, m_content.statistic, row(i), rect, Palette::text);
    }
}

void ListRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Row heights depend on the width, so the edges are placed anew.
    placeRows();
}

void ListRows::enter(int index)
{
    // Only the key is set; the empty remaining fields drop details left from an earlier hover.
    m_model.setHover({m_content.rows.at(static_cast<std::size_t>(index)).key, {}, {}, {}});
}

void ListRows::leave(int index)
{
    // A neighbour entered first keeps its key.
    const bool own = m_model.hoveredKey() == m_content.rows.at(static_cast<std::size_t>(index)).key;
    // The key is cleared only if it is still this row's, so a key set elsewhere in the meantime
    // survives. The other hover fields are cleared in both cases.
    m_model.setHover({own ? std::nullopt : m_model.hoveredKey(), {}, {}, {}});
}

void ListRows::mouseMoveEvent(QMouseEvent* event)
{
    const int index = rowAt(event->position().y());
    // Movement within one row stops here and does not touch the model.
    if (index == m_pointer) {
        return;
    }
    // Entering a row says all that leaving the last one would: one move is one change.
    const int left = std::exchange(m_pointer, index);
    if (index >= 0) {
        enter(index);
    } else if (left >= 0 && left < rowCount()) {
        leave(left);
    }
}

void ListRows::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // `setContent()` leaves `m_pointer` as it is, so the index may lie past the end of a list that
    // has since become shorter.
    if (m_pointer >= 0 && m_pointer < rowCount()) {
        leave(m_pointer);
    }
    // Without this reset, coming back onto the same row would look like no movement and would not
    // light it.
    m_pointer = -1;
}

} // namespace corvel
