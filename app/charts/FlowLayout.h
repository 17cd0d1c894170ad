#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace corvel {

/// Items set one after another in lines that wrap at the width offered, like words, each at its
/// ideal size: a line's items centred on the line's height, lines flush left. An item wider than
/// the width stands alone on its line. Pure: it works on the items' ideal sizes.
struct FlowLayout {
    struct Item {
        std::size_t index = 0;
        QSizeF size;
    };
    using Line = std::vector<Item>;

    /// The gap between neighbours on a line.
    double spacing = 0;
    /// The gap between two lines.
    double lineSpacing = 0;

    std::vector<Line> lines(double maximumWidth, const std::vector<QSizeF>& items) const;
    /// The proposed width (else the widest line's) by the lines' height.
    QSizeF size(std::optional<double> width, const std::vector<QSizeF>& items) const;
    /// Each item's rectangle, by item, for lines wrapped at the width of `bounds`.
    std::vector<QRectF> place(const QRectF& bounds, const std::vector<QSizeF>& items) const;
};

/// Makes its child refuse a height: a child taller than `maximumHeight` at the width proposed
/// answers a height far beyond any window, so that a choice of the first variant that fits passes
/// it over.
struct HeightBudget {
    /// What an over-tall child adds to its height.
    static constexpr double refusal = 100000;

    /// Absent: no limit.
    std::optional<double> maximumHeight;

    /// `ideal` is the child's size at the proposed width with the height unspecified; `proposed`
    /// gives its size for the whole proposal, asked only when it fits. No child: 0 by 0.
    QSizeF size(const std::optional<QSizeF>& ideal, const std::function<QSizeF()>& proposed) const;
};

} // namespace corvel
