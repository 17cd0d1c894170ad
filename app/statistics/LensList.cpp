#include "statistics/LensList.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/StatisticsTexts.h"
#include "common/Observe.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

namespace {

const QString allLenses = QStringLiteral("All lenses");

QFont titleFont(bool chosen)
{
    return Fonts::interfaceFont(13, chosen ? QFont::DemiBold : QFont::Normal);
}

} // namespace

LensRows::LensRows(StatisticsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_count(Fonts::interfaceFont(12))
{
    AccessibleParts::install();
    setObjectName(QStringLiteral("lensPicker.rows"));
    // Taller than the list, the rows scroll.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    connect(&model, &StatisticsModel::changed, this, [this](StatisticsModel::Fields changed) {
        if (changed.testFlag(StatisticsModel::Field::lenses)) {
            updateGeometry();
        }
        if (changed & (StatisticsModel::Field::lenses | StatisticsModel::Field::filters)) {
            update();
        }
    });
}

int LensRows::rowCount() const
{
    return static_cast<int>(m_model.lenses().size()) + 1;
}

QString LensRows::title(int row) const
{
    return row == 0 ? allLenses : QString::fromStdString(m_model.lenses().at(static_cast<std::size_t>(row - 1)).key);
}

std::optional<std::string> LensRows::lens(int row) const
{
    if (row == 0) {
        return std::nullopt;
    }
    return m_model.lenses().at(static_cast<std::size_t>(row - 1)).key;
}

bool LensRows::isChosen(int row) const
{
    return lens(row) == m_model.filters().lens;
}

int LensRows::rowAt(const QPoint& point) const
{
    if (point.y() < 0 || point.x() < 0 || point.x() >= width()) {
        return -1;
    }
    const int row = point.y() / rowHeight;
    return row < rowCount() ? row : -1;
}

QSize LensRows::sizeHint() const
{
    return {0, rowCount() * rowHeight};
}

AccessiblePart LensRows::accessiblePart(int index) const
{
    AccessiblePart part;
    part.role = QAccessible::ListItem;
    part.name = title(index);
    if (index > 0) {
        part.value
            = countText(static_cast<std::int64_t>(m_model.lenses().at(static_cast<std::size_t>(index - 1)).value));
    }
    part.rect = QRect(0, index * rowHeight, width(), rowHeight);
    part.selectable = true;
    part.selected = isChosen(index);
    return part;
}

void LensRows::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int first = std::max(0, event->rect().top() / rowHeight);
    const int last = std::min(rowCount() - 1, event->rect().bottom() / rowHeight);
    for (int row = first; row <= last; ++row) {
        const QRectF rect(0, row * rowHeight, width(), rowHeight);
        const bool chosen = isChosen(row);
        if (chosen) {
            painter.fillRect(rect, Palette::rule);
        }
        const QRectF inner = rect.adjusted(padding, 0, -padding, 0);
        QString count;
        if (row > 0) {
            count = countText(static_cast<std::int64_t>(m_model.lenses().at(static_cast<std::size_t>(row - 1)).value));
            painter.setPen(Palette::secondaryText);
            m_count.draw(painter, inner, Qt::AlignRight, count);
        }
        const QFont font = titleFont(chosen);
        const double room = inner.width() - (count.isEmpty() ? 0 : m_count.width(count) + 8);
        painter.setFont(font);
        painter.setPen(Palette::text);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(title(row), Qt::ElideRight, std::max(0.0, room)));
    }
}

void LensRows::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || row < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_model.setLens(lens(row));
    emit chosen();
}

LensList::LensList(StatisticsModel& model, QWidget* anchor)
    : Popover(anchor, [model = &model] { model->setLensListOpen(false); })
    , m_rows(new LensRows(model))
{
    setObjectName(QStringLiteral("lensPicker.list"));
    setContent(m_rows);
    connect(m_rows, &LensRows::chosen, this, &QWidget::close);
}

QSize LensList::sizeHint() const
{
    return {side, side};
}

} // namespace corvel
