/*
 * Draws and measures a back button made of an arrow and a title. sizeHint() and paintEvent() share
 * labelFont() and the same spacing, so the text fits the size asked for; a change to one needs the
 * same change in the other. A click runs the callback given to the constructor.
 */
#include "widgets/BackButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/TilePressStyle.h"

namespace corvel {

namespace {

const QString arrowText = QStringLiteral("←");
const QString titleText = QStringLiteral("Sources");

QFont labelFont()
{
    return Fonts::capitals(Fonts::interfaceFont(13, QFont::DemiBold), 1.3);
}

} // namespace

BackButton::BackButton(std::function<void()> back, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("back"));
    setText(titleText);
    setAccessibleName(titleText);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [back = std::move(back)] { back(); });
}

QSize BackButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const double width = metrics.horizontalAdvance(arrowText) + spacing + metrics.horizontalAdvance(titleText);
    // Widths are rounded up so that a fractional advance does not cut off the last letter.
    return {static_cast<int>(std::ceil(width)), std::max(minimumHeight, static_cast<int>(std::ceil(metrics.height())))};
}

void BackButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
        painter.setOpacity(TilePressStyle::pressedOpacity);
    }
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Palette::text);
    // Centres the text's ascent and descent on the middle line: with height 44, ascent 12 and
    // descent 4 the baseline is 22 + 4 = 26, and the text spans 14 to 30.
    const double baseline = height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(0, baseline), arrowText);
    painter.drawText(QPointF(metrics.horizontalAdvance(arrowText) + spacing, baseline), titleText);
    KeyboardFocus::paintRing(painter, *this, rect());
}

} // namespace corvel
