// The places of the statistics screen that other parts of it fill: each made here, in one small
// function, so that each can be filled without touching the screen's own code.

#include "statistics/ChartPanelPlace.h"
#include "statistics/MainRow.h"
#include "statistics/SavedPicker.h"
#include "statistics/StatisticsView.h"

namespace corvel {

QWidget* StatisticsView::makeStripTrailing()
{
    m_picker = new SavedPicker(
        m_model, m_sheets->savedViews(), m_inputs.accent, [this] { openSaveSheet(); }, *this, this);
    return m_picker;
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
