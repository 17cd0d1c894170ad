// The places of the statistics screen that other parts of it fill: each made here, in one small
// function, so that each can be filled without touching the screen's own code.

#include "statistics/ChartPanelPlace.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticsView.h"

namespace corvel {

QWidget* StatisticsView::makeStripTrailing()
{
    return new QWidget(this);
}

QWidget* StatisticsView::makeRangeBand()
{
    auto* place = new QWidget(this);
    place->setFixedHeight(0);
    place->hide();
    return place;
}

QWidget* MainRow::makeChartPanel()
{
    return new ChartPanelPlace(this);
}

} // namespace corvel
