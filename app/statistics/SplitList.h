#pragma once

#include <optional>
#include <vector>

#include "stats/Split.h"
#include "stats/Statistic.h"
#include "widgets/Popover.h"

namespace corvel {

class PopoverRows;
class StatisticsModel;

/// The list under the "Split by" button: "None", then every split the statistic offers, the chosen
/// one in bold on a darker row. Clicking a row chooses it through the model, which closes the list;
/// Escape closes it too. Rows are chosen with the pointer only. Cut shorter than its rows by the
/// window, the list scrolls.
class SplitList : public Popover {
    Q_OBJECT

public:
    static constexpr int listWidth = 220;
    static constexpr int verticalPadding = 6;

    SplitList(QWidget* anchor, StatisticsModel& model, Statistic statistic);

    PopoverRows& rows() const { return *m_rows; }
    /// The split a row chooses: none for row 0, "None"; then the splits offered, in order.
    const std::optional<Split>& split(int row) const { return m_splits.at(static_cast<std::size_t>(row)); }

private:
    StatisticsModel& m_model;
    Statistic m_statistic;
    std::vector<std::optional<Split>> m_splits;
    PopoverRows* m_rows;
};

} // namespace corvel
