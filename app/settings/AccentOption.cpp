/*
 * Draws one accent choice as a clickable row and reports clicks through the callback it is given.
 * Painting goes from the outline to the swatch and then to the name, which gets whatever width is
 * left.
 */
#include "settings/AccentOption.h"

#include <QFontMetricsF>
#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

AccentOption::AccentOption(const QString& name, RGB rgb, std::function<void()> pick, QWidget* parent)
    : OptionRow(parent)
    , m_rgb(rgb)
{
    setObjectName(QStringLiteral("accent.") + name);
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [pick = std::move(pick)] { pick(); });
}

void AccentOption::setRgb(RGB rgb)
{
    // An equal colour asks for no repaint.
    if (rgb != m_rgb) {
        m_rgb = rgb;
        update();
    }
}

void AccentOption::paintEvent(QPaintEvent*)
{
    const QColor swatch = RGBs::color(m_rgb);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (isSelected()) {
        strokeOutline(painter, bounds, swatch, selectedBorderWidth);
    } else {
        strokeOutline(painter, bounds, Palette::optionBorder, borderWidth);
    }
    const QRectF square(padding, (height() - swatchSize) / 2.0, swatchSize, swatchSize);
    painter.fillRect(square, swatch);
    strokeOutline(painter, square, Palette::text, borderWidth);

    const QFont font = Fonts::capitals(Fonts::antonFont(17), 0.5);
    const double left = square.right() + 10;
    // Keeps the same padding at the trailing end: in a row 200 px wide the text starts at 14 + 22
    // + 10 = 46 and has 200 - 14 - 46 = 140 px, beyond which the name is elided.
    const double room = width() - padding - left;
    painter.setFont(font);
    painter.setPen(Palette::text);
    painter.drawText(QRectF(left, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(font).elidedText(text(), Qt::ElideRight, room));
    paintFocusRing(painter);
}

} // namespace corvel
