/*
 * Paints a flat track and, over it from the left, the part given by the current fraction. A new
 * fraction or a changed accent only asks for a repaint; the colour is read from the environment
 * while painting, so the environment must outlive the bar.
 */
#include "sources/ProgressBar.h"

#include <QPainter>

#include "appearance/Palette.h"
#include "common/Observe.h"
#include "sources/SourcesAccessibility.h"
#include "sources/TileEnvironment.h"

namespace corvel {

ProgressBar::ProgressBar(std::optional<ScanFraction> fraction, TileEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_environment(environment)
{
    SourcesAccessibility::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    observe(this, &environment, {&TileEnvironment::accentChanged}, [this] { update(); });
}

void ProgressBar::setFraction(std::optional<ScanFraction> fraction)
{
    if (fraction == m_fraction) {
        return;
    }
    m_fraction = fraction;
    update();
}

QSize ProgressBar::sizeHint() const
{
    // The width is only a starting hint, as the size policy lets the bar expand; the height is
    // fixed.
    return {100, barHeight};
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF track = rect();
    painter.fillRect(track, Palette::rule);
    if (!m_fraction) {
        return;
    }
    // A fraction of 0.25 on a bar 200 wide fills 50.
    painter.fillRect(QRectF(track.left(), track.top(), track.width() * m_fraction->value(), track.height()),
        m_environment.accent().color());
}

} // namespace corvel
