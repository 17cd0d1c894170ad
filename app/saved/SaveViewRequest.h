#pragma once

#include <string>

#include "stats/MonthHistogram.h"
#include "views/SavedView.h"

namespace corvel {

/// What the save sheet shows: the view on screen (its name empty), the name proposed for it and the
/// line that says what it keeps.
struct SaveViewRequest {
    SavedView state;
    std::string suggested;
    std::string kept;

    /// The request for `state` as the selection's month histogram words its range.
    static SaveViewRequest of(const SavedView& state, const MonthHistogram& histogram)
    {
        return SaveViewRequest{state, state.suggestedName(histogram), state.keptText(histogram)};
    }
};

} // namespace corvel
