/*
 * Sets the list at a fixed width beside the chart panel, whose stretch of 1 gives it the width
 * left over, and copies the statistic selected at construction, so a later selection does not
 * change what the row reports.
 */
#include "statistics/MainRow.h"

#include <QHBoxLayout>

#include "statistics/StatisticList.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

MainRow::MainRow(StatisticsModel& model, const ShownStatisticCache& shown, Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_shown(shown)
    , m_statistic(model.selected())
    , m_inputs(std::move(inputs))
    , m_list(new StatisticList(model, shown, m_inputs.scrolls, m_inputs.listAtEnd, this))
    , m_chartPanel(makeChartPanel())
{
    setObjectName(QStringLiteral("statistics.mainRow"));
    m_list->setFixedWidth(listWidth);
    // The list takes the row's height, whatever its rows would need.
    m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_list->setAddICloudDetails(m_inputs.addICloudDetails);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(m_list);
    row->addWidget(m_chartPanel, 1);
}

void MainRow::setAddICloudDetails(std::function<void()> add)
{
    // Copied before the move: `m_inputs` keeps one callback and the list gets the other.
    m_inputs.addICloudDetails = add;
    m_list->setAddICloudDetails(std::move(add));
}

bool MainRow::canShare(const ShownStatistic& shown)
{
    // `summary` is tested first because the total is read through it; a total of 0 cannot be
    // shared.
    return shown.summary && shown.summary->summary.total >= 1;
}

} // namespace corvel
