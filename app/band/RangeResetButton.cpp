/*
 * Draws a small outlined text button whose fixed size is measured once from its own label and
 * font.
 */
#include "band/RangeResetButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

constexpr int buttonHeight = 20;
constexpr int padding = 10;

} // namespace

RangeResetButton::RangeResetButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("range.reset"));
    setAccessibleName(QStringLiteral("Reset date range"));
    setText(QStringLiteral("Reset"));
    setFont(Fonts::capitals(Fonts::interfaceFont(11, QFont::DemiBold), 1.1));
    setFocusPolicy(Qt::NoFocus);
    // Must follow setText and setFont, because sizeHint measures both; changing either later needs
    // the size fixed again.
    setFixedSize(sizeHint());
}

QSize RangeResetButton::sizeHint() const
{
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Rounding up keeps the last letter from being cut: a text 41.2 px wide gives 42 + 20 = 62.
    return {static_cast<int>(std::ceil(textWidth)) + 2 * padding, buttonHeight};
}

void RangeResetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Palette::text, 1));
    // The half pixel inset centres the 1 px line on whole pixels inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace corvel
