// The places of the statistics screen that other parts of it fill: each made here, in one small
// function, so that each can be filled without touching the screen's own code.

#include "band/RangeBand.h"
#include "statistics/ChartPanel.h"
#include "statistics/DrawnSavedList.h"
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
    m_band = new RangeBand(
        m_model, [this] { takeFocus(); }, m_inputs.accent, this);
    return m_band;
}

DrawnSavedList* StatisticsView::makeDrawnSavedList(std::optional<std::string> hovered)
{
    return new DrawnSavedList(m_model, m_sheets->savedViews(), *m_picker, std::move(hovered), *this);
}

QWidget* MainRow::makeChartPanel()
{
    return new ChartPanel(m_model, m_shown, m_inputs.share, this);
}

} // namespace corvel
