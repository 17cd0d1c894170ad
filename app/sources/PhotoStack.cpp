/*
 * Draws a few pictures as tilted prints around the centre of a fixed frame, then a glyph badge
 * over the frame's lower left corner. A stack is turned into a layer of scaled images once, and
 * each paint combines that layer with two animated amounts: how far the fan is open and how far
 * the cross-fade has come. The setters start the animations, whose ticks only store the new amount
 * and ask for a repaint. Both scaling and painting take their geometry from `prints`, so image i
 * of a layer belongs to print i.
 */
#include "sources/PhotoStack.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cmath>

#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "sources/SourcesAccessibility.h"

namespace corvel {

namespace {

// Rotation in degrees and the print centre's offset from the frame's centre; a positive y lies
// lower.
struct Row {
    double rotation;
    double x;
    double y;
};

// The fan by number of images: one, two, three or more; bottom print first.
const std::array<std::vector<Row>, 3>& fans()
{
    // The index is the number of prints less one. Later rows are painted over earlier ones, so the
    // last row is the front print.
    static const std::array<std::vector<Row>, 3> table{
        std::vector<Row>{{-3, 4, 2}},
        std::vector<Row>{{-6, -14, 0}, {5, 14, 2}},
        std::vector<Row>{{-9, -22, 2}, {7, 20, -2}, {-2, 0, 4}},
    };
    return table;
}

constexpr double badgeSide = 28;
constexpr double badgeGlyph = 18;
constexpr double badgeLineWidth = 1.4;
constexpr double badgeShift = 2;

QSizeF printSize(QSize image)
{
    constexpr double side = PhotoStack::printSide;
    // A null or zero-height size gets a square print, which also avoids dividing by zero.
    if (image.height() <= 0) {
        return {side, side};
    }
    // The longer side becomes 70: 3000 × 2000 gives 70 × 46.7, and 2000 × 3000 gives 46.7 × 70.
    const double aspect = double(image.width()) / image.height();
    return aspect >= 1 ? QSizeF(side, side / aspect) : QSizeF(side * aspect, side);
}

} // namespace

std::vector<PhotoStack::Print> PhotoStack::prints(const QList<QSize>& imageSizes, double spread)
{
    if (imageSizes.isEmpty()) {
        return {};
    }
    // The empty case has to be gone by now, or the index would wrap below zero. Five sizes give
    // index 2, and only the first three sizes are then read.
    const std::vector<Row>& rows = fans()[std::min<std::size_t>(imageSizes.size(), 3) - 1];
    std::vector<Print> result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const QPointF atRest(row.x, row.y);
        // The end point of the fanned-out move; `spread` blends linearly towards it. The first of
        // three prints goes from (-22, 2) to (-23.5, 0) and from -9 to -13.5 degrees, the second
        // from (20, -2) to (29, -4).
        const QPointF spreadOut(1.25 * row.x + 4, row.y - 2);
        result.push_back(Print{printSize(imageSizes[static_cast<qsizetype>(i)]), row.rotation * (1 + 0.5 * spread),
            atRest + (spreadOut - atRest) * spread});
    }
    return result;
}

// A stack created with `spread` on is drawn fanned out from the first paint, without an animation.
PhotoStack::PhotoStack(TilePhotos::Stack stack, Glyph glyph, bool spread, QWidget* parent)
    : QWidget(parent)
    , m_stack(std::move(stack))
    , m_glyph(glyph)
    , m_spread(spread)
    , m_spreadAmount(spread ? 1 : 0)
    , m_spreadAnimation(new QVariantAnimation(this))
    , m_fadeAnimation(new QVariantAnimation(this))
{
    SourcesAccessibility::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    m_layer = makeLayer(m_stack);

    m_spreadAnimation->setDuration(spreadMilliseconds);
    m_spreadAnimation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_spreadAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_spreadAmount = value.toDouble();
        update();
    });

    m_fadeAnimation->setDuration(fadeMilliseconds);
    m_fadeAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fade = value.toDouble();
        update();
    });
    // Dropping the old layer frees its images and makes the next paint draw the current layer at
    // full opacity.
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] {
        m_leaving.reset();
        m_fade = 1;
        update();
    });
}

void PhotoStack::setStack(TilePhotos::Stack stack)
{
    // The id alone decides, so different images under the same id are not taken over.
    if (stack.id == m_stack.id) {
        return;
    }
    m_stack = std::move(stack);
    // A fade still running is cut short: the layer that was coming in becomes the leaving one at
    // full opacity, and the one that was leaving is dropped. The current layer has to be moved out
    // before the new one takes its place.
    m_fadeAnimation->stop();
    m_leaving = std::move(m_layer);
    m_layer = makeLayer(m_stack);
    m_fade = 0;
    m_fadeAnimation->start();
    update();
}

void PhotoStack::setGlyph(Glyph glyph)
{
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void PhotoStack::setSpread(bool spread)
{
    if (spread == m_spread) {
        return;
    }
    m_spread = spread;
    m_spreadAnimation->stop();
    // Starting from the current amount lets a change of direction halfway continue without a jump,
    // though it still takes the full duration.
    m_spreadAnimation->setStartValue(m_spreadAmount);
    m_spreadAnimation->setEndValue(spread ? 1.0 : 0.0);
    m_spreadAnimation->start();
}

QRect PhotoStack::frameRect() const
{
    return {QPoint(overflow, overflow), frameSize};
}

// The overflow counts on both sides: 120 + 48 by 92 + 48 gives 168 × 140.
QSize PhotoStack::sizeHint() const
{
    return frameSize + QSize(2 * overflow, 2 * overflow);
}

PhotoStack::Layer PhotoStack::makeLayer(const TilePhotos::Stack& stack) const
{
    Layer layer{stack.id, {}, {}};
    const qsizetype shown = std::min<qsizetype>(stack.images.size(), 3);
    for (qsizetype i = 0; i < shown; ++i) {
        layer.sizes.append(stack.images[i].size());
    }
    // Scaled once here, so that painting only draws a small picture.
    const double ratio = devicePixelRatioF();
    // A print's size doesn't depend on the spread, so the images scaled here fit at each stage of
    // the fan.
    const std::vector<Print> placed = prints(layer.sizes, 0);
    for (qsizetype i = 0; i < shown; ++i) {
        // Device pixels: a side of 70 becomes 140 at a ratio of 2. The minimum of one pixel
        // matters for extreme shapes: a 1 × 200 image would get a width of 0.35, which rounds to
        // zero and would leave no image.
        const QSize target = (placed[static_cast<std::size_t>(i)].size * ratio).toSize().expandedTo(QSize(1, 1));
        QImage scaled = stack.images[i].scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        layer.images.append(scaled);
    }
    return layer;
}

void PhotoStack::paintLayer(QPainter& painter, const Layer& layer, double opacity) const
{
    // Taken from the QRectF, the centre is exactly (84, 70); the integer QRect would round it to
    // (83, 69).
    const QPointF centre = QRectF(frameRect()).center();
    const std::vector<Print> placed = prints(layer.sizes, m_spreadAmount);
    painter.setOpacity(opacity);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Print& print = placed[i];
        painter.save();
        // Moving before rotating turns each print about its own centre rather than about the
        // widget's corner.
        painter.translate(centre + print.offset);
        painter.rotate(print.rotation);
        const QRectF picture(
            -print.size.width() / 2, -print.size.height() / 2, print.size.width(), print.size.height());
        const QRectF paper = picture.adjusted(-printBorder, -printBorder, printBorder, printBorder);
        painter.fillRect(paper, Palette::lightFill);
        painter.drawImage(picture, layer.images[static_cast<qsizetype>(i)]);
        painter.setPen(QPen(Palette::darkText, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the one-pixel outline inside the paper.
        painter.drawRect(paper.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    }
    // `restore` brings back only the layer's opacity, so it is reset here for whatever is painted
    // next.
    painter.setOpacity(1);
}

void PhotoStack::paintBadge(QPainter& painter) const
{
    const QRectF frame = frameRect();
    // The badge sticks out of the frame by 2 at the left and the bottom: it spans 22 to 50 across
    // and 90 to 118 down, within the overflow.
    const QRectF badge(frame.left() - badgeShift, frame.bottom() - badgeSide + badgeShift, badgeSide, badgeSide);
    painter.fillRect(badge, Palette::lightFill);
    painter.setPen(QPen(Palette::darkText, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(badge.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF glyph(badge.center() - QPointF(badgeGlyph / 2, badgeGlyph / 2), QSizeF(badgeGlyph, badgeGlyph));
    GlyphPainter::stroke(painter, m_glyph, glyph, badgeLineWidth, Palette::darkText);
}

void PhotoStack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The old layer goes below the new one, with opacities that add up to 1. The badge comes last
    // and takes no part in the fade.
    if (m_leaving) {
        paintLayer(painter, *m_leaving, 1 - m_fade);
    }
    paintLayer(painter, m_layer, m_leaving ? m_fade : 1);
    paintBadge(painter);
}

} // namespace corvel
