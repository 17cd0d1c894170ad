#pragma once

#include <QPointer>

#include <optional>

#include "statistics/SplitList.h"
#include "stats/Split.h"

#include "widgets/OutlinedButton.h"

namespace corvel {

class StatisticsModel;

/// "Split by" in the chart panel's header: names the split chosen for the selected statistic and
/// opens the list of the splits it offers. Whether the list is open is the model's: the button
/// toggles it, and the list follows it, however it changes. Assistive technology reads it as "Split
/// by" with the choice as its value.
class SplitPicker : public OutlinedButton {
    Q_OBJECT

public:
    explicit SplitPicker(StatisticsModel& model, QWidget* parent = nullptr);

    /// "Split by", or "Split by " and the chosen split's name.
    static QString titleFor(const std::optional<Split>& split);
    SplitList* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The choice as assistive technology reads it: the split's name, or "None".
    QString choice() const;
    void refresh();
    void followOpenFlag();

    StatisticsModel& m_model;
    QPointer<SplitList> m_list;
};

} // namespace corvel
