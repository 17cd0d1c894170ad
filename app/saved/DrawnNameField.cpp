/*
 * Paints a name as a still image of the name field, sharing that field's height, inset and
 * outline. The band and the drawn text both come from the same shortened name, so they keep
 * matching when the width changes.
 */
#include "saved/DrawnNameField.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "saved/NameField.h"

namespace corvel {

DrawnNameField::DrawnNameField(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setFont(Fonts::interfaceFont(15));
    setFixedHeight(NameField::fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(name);
}

QSize DrawnNameField::sizeHint() const
{
    return {2 * NameField::inset, NameField::fieldHeight};
}

QString DrawnNameField::shownText() const
{
    // The inset is taken off both sides: a widget 300 px wide leaves 276 px for the text.
    return QFontMetricsF(font()).elidedText(m_name, Qt::ElideRight, width() - 2 * NameField::inset);
}

QRect DrawnNameField::band() const
{
    const QFontMetricsF metrics(font());
    // Rounded up, so that a text 100.2 px wide gets a band of 101 px and is not cut off.
    const int bandWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(shownText())));
    const int bandHeight = static_cast<int>(std::ceil(metrics.height()));
    return {NameField::inset, (height() - bandHeight) / 2, bandWidth, bandHeight};
}

void DrawnNameField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect behind = band();
    // The band is filled first, because the text is drawn over it.
    painter.fillRect(behind, Palette::rule);
    painter.setPen(Palette::text);
    painter.drawText(behind, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    NameField::paintOutline(painter, rect());
}

} // namespace corvel
