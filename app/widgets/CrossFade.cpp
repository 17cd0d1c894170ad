#include "widgets/CrossFade.h"

#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

#include "common/EaseInOut.h"

namespace corvel {

CrossFade::CrossFade(QWidget* area, QPixmap before, QPixmap after, QColor background)
    : QWidget(area)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_background(background)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("crossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(area->rect());
    m_animation->setDuration(milliseconds);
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

void CrossFade::layOutNow(QWidget& area)
{
    // Top down: a layout sizes its widgets, whose own layouts then place theirs.
    if (QLayout* layout = area.layout()) {
        layout->activate();
    }
    for (QWidget* child : area.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            layOutNow(*child);
        }
    }
}

CrossFade* CrossFade::over(const QWidget* area)
{
    return area->findChild<CrossFade*>(QString(), Qt::FindDirectChildrenOnly);
}

void CrossFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setOpacity(1 - m_progress);
    painter.drawPixmap(0, 0, m_before);
    painter.setOpacity(m_progress);
    painter.drawPixmap(0, 0, m_after);
}

} // namespace corvel
