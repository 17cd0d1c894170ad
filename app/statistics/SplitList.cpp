#include "statistics/SplitList.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "statsmodel/StatisticsModel.h"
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
    , m_bar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("statistics.splitList"));
    setFocusPolicy(Qt::StrongFocus);
    AccessibleParts::install();
    m_bar->setObjectName(QStringLiteral("statistics.splitList.scroll"));
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->hide();
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { update(); });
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
    painter.translate(0, -offset());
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
    const QPointF point = event->position() + QPointF(0, offset());
    for (const Row& row : m_rows) {
        if (row.rect.contains(point)) {
            // Choosing closes the list, which deletes it: nothing of it is used afterwards.
            m_model.setSplit(row.split, m_statistic);
            return;
        }
    }
    Popover::mouseReleaseEvent(event);
}

void SplitList::resizeEvent(QResizeEvent* event)
{
    Popover::resizeEvent(event);
    const std::optional<Split> chosen = m_model.split(m_statistic);
    m_rows = rows(m_statistic, chosen, listWidth);
    const bool scrolls = sizeHint().height() > height();
    const int bar = m_bar->sizeHint().width();
    if (scrolls) {
        // The rows make room for the bar beside them.
        m_rows = rows(m_statistic, chosen, width() - bar);
    }
    m_bar->setVisible(scrolls);
    m_bar->setGeometry(width() - 1 - bar, 1, bar, std::max(0, height() - 2));
    m_bar->setRange(0, std::max(0, sizeHint().height() - height()));
    m_bar->setPageStep(height());
    m_bar->setSingleStep(rowMinimumHeight);
}

void SplitList::wheelEvent(QWheelEvent* event)
{
    if (m_bar->isHidden()) {
        Popover::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_bar, event);
}

int SplitList::offset() const
{
    return m_bar->isHidden() ? 0 : m_bar->value();
}

std::vector<ChartPart> SplitList::accessibleParts() const
{
    std::vector<ChartPart> parts;
    for (const Row& row : m_rows) {
        parts.push_back({QAccessible::ListItem, identifier(row.split), row.title, row.rect.translated(0, -offset()),
            row.chosen, {}});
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
    part.rect = row.rect.translated(0, -offset()).toAlignedRect();
    part.selectable = true;
    part.selected = row.chosen;
    return part;
}

} // namespace corvel
