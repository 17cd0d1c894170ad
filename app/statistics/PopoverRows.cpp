/*
 * Turns rows of text into a stack of rectangles, then answers painting, hit tests and
 * accessibility from those rectangles. `setRows` and a resize both rebuild them for the actual
 * width, so `m_rects` always has one entry for each of `m_rows`, in order from top to bottom. That
 * order lets a binary search find the rows at a given height, and only those touched by a paint
 * event are drawn. The same layout function also works out the height for a width the widget does
 * not have yet.
 */
#include "statistics/PopoverRows.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

/// Space between a title and its count.
constexpr double countGap = 8;

// Shared by measuring and painting, so a chosen title is wrapped in the semibold weight it is
// drawn in.
QFont titleFont(bool chosen)
{
    return Fonts::interfaceFont(13, chosen ? QFont::DemiBold : QFont::Normal);
}

double wrappedHeight(const QString& title, bool chosen, double width)
{
    const QFont font = titleFont(chosen);
    const auto lines = TextFit::wrap(title, font, width - 2 * PopoverRows::padding);
    // A title that wraps to no lines still counts as one line high.
    return QFontMetricsF(font).lineSpacing() * static_cast<double>(std::max<qsizetype>(lines.size(), 1));
}

} // namespace

// Rows touch without gaps, each starting where the one before ended. With a margin of 8, two
// one-line rows have their tops at 8 and 40, and the second ends at 72.
std::vector<QRectF> PopoverRows::layout(const std::vector<Row>& rows, Titles titles, double margin, double width)
{
    // One line of either weight is far shorter than a row: one-line rows need no measuring, which
    // keeps thousands of lenses cheap.
    std::vector<QRectF> rects;
    rects.reserve(rows.size());
    double top = margin;
    for (const Row& row : rows) {
        const double text = titles == Titles::wrapped ? wrappedHeight(row.title, row.chosen, width) : 0;
        const double height = std::max<double>(rowMinimumHeight, std::ceil(text));
        rects.emplace_back(0, top, width, height);
        top += height;
    }
    return rects;
}

PopoverRows::PopoverRows(Titles titles, int width, int margin, QWidget* parent)
    : QWidget(parent)
    , m_titles(titles)
    , m_width(width)
    , m_margin(margin)
    , m_count(Fonts::interfaceFont(12))
{
    AccessibleParts::install();
    // Taller than the popover, the rows scroll; their height follows their width where titles wrap.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// A new set of rows need not change the widget's width, so no resize can be relied on to place
// them: they are laid out here, before the repaint reads the rectangles.
void PopoverRows::setRows(std::vector<Row> rows)
{
    m_rows = std::move(rows);
    layOut();
    updateGeometry();
    update();
}

// Lays the rows out afresh for `width` and leaves `m_rects` alone, since a layout may ask about
// widths it never gives. The lower margin is added here: rows ending at 72 with a margin of 8 give
// 80. Without rows, the two margins remain.
int PopoverRows::heightForWidth(int width) const
{
    const std::vector<QRectF> rects = layout(m_rows, m_titles, m_margin, width);
    const double bottom = rects.empty() ? m_margin : rects.back().bottom();
    return static_cast<int>(std::ceil(bottom + m_margin));
}

QSize PopoverRows::sizeHint() const
{
    return {m_width, heightForWidth(m_width)};
}

// Gives `rowCount()` when `y` is at or below the last bottom. A bottom edge belongs to the next
// row: with rows at 8 to 40 and 40 to 72, a `y` of 40 gives row 1.
int PopoverRows::firstRowBelow(double y) const
{
    const auto below = std::upper_bound(
        m_rects.begin(), m_rects.end(), y, [](double at, const QRectF& rect) { return at < rect.bottom(); });
    return static_cast<int>(below - m_rects.begin());
}

int PopoverRows::rowAt(const QPoint& point) const
{
    if (point.x() < 0 || point.x() >= width()) {
        return -1;
    }
    // The search looks at bottoms only, so a point in the upper margin also finds row 0; the test
    // of its top turns that into −1.
    const int row = firstRowBelow(point.y());
    return row < rowCount() && m_rects[static_cast<std::size_t>(row)].top() <= point.y() ? row : -1;
}

AccessiblePart PopoverRows::accessiblePart(int index) const
{
    const Row& shown = row(index);
    AccessiblePart part;
    part.role = QAccessible::ListItem;
    part.name = shown.title;
    part.value = shown.count;
    part.rect = rowRect(index).toAlignedRect();
    part.selectable = true;
    part.selected = shown.chosen;
    return part;
}

void PopoverRows::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Capped at the last row, as the search can run past the end. With no rows this is −1 and the
    // loop does not start.
    const int last = std::min(rowCount() - 1, firstRowBelow(event->rect().bottom()));
    for (int index = firstRowBelow(event->rect().top()); index <= last; ++index) {
        const Row& shown = row(index);
        const QRectF rect = rowRect(index);
        if (shown.chosen) {
            painter.fillRect(rect, Palette::rule);
        }
        const QRectF inner = rect.adjusted(padding, 0, -padding, 0);
        double room = inner.width();
        if (!shown.count.isEmpty()) {
            painter.setPen(Palette::secondaryText);
            m_count.draw(painter, inner, Qt::AlignRight, shown.count);
            // The count is placed first, and the title gets what it leaves. A wide count can make
            // `room` negative, hence the clamps to 0 below.
            room -= m_count.width(shown.count) + countGap;
        }
        const QFont font = titleFont(shown.chosen);
        painter.setFont(font);
        painter.setPen(Palette::text);
        if (m_titles == Titles::wrapped) {
            painter.drawText(QRectF(inner.topLeft(), QSizeF(std::max(0.0, room), inner.height())),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown.title);
            continue;
        }
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(shown.title, Qt::ElideRight, std::max(0.0, room)));
    }
}

void PopoverRows::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || row < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // What a click does may close the popover: nothing of the rows is used afterwards.
    emit clicked(row);
}

void PopoverRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PopoverRows::layOut()
{
    m_rects = layout(m_rows, m_titles, m_margin, width());
}

} // namespace corvel
