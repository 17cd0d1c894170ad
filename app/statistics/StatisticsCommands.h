#pragma once

#include <QPointer>

#include <functional>

#include "statsmodel/StatisticsModel.h"

namespace corvel {

/// What a statistics screen hands the statistics menu while it is shown and none of its sheets is
/// up: its model and the screen's own actions.
struct StatisticsCommands {
    QPointer<StatisticsModel> model;
    std::function<void()> back;
    std::function<void()> rescan; ///< empty when the screen offers no rescan
    std::function<void()> copyShareImage;
    std::function<void()> openShareSheet;
    std::function<void()> openSaveSheet;
};

} // namespace corvel
