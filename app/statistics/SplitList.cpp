#include "statistics/SplitList.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "statistics/StatisticsModel.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

QFont rowFont(bool chosen)
{
    return Fonts::interfaceFont(13, chosen ? QFont::DemiBold : QFont::Normal);
}

QString identifier(const std::optional<Split>& split)
{
    return QStringLiteral("split.") + (split ? QString::fromStdString(split->dimension.id) : QStringLiteral("none"));
}

} // namespace

std::vector<SplitList::Row> SplitList::rows(
    const Statistic& statistic, const std::optional<Split>& chosen, double width)
{
    std::vector<Row> made{{std::nullopt, QStringLiteral("None"), {}, !chosen}};
    for (const Split& split : Split::offeredBy(statistic)) {
        made.push_back({split, QString::fromStdString(split.name), {}, chosen == split});
    }
    double top = verticalPadding;
    for (Row& row : made) {
        const QFont font = rowFont(row.chosen);
        const auto lines = TextFit::wrap(row.title, font, width - 2 * rowPadding);
        const double text
            = QFontMetricsF(font).lineSpacing() * static_cast<double>(std::max<qsizetype>(lines.size(), 1));
        const double height = std::max<double>(rowMinimumHeight, std::ceil(text));
        row.rect = QRectF(0, top, width, height);
        top += height;
    }
    return made;
}

SplitList::SplitList(QWidget* anchor, StatisticsModel& model, Statistic statistic)
    : Popover(anchor, [&model] { model.setSplitListOpen(false); })
    , m_model(model)
    , m_statistic(std::move(statistic))
    , m_rows(rows(m_statistic, model.split(m_statistic), listWidth))
{
    setObjectName(QStringLiteral("statistics.splitList"));
    setFocusPolicy(Qt::StrongFocus);
    AccessibleParts::install();
}

QSize SplitList::sizeHint() const
{
    const double bottom = m_rows.empty() ? verticalPadding : m_rows.back().rect.bottom();
    return {listWidth, static_cast<int>(std::ceil(bottom + verticalPadding))};
}

void SplitList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::background);
    for (const Row& row : m_rows) {
        if (row.chosen) {
            painter.fillRect(row.rect, Palette::rule);
        }
        painter.setPen(Palette::text);
        painter.setFont(rowFont(row.chosen));
        painter.drawText(row.rect.adjusted(rowPadding, 0, -rowPadding, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, row.title);
    }
}

void SplitList::mouseReleaseEvent(QMouseEvent* event)
{
    for (const Row& row : m_rows) {
        if (row.rect.contains(event->position())) {
            // Choosing closes the list, which deletes it: nothing of it is used afterwards.
            m_model.setSplit(row.split, m_statistic);
            return;
        }
    }
    Popover::mouseReleaseEvent(event);
}

std::vector<ChartPart> SplitList::accessibleParts() const
{
    std::vector<ChartPart> parts;
    for (const Row& row : m_rows) {
        parts.push_back({QAccessible::ListItem, identifier(row.split), row.title, row.rect, row.chosen, {}});
    }
    return parts;
}

int SplitList::accessiblePartCount() const
{
    return static_cast<int>(m_rows.size());
}

AccessiblePart SplitList::accessiblePart(int index) const
{
    const Row& row = m_rows.at(static_cast<std::size_t>(index));
    AccessiblePart part;
    part.role = QAccessible::ListItem;
    part.name = row.title;
    part.rect = row.rect.toAlignedRect();
    part.selectable = true;
    part.selected = row.chosen;
    return part;
}

} // namespace corvel
