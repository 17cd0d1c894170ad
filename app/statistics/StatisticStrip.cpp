/*
 * Lays out one checkable button per statistic, then a trailing control pushed to the far end,
 * between two painted rules. A click writes the selection to the model, and refresh reads it back
 * to set each button's checked state and accent, so the model alone decides which button is
 * marked. Changes to the selection or to the shown statistic cache lead to refresh as well.
 */
#include "statistics/StatisticStrip.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

namespace {

QFont numberFont()
{
    return Fonts::interfaceFont(11, QFont::DemiBold);
}

QFont titleFont()
{
    return Fonts::capitals(Fonts::antonFont(19), 0.57);
}

// Pads to at least two digits: 3 gives "03", while 12 stays as it is.
QString numberText(int number)
{
    return QString::number(number).rightJustified(2, u'0');
}

} // namespace

StatisticButton::StatisticButton(Statistic statistic, QWidget* parent)
    : QAbstractButton(parent)
    , m_statistic(std::move(statistic))
{
    setObjectName(QStringLiteral("statistic.") + QString::fromStdString(m_statistic.id));
    setText(QString::fromStdString(m_statistic.title));
    setAccessibleName(text());
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatisticButton::setAccent(const QColor& accent)
{
    // The strip's refresh passes the accent to each button every time, so an equal one is dropped
    // before it costs a repaint.
    if (accent == m_accent) {
        return;
    }
    m_accent = accent;
    update();
}

QSize StatisticButton::sizeHint() const
{
    // Adds up the same number, gap and title that paintEvent draws; if the two differ, the title
    // is clipped or leaves a gap. The sum is rounded up for the same reason.
    const double width = QFontMetricsF(numberFont()).horizontalAdvance(numberText(m_statistic.number)) + numberSpacing
                         + QFontMetricsF(titleFont()).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(width)), minimumHeight};
}

void StatisticButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = isChecked() ? m_accent : Palette::text;
    painter.setPen(ink);
    // In a height of 44, a title with an ascent of 20 and a descent of 4 gets its baseline at 30,
    // so it reaches from 10 to 34, with 10 free above and below.
    const QFontMetricsF title(titleFont());
    // The two texts share the title's baseline, the title centred in the button's height.
    const double baseline = (height() + title.ascent() - title.descent()) / 2;
    const QString number = numberText(m_statistic.number);
    painter.setFont(numberFont());
    painter.drawText(QPointF(0, baseline), number);
    painter.setFont(titleFont());
    painter.drawText(QPointF(QFontMetricsF(numberFont()).horizontalAdvance(number) + numberSpacing, baseline), text());
    if (isChecked()) {
        // Drawn inside the button's own height, so sizeHint need not allow for it: in a height of
        // 44 it covers 41 to 44.
        painter.fillRect(QRectF(0, height() - underline, width(), underline), m_accent);
    }
}

StatisticStrip::StatisticStrip(
    StatisticsModel& model, const ShownStatisticCache& shown, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_shown(shown)
{
    setObjectName(QStringLiteral("statistics.strip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, padding, 0, padding);
    row->setSpacing(spacing);
    for (const Statistic& statistic : Statistic::all()) {
        auto* button = new StatisticButton(statistic, this);
        // Qt toggles a checkable button before it sends clicked, so pressing the selected one has
        // just unchecked it. The handler therefore calls refresh itself and does not wait for the
        // model to report a change. The statistic is captured by copy, as the handler outlives the
        // loop.
        connect(button, &QAbstractButton::clicked, this, [this, statistic] {
            m_model.setSelected(statistic);
            // A press on the selected button leaves it selected.
            refresh();
        });
        m_buttons.push_back(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    // The layout makes the control a child of the strip, which then owns it; the stretch before it
    // takes up the spare width.
    row->addWidget(trailing);
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Fields(StatisticsModel::Field::selected),
        [this] { refresh(); });
    observe(this, &shown, {&ShownStatisticCache::changed}, [this] { refresh(); });
    refresh();
}

void StatisticStrip::refresh()
{
    for (StatisticButton* button : m_buttons) {
        button->setChecked(button->statistic() == m_model.selected());
        button->setAccent(m_shown.accent().color());
    }
}

void StatisticStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Both rules lie in the layout's top and bottom margins, so padding must stay larger than rule
    // to keep them off the buttons.
    painter.fillRect(QRectF(0, 0, width(), rule), Palette::text);
    painter.fillRect(QRectF(0, height() - rule, width(), rule), Palette::text);
}

} // namespace corvel
