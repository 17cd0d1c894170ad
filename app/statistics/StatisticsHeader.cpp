#include "statistics/StatisticsHeader.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "statistics/ShownStatistic.h"
#include "statistics/StatisticsModel.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

constexpr int backSpacing = 8;
const QString arrowText = QStringLiteral("←");

QFont backFont()
{
    return Fonts::capitals(Fonts::interfaceFont(13, QFont::DemiBold), 1.3);
}

QWidget* titleBlock(const StatisticsModel& model, const ShownStatisticCache& shown, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = new TextLine(
        QStringLiteral("statistics.source"), Fonts::capitals(Fonts::antonFont(20), 0.8), Palette::text, block);
    name->setText(model.sourceName());
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name, 0, Qt::AlignHCenter);
    if (model.isSample()) {
        auto* note = new TextLine(QStringLiteral("statistics.sampleNote"),
            Fonts::capitals(Fonts::interfaceFont(11, QFont::DemiBold), 1.32), shown.accent().color(), block);
        note->setText(QStringLiteral("Sample data, not your photos"));
        note->setAlignment(Qt::AlignHCenter);
        column->addWidget(note, 0, Qt::AlignHCenter);
        observe(
            note, &shown, {&ShownStatisticCache::changed}, [note, &shown] { note->setColor(shown.accent().color()); });
    }
    return block;
}

} // namespace

StatisticsHeader::StatisticsHeader(
    const StatisticsModel& model, const ShownStatisticCache& shown, std::function<void()> back, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_count(new TextLine(QStringLiteral("statistics.photoCount"), Fonts::capitals(Fonts::interfaceFont(12), 1.44),
          Palette::secondaryText, this))
{
    auto* backButton = new BackButton(this);
    connect(backButton, &QAbstractButton::clicked, this, [back = std::move(back)] { back(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(backButton, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(titleBlock(model, shown, this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    const auto refresh = [this] { m_count->setText(photoCountText(m_model.photoCount(), m_model.isPartial())); };
    observe(this, &model, {&StatisticsModel::photoCountChanged, &StatisticsModel::isPartialChanged}, refresh);
    refresh();
}

QString StatisticsHeader::photoCountText(std::int64_t count, bool partial)
{
    return QLocale().toString(static_cast<qlonglong>(count))
           + (partial ? QStringLiteral(" photos so far") : QStringLiteral(" photos"));
}

BackButton::BackButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("back"));
    setText(QStringLiteral("Sources"));
    setAccessibleName(text());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BackButton::sizeHint() const
{
    const QFontMetricsF metrics(backFont());
    const double width = metrics.horizontalAdvance(arrowText) + backSpacing + metrics.horizontalAdvance(text());
    return {static_cast<int>(std::ceil(width)), 44};
}

void BackButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(backFont());
    painter.setPen(Palette::text);
    const double arrow = QFontMetricsF(backFont()).horizontalAdvance(arrowText);
    painter.drawText(QRectF(0, 0, arrow, height()), Qt::AlignLeft | Qt::AlignVCenter, arrowText);
    painter.drawText(QRectF(arrow + backSpacing, 0, width() - arrow - backSpacing, height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace corvel
