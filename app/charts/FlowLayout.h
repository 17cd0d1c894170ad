#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace corvel {

/// Items set one after another in lines that wrap at the width offered, like words in a paragraph,
/// each at its own size and centred on its line's height. An item wider than the width stands alone
/// on its line.
struct FlowLayout {
    double spacing = 0; ///< between neighbours on a line
    double lineSpacing = 0; ///< between lines

    /// The items of each line, by index; one empty line without items.
    std::vector<std::vector<std::size_t>> lines(const std::vector<QSizeF>& items, double maxWidth) const;

    /// The size the items take for a proposed width: that width (the widest line without one) by
    /// the height of the lines.
    QSizeF size(const std::vector<QSizeF>& items, std::optional<double> width) const;

    /// The top-left corner of every item, in lines across `bounds` from its top-left corner.
    std::vector<QPointF> place(const std::vector<QSizeF>& items, const QRectF& bounds) const;
};

} // namespace corvel
