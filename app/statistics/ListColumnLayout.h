#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace corvel {

/// How the ranked list column shares its height: a headline and a notes block that each choose
/// among variants of different heights, the rows area cut down to whole rows, and the readout below.
/// A fixed number of leading rows is reserved before the headline and the notes are sized, so a
/// short window shows a smaller headline rather than no rows. Pure: it works on measured heights.
struct ListColumnLayout {
    /// The sections as measured at one width: the headline's and the notes block's height for a
    /// proposed height (absent: unspecified, their ideal), the readout's ideal height and every
    /// row's height.
    struct Sections {
        std::function<double(std::optional<double>)> headline;
        std::function<double(std::optional<double>)> notes;
        double readout = 0;
        std::vector<double> rows;
    };

    struct Heights {
        double headline = 0;
        double notes = 0;
        double rows = 0;
        double readout = 0;
        friend bool operator==(const Heights&, const Heights&) = default;
    };

    /// Where each section goes, anchored at its top-left corner, all as wide as the column.
    struct Places {
        QRectF headline;
        QRectF notes;
        QRectF rows;
        QRectF readout;
    };

    /// The width measured when none is proposed.
    static constexpr double defaultWidth = 430;

    /// When not all rows fit, whole rows are counted from the last one backwards.
    bool atEnd = false;
    /// How many leading rows have their height reserved before the headline and notes are sized.
    int minimumRows = 4;
    /// The gap between two sections.
    double spacing = 10;

    /// The sections' heights for a proposed height (absent: every row fits).
    Heights measure(std::optional<double> height, const Sections& sections) const;
    /// The column's size: the width proposed (else `defaultWidth`) by the finite height proposed,
    /// else by the ideal height that holds every row. `sectionsAt` measures at a width.
    QSizeF size(std::optional<double> width, std::optional<double> height,
        const std::function<Sections(double)>& sectionsAt) const;
    /// The sections placed in `bounds`, measured at its height.
    Places place(const QRectF& bounds, const Sections& sections) const;
};

} // namespace corvel
