#include "charts/ChartMotion.h"

#include <QVariantAnimation>

#include "charts/ChartPainter.h"

namespace corvel {

ChartMotion::ChartMotion(Motion motion, std::function<void()> frame, QObject* parent)
    : QObject(parent)
    , m_frame(std::move(frame))
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(motion.milliseconds);
    m_animation->setEasingCurve(motion.easing);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { advance(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { stop(); });
}

ChartMotion::~ChartMotion() = default;

void ChartMotion::start(std::vector<ChartMark> from, std::vector<ChartMark> to)
{
    m_leaving.reset();
    m_from = std::move(from);
    m_to = std::move(to);
    m_movesMarks = true;
    begin();
}

void ChartMotion::fade(std::unique_ptr<ChartPainter> leaving)
{
    m_from.clear();
    m_to.clear();
    m_marks.clear();
    m_movesMarks = false;
    m_leaving = std::move(leaving);
    begin();
}

void ChartMotion::begin()
{
    m_animation->stop();
    advance(0);
    m_animation->start();
}

void ChartMotion::stop()
{
    m_animation->stop();
    m_progress = 1;
    m_movesMarks = false;
    m_from.clear();
    m_to.clear();
    m_marks.clear();
    m_leaving.reset();
    m_frame();
}

void ChartMotion::retarget(std::vector<ChartMark> to, const QRectF& rect)
{
    if (m_leaving) {
        m_leaving->layout(rect);
    }
    if (!m_movesMarks) {
        return;
    }
    m_to = std::move(to);
    m_marks = marksBetween(m_from, m_to, m_progress);
}

bool ChartMotion::running() const
{
    return m_animation->state() != QAbstractAnimation::Stopped;
}

void ChartMotion::advance(double progress)
{
    m_progress = progress;
    if (m_movesMarks) {
        m_marks = marksBetween(m_from, m_to, progress);
    }
    m_frame();
}

} // namespace corvel
