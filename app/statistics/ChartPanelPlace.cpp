/*
 * Fills whatever area the layout gives it with one flat light colour, expanding both ways and
 * drawing no content of its own.
 */
#include "statistics/ChartPanelPlace.h"

#include <QPainter>

#include "appearance/Palette.h"

namespace corvel {

ChartPanelPlace::ChartPanelPlace(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statistics.chartPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(0);
}

void ChartPanelPlace::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::lightFill);
}

} // namespace corvel
