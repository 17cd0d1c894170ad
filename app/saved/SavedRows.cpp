#include "saved/SavedRows.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

constexpr int markWidth = 14;
constexpr int markSpacing = 8;
constexpr int minimumGap = 8;

QFont removeFont()
{
    QFont font = Fonts::interfaceFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

const QString removeText = QStringLiteral("REMOVE");

} // namespace

SavedRows::SavedRows(std::function<void(int)> open, std::function<void(int)> remove, QWidget* parent)
    : QWidget(parent)
    , m_open(std::move(open))
    , m_remove(std::move(remove))
{
    setObjectName(QStringLiteral("saved.rows"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleParts::install();
}

int SavedRows::accessiblePartCount() const
{
    return 2 * static_cast<int>(m_views.views.size());
}

AccessiblePart SavedRows::accessiblePart(int index) const
{
    const int row = index / 2;
    const QString name = QString::fromStdString(m_views.views.at(static_cast<std::size_t>(row)).name);
    AccessiblePart part;
    part.role = QAccessible::Button;
    part.pressable = true;
    if (index % 2 == 1) {
        part.name = QStringLiteral("Remove ") + name;
        part.rect = removeRect(row);
        return part;
    }
    const bool current = isCurrent(row);
    part.name = name;
    part.value = current ? QStringLiteral("current view") : QString();
    part.rect = rowRect(row).adjusted(0, 0, -removeRect(row).width(), 0);
    part.selectable = true;
    part.selected = current;
    return part;
}

void SavedRows::pressAccessiblePart(int index)
{
    const int row = index / 2;
    if (index % 2 == 1) {
        m_remove(row);
        return;
    }
    m_open(row);
}

void SavedRows::show(
    const SavedViews& views, const std::optional<std::string>& currentName, std::optional<int> highlighted)
{
    m_views = views;
    m_currentName = currentName;
    m_highlighted = highlighted;
    if (m_hovered && *m_hovered >= static_cast<int>(m_views.views.size())) {
        m_hovered.reset();
    }
    setFixedHeight(rowHeight * static_cast<int>(m_views.views.size()));
    update();
}

bool SavedRows::isCurrent(int index) const
{
    return m_currentName && m_views.views.at(static_cast<std::size_t>(index)).name == *m_currentName;
}

QRect SavedRows::rowRect(int index) const
{
    return QRect(0, index * rowHeight, width(), rowHeight);
}

QRect SavedRows::removeRect(int index) const
{
    const int removeWidth
        = 2 * inset + static_cast<int>(std::ceil(QFontMetricsF(removeFont()).horizontalAdvance(removeText)));
    const QRect row = rowRect(index);
    return QRect(row.right() + 1 - removeWidth, row.top(), removeWidth, row.height());
}

std::optional<int> SavedRows::rowAt(const QPoint& point) const
{
    if (point.x() < 0 || point.x() >= width() || point.y() < 0) {
        return std::nullopt;
    }
    const int row = point.y() / rowHeight;
    return row < static_cast<int>(m_views.views.size()) ? std::optional<int>(row) : std::nullopt;
}

QSize SavedRows::sizeHint() const
{
    return {420, rowHeight * static_cast<int>(m_views.views.size())};
}

void SavedRows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < static_cast<int>(m_views.views.size()); ++index) {
        paintRow(painter, index);
    }
}

void SavedRows::paintRow(QPainter& painter, int index) const
{
    const QRect row = rowRect(index);
    const bool current = isCurrent(index);
    if (current || m_highlighted == index || m_hovered == index) {
        painter.fillRect(row, Palette::rule);
    }
    painter.setPen(Palette::text);
    const QFont nameFont = Fonts::interfaceFont(13, current ? QFont::DemiBold : QFont::Normal);
    if (current) {
        painter.setFont(Fonts::interfaceFont(13, QFont::DemiBold));
        painter.drawText(QRect(row.left() + inset, row.top(), markWidth, row.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("✓"));
    }
    const QRect remove = removeRect(index);
    const int nameLeft = row.left() + inset + markWidth + markSpacing;
    const QRect nameRect(nameLeft, row.top(), remove.left() - minimumGap - nameLeft, row.height());
    painter.setFont(nameFont);
    const QString name = QString::fromStdString(m_views.views.at(static_cast<std::size_t>(index)).name);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(nameFont).elidedText(name, Qt::ElideMiddle, nameRect.width()));
    if (m_hovered == index) {
        painter.setFont(removeFont());
        painter.drawText(remove, Qt::AlignCenter | Qt::TextSingleLine, removeText);
    }
}

void SavedRows::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void SavedRows::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void SavedRows::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const std::optional<int> row = rowAt(point);
    if (event->button() != Qt::LeftButton || !row) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (!removeRect(*row).contains(point)) {
        m_open(*row);
    } else if (m_hovered == row) {
        // The button shows only under the pointer, and only then takes a click.
        m_remove(*row);
    }
}

void SavedRows::setHovered(std::optional<int> row)
{
    if (row == m_hovered) {
        return;
    }
    m_hovered = row;
    update();
}

} // namespace corvel
