#include "statistics/ScanProgressRow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "statsmodel/ShownStatistic.h"
#include "common/EaseInOut.h"
#include "widgets/OutlinedButton.h"
#include "widgets/TextLine.h"

namespace corvel {

ScanProgressRow::ScanProgressRow(
    bool showsName, const ShownStatisticCache& shown, std::function<void()> stop, QWidget* parent)
    : QWidget(parent)
    , m_showsName(showsName)
    , m_accent(shown)
    , m_status(new TextLine(QStringLiteral("statistics.scanStatus"), Fonts::capitals(Fonts::interfaceFont(12), 0.96),
          Palette::secondaryText, this))
    , m_button(new OutlinedButton(
          QStringLiteral("statistics.stopScan"), QStringLiteral("Cancel"), 14, std::move(stop), this))
    , m_fill(new QVariantAnimation(this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QVariantAnimation(this))
{
    AccessibleParts::install();
    setObjectName(QStringLiteral("statistics.progressRow"));
    m_status->setElideMode(Qt::ElideMiddle);
    auto* line = new QHBoxLayout;
    line->setSpacing(14);
    line->addWidget(m_status, 1);
    line->addWidget(m_button);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addLayout(line);
    column->addSpacing(barHeight);
    m_fill->setDuration(barMilliseconds);
    m_fill->setEasingCurve(QEasingCurve::Linear);
    connect(m_fill, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update(barRect().toAlignedRect());
    });
    observe(this, &shown, {&ShownStatisticCache::changed}, [this] { update(); });
    setGraphicsEffect(m_opacity);
    setOpacity(1);
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEasingCurve(easeInOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (opacity() == 0) {
            hide();
        }
    });
}

void ScanProgressRow::appear()
{
    if (isHidden()) {
        setOpacity(0);
        show();
    }
    fadeTo(1);
}

void ScanProgressRow::leave()
{
    if (isHidden()) {
        return;
    }
    fadeTo(0);
}

double ScanProgressRow::opacity() const
{
    return m_opacity->isEnabled() ? m_opacity->opacity() : 1.0;
}

void ScanProgressRow::fadeTo(double target)
{
    const bool fading = m_fade->state() == QAbstractAnimation::Running;
    if ((fading ? m_fade->endValue().toDouble() : opacity()) == target) {
        return;
    }
    m_fade->stop();
    if (!screenShown()) {
        setOpacity(target);
        setHidden(target == 0);
        return;
    }
    // From wherever a fade the other way has come to.
    m_fade->setStartValue(opacity());
    m_fade->setEndValue(target);
    m_fade->start();
}

void ScanProgressRow::setOpacity(double opacity)
{
    m_opacity->setOpacity(opacity);
    // Off at rest, so that the shown row is drawn straight, without an offscreen pass.
    m_opacity->setEnabled(opacity < 1);
}

bool ScanProgressRow::screenShown() const
{
    return parentWidget() != nullptr && parentWidget()->isVisible();
}

void ScanProgressRow::present(const ScanActivity& activity, int others)
{
    m_status->setText(statusText(activity, others, m_showsName));
    m_button->setTitle(stopTitle(activity.stop));
    if (activity.fraction == m_fraction) {
        return;
    }
    m_fraction = activity.fraction;
    const double target = m_fraction ? m_fraction->value() : 0;
    m_fill->stop();
    if (!isVisible()) {
        m_shown = target;
        return;
    }
    m_fill->setStartValue(m_shown);
    m_fill->setEndValue(target);
    m_fill->start();
}

QString ScanProgressRow::statusText(const ScanActivity& activity, int others, bool showsName)
{
    QStringList parts;
    if (showsName) {
        parts << activity.name;
    }
    parts << activity.status;
    if (others == 1) {
        parts << QStringLiteral("1 more source scanning");
    } else if (others >= 2) {
        parts << QString::number(others) + QStringLiteral(" more sources scanning");
    }
    return parts.join(QStringLiteral(" · "));
}

QString ScanProgressRow::stopTitle(const ScanActivity::Stop& stop)
{
    return std::holds_alternative<ScanActivity::PauseCameras>(stop) ? QStringLiteral("Pause")
                                                                    : QStringLiteral("Cancel");
}

AccessiblePart ScanProgressRow::accessiblePart(int) const
{
    AccessiblePart bar;
    bar.role = QAccessible::ProgressBar;
    bar.name = QStringLiteral("Scan progress");
    bar.value = progressValueText(m_fraction);
    bar.rect = barRect().toAlignedRect();
    return bar;
}

QRectF ScanProgressRow::barRect() const
{
    return QRectF(0, height() - barHeight, width(), barHeight);
}

void ScanProgressRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF track = barRect();
    painter.fillRect(track, Palette::rule);
    painter.fillRect(
        QRectF(track.left(), track.top(), track.width() * m_shown, track.height()), m_accent.accent().color());
}

} // namespace corvel
