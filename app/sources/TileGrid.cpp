/*
 * Lays tiles out in equal columns. The static arrange does the arithmetic in fractional
 * coordinates from the origin; arrangeItems feeds it the real items, and the size hint, height for
 * width and setGeometry all go through it, so the height promised and the frames given follow the
 * same rules.
 */
#include "sources/TileGrid.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

constexpr int columnsWithoutWidth = 5;

// Rounds the edges, not the size, so gaps do not drift along a row: 236.4 to 456.8 becomes 236 to
// 457, 221 wide. QRect counts its bottom right pixel as inside, hence the minus one.
QRect pixelFrame(const QRectF& frame, const QPoint& origin)
{
    const QPoint topLeft(static_cast<int>(std::lround(frame.left())), static_cast<int>(std::lround(frame.top())));
    const QPoint bottomRight(
        static_cast<int>(std::lround(frame.right())), static_cast<int>(std::lround(frame.bottom())));
    return QRect(topLeft, bottomRight - QPoint(1, 1)).translated(origin);
}

} // namespace

GridColumns gridColumns(double width, double minimumWidth, double spacing)
{
    const double usable = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    // n columns need n - 1 gaps, so one spacing is added to the width before dividing. With 220
    // and 16, a width of 700 gives 716 / 236, so 3 columns of (700 - 32) / 3 = 222.67; a width of
    // 100 gives one column of 100.
    const double fitting = std::trunc((usable + spacing) / (minimumWidth + spacing));
    const int count = std::isfinite(fitting) && fitting >= 2 ? static_cast<int>(std::min(fitting, 1.0e6)) : 1;
    return {count, (usable - spacing * (count - 1)) / count};
}

TileGrid::TileGrid(double minimumWidth, double spacing, QWidget* parent)
    : QLayout(parent)
    , m_minimumWidth(minimumWidth)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TileGrid::~TileGrid()
{
    // The layout owns its items but not the widgets in them, which belong to their parent.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

TileGrid::Arrangement TileGrid::arrange(
    std::optional<double> width, std::size_t count, const AskedHeight& askedHeight, double minimumWidth, double spacing)
{
    const double gridWidth = width.value_or(columnsWithoutWidth * minimumWidth + (columnsWithoutWidth - 1) * spacing);
    const GridColumns columns = gridColumns(gridWidth, minimumWidth, spacing);
    const auto perRow = static_cast<std::size_t>(columns.count);
    Arrangement arrangement;
    arrangement.frames.reserve(count);
    double top = 0;
    for (std::size_t rowStart = 0; rowStart < count; rowStart += perRow) {
        const std::size_t rowEnd = std::min(count, rowStart + perRow);
        double rowHeight = columns.tileWidth;
        for (std::size_t i = rowStart; i < rowEnd; ++i) {
            rowHeight = std::max(rowHeight, askedHeight(i, columns.tileWidth));
        }
        for (std::size_t i = rowStart; i < rowEnd; ++i) {
            const auto column = static_cast<double>(i - rowStart);
            arrangement.frames.emplace_back(column * (columns.tileWidth + spacing), top, columns.tileWidth, rowHeight);
        }
        top += rowHeight + spacing;
    }
    // The loop leaves one spacing too many after the last row; an empty grid has none to take off.
    arrangement.size = QSizeF(gridWidth, count == 0 ? 0.0 : top - spacing);
    return arrangement;
}

TileGrid::Arrangement TileGrid::arrangeItems(std::optional<double> width) const
{
    const auto asked = [this](std::size_t index, double tileWidth) -> double {
        QLayoutItem* item = m_items.at(static_cast<qsizetype>(index));
        if (item->hasHeightForWidth()) {
            // Rounded down because a column of 222.67 may become 222 or 223 pixels, and the height
            // has to do for the narrower.
            return item->heightForWidth(static_cast<int>(std::floor(tileWidth)));
        }
        return item->sizeHint().height();
    };
    return arrange(width, static_cast<std::size_t>(m_items.size()), asked, m_minimumWidth, m_spacing);
}

void TileGrid::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

void TileGrid::insertWidget(int index, QWidget* widget)
{
    // Comes first, as it may take the widget out of the layout it was in, which can shift the
    // positions here.
    addChildWidget(widget);
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* TileGrid::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* TileGrid::takeAt(int index)
{
    // Qt's loops over a layout stop at the null returned past the end.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int TileGrid::count() const
{
    return static_cast<int>(m_items.size());
}

QSize TileGrid::sizeHint() const
{
    return arrangeItems(std::nullopt).size.toSize();
}

QSize TileGrid::minimumSize() const
{
    // Any width serves: the columns follow it.
    return {0, 0};
}

Qt::Orientations TileGrid::expandingDirections() const
{
    return Qt::Horizontal;
}

bool TileGrid::hasHeightForWidth() const
{
    return true;
}

int TileGrid::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(arrangeItems(width).size.height()));
}

void TileGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const Arrangement arrangement = arrangeItems(rect.width());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        m_items.at(i)->setGeometry(pixelFrame(arrangement.frames.at(static_cast<std::size_t>(i)), rect.topLeft()));
    }
}

} // namespace corvel
