#include "statistics/SplitPicker.h"

#include "common/Observe.h"
#include "statistics/SplitList.h"
#include "statistics/StatisticsModel.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr int padding = 14;

} // namespace

SplitPicker::SplitPicker(StatisticsModel& model, QWidget* parent)
    : OutlinedButton(QStringLiteral("Split by"), padding, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("statistics.split"));
    setAccessibleName(QStringLiteral("Split by"));
    setToolTip(TextFit::plainToolTip(QStringLiteral("Divide each bar by a second dimension")));
    setMark(QStringLiteral("▾"));
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.setSplitListOpen(!m_model.splitListOpen()); });
    observe(this, &model, {&StatisticsModel::shownChanged}, [this] { refresh(); });
    observe(this, &model, {&StatisticsModel::splitListOpenChanged}, [this] { followOpenFlag(); });
    refresh();
}

QString SplitPicker::titleFor(const std::optional<Split>& split)
{
    return split ? QStringLiteral("Split by ") + QString::fromStdString(split->name) : QStringLiteral("Split by");
}

QString SplitPicker::choice() const
{
    const auto split = m_model.split(m_model.selected());
    return split ? QString::fromStdString(split->name) : QStringLiteral("None");
}

void SplitPicker::refresh()
{
    setTitle(titleFor(m_model.split(m_model.selected())));
    setAccessibleName(QStringLiteral("Split by"));
}

void SplitPicker::followOpenFlag()
{
    if (!m_model.splitListOpen()) {
        if (m_list) {
            m_list->close();
        }
        return;
    }
    if (m_list || !isVisible()) {
        return;
    }
    m_list = new SplitList(this, m_model, m_model.selected());
    m_list->popUp();
}

void SplitPicker::showEvent(QShowEvent* event)
{
    OutlinedButton::showEvent(event);
    followOpenFlag();
}

} // namespace corvel
