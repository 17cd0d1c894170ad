#pragma once

#include <optional>
#include <string>

#include "widgets/Popover.h"

namespace corvel {

class PopoverRows;
class StatisticsModel;

/// The lens list's popover, 420 px square however few its rows, scrolling, and shorter where the
/// window has less room: "All lenses", then every known lens with its number of items, the chosen
/// one marked, and bare ground under the last. A click chooses a row's lens and closes the list;
/// Escape or a click elsewhere closes it too, and however it closes the model's open flag goes back
/// to false.
class LensList : public Popover {
    Q_OBJECT

public:
    static constexpr int side = 420;

    LensList(StatisticsModel& model, QWidget* anchor);

    PopoverRows& rows() const { return *m_rows; }
    /// The lens a row chooses: none for row 0, "All lenses"; then the model's lenses in order.
    std::optional<std::string> lens(int row) const;
    QSize sizeHint() const override;

private:
    void refresh();
    void choose(int row);

    StatisticsModel& m_model;
    PopoverRows* m_rows;
};

} // namespace corvel
