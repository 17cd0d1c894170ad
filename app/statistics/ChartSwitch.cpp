#include "statistics/ChartSwitch.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

#include "appearance/Palette.h"
#include "widgets/OutlinedButton.h"

namespace corvel {

namespace {

constexpr int segmentPadding = 16;

} // namespace

ChartSwitch::ChartSwitch(std::function<void(ChartStyle)> pick, QWidget* parent)
    : QWidget(parent)
    , m_pick(std::move(pick))
{
    setAccessibleName(QStringLiteral("Chart kind"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ChartSwitch::title(ChartStyle style)
{
    switch (style) {
    case ChartStyle::pie:
        return QStringLiteral("Pie");
    case ChartStyle::bar:
        return QStringLiteral("Bars");
    case ChartStyle::overTime:
        return QStringLiteral("Over time");
    }
    return {};
}

bool ChartSwitch::isEnabled(const Statistic& statistic, ChartStyle style, bool splitOn)
{
    const bool offered = std::find(statistic.charts.begin(), statistic.charts.end(), style) != statistic.charts.end();
    return offered && (style == ChartStyle::bar || !splitOn);
}

void ChartSwitch::setChoices(const Statistic& statistic, ChartStyle style, bool splitOn)
{
    const std::vector<ChartStyle> styles = statistic.orderedCharts();
    if (styles != m_styles) {
        for (OutlinedButton* segment : m_segments) {
            delete segment;
        }
        m_segments.clear();
        m_styles = styles;
        for (const ChartStyle kind : m_styles) {
            auto* segment = new OutlinedButton(title(kind), segmentPadding, this);
            segment->setObjectName(QStringLiteral("chart.") + QString::fromUtf8(rawValue(kind)));
            segment->setCheckable(true);
            connect(segment, &QAbstractButton::clicked, this, [this, kind] { m_pick(kind); });
            layout()->addWidget(segment);
            m_segments.push_back(segment);
        }
    }
    for (std::size_t index = 0; index < m_styles.size(); ++index) {
        const bool chosen = m_styles[index] == style;
        const bool enabled = isEnabled(statistic, m_styles[index], splitOn);
        OutlinedButton* segment = m_segments[index];
        segment->setChecked(chosen);
        segment->setEnabled(enabled);
        const QColor ink = chosen ? Palette::text : enabled ? Palette::darkText : Palette::subduedText;
        segment->setLook({ink, chosen ? std::optional<QColor>(Palette::darkText) : std::nullopt, std::nullopt});
    }
}

void ChartSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = OutlinedButton::borderWidth / 2;
    painter.setPen(QPen(Palette::darkText, OutlinedButton::borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

} // namespace corvel
