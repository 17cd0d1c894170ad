#include "widgets/CrossFade.h"

#include <QPainter>
#include <QVariantAnimation>

#include "common/EaseInOut.h"

namespace corvel {

CrossFade::CrossFade(QWidget* area, QPixmap before, QColor background, int duration)
    : QWidget(area)
    , m_before(std::move(before))
    , m_background(background)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("crossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(area->rect());
    m_animation->setDuration(duration);
    m_animation->setEasingCurve(easeInOut());
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    m_animation->start();
}

void CrossFade::run(QWidget& area, QColor background, const std::function<void()>& change, int duration)
{
    if (!area.isVisible()) {
        delete over(&area);
        change();
        return;
    }
    QPixmap before = area.grab();
    delete over(&area);
    change();
    new CrossFade(&area, std::move(before), background, duration);
}

CrossFade* CrossFade::over(const QWidget* area)
{
    return area->findChild<CrossFade*>(QString(), Qt::FindDirectChildrenOnly);
}

void CrossFade::paintEvent(QPaintEvent*)
{
    // Under the fade the area draws its new content, N. The background at (1 − p) ÷ (2 − p), then the
    // old picture, O, at (1 − p)² leave p N + (1 − p)² O + p (1 − p) background: the old picture at
    // 1 − p over the background, and the new one at p over that, with no frame that shows neither.
    const double p = m_progress;
    QPainter painter(this);
    painter.setOpacity((1 - p) / (2 - p));
    painter.fillRect(rect(), m_background);
    painter.setOpacity((1 - p) * (1 - p));
    painter.drawPixmap(0, 0, m_before);
}

} // namespace corvel
