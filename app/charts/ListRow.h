#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charts/ColorCells.h"
#include "glyphs/Glyph.h"
#include "stats/OverTimeSummary.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"
#include "vocabulary/DeviceClasses.h"

namespace corvel {

/// What one row of the ranked list shows, on screen and on the share card: its colour cell, its
/// name with an optional second line, its count and its share. The statistic it belongs to is
/// given beside it, once for all the rows of a list.
struct ListRow {
    /// The short words beside a row's split: (none, Canon, · 100%) or (Mostly, Canon, · 62%).
    struct SplitText {
        std::optional<QString> lead;
        QString name;
        QString number;
        friend bool operator==(const SplitText&, const SplitText&) = default;
    };

    /// The row's split: a strip of its pieces and the words about its largest part.
    struct SplitLine {
        std::vector<ColorCells::Piece> strip;
        std::optional<SplitText> text;

        /// The split line of `row`: its segments (those given, else the split's own for the row)
        /// as a strip in `colors` (by series, the text colour for a series without one), and the
        /// words about the hovered segment, else about the largest value (the one given, else the
        /// split's own for the row). Percentages come from the counts, never from stored shares.
        static SplitLine make(const SummaryRow& row, const SplitSummary& split,
            const std::map<std::string, QColor>& colors,
            const std::optional<SplitSummary::Segment>& hovered = std::nullopt,
            const std::optional<std::vector<SplitSummary::Segment>>& segments = std::nullopt,
            const std::optional<SplitSummary::Mostly>& mostly = std::nullopt);

        friend bool operator==(const SplitLine&, const SplitLine&) = default;
    };

    /// The row over time: one colour per time column (none where it has no photos), and its
    /// description, longest first.
    struct OverTimeLine {
        std::vector<std::optional<QColor>> cells;
        std::vector<QString> forms;

        /// The line of one over-time row: a cell in the ramp step of each level (faintest first),
        /// none at level 0, and the forms of the row's span line (none without one).
        static OverTimeLine make(
            const OverTimeSummary& summary, const OverTimeSummary::Row& row, const std::array<QColor, 4>& ramp);

        friend bool operator==(const OverTimeLine&, const OverTimeLine&) = default;
    };

    /// The row of `summary` in a list of `statistic`, with what its key says worked out here, once,
    /// so that measuring and drawing never take the key apart.
    static ListRow make(const Statistic& statistic, SummaryRow summary);

    SummaryRow row;
    /// The outline drawn before the name: "more" for the folded rest, the shape a lens's name
    /// suggests, the phone lens. None for a camera, drawn from its device class instead.
    std::optional<Glyph> glyph;
    /// For a camera: its kind of device and the brand the key names before its separator.
    std::optional<DeviceClass> deviceClass;
    std::optional<std::string> cameraBrand;
    /// Shown by the swatch when the row has neither a split line nor an over-time line.
    QColor color;
    /// For lenses: the brand of the cameras the lens is used on.
    std::optional<std::string> lensBrand;
    bool hovered = false;
    std::optional<SplitLine> split;
    std::optional<OverTimeLine> overTime;

    friend bool operator==(const ListRow&, const ListRow&) = default;
};

/// The second line a row shows when it has no split or over-time line: "All other cameras" for the
/// folded rest of the statistics with glyphs; the brand and kind of a camera ("Canon · DSLR",
/// empty but present when neither is known); "On Canon cameras" for a lens of a known brand.
std::optional<QString> rowSubtitle(const Statistic& statistic, const ListRow& row);

} // namespace corvel
