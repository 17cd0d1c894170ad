/*
 * Computes a tile's ideal height and the rectangles of its parts from measured sizes alone.
 * layout() places the top row from the upper padding down and the foot from the lower padding up,
 * so spare height falls between them. idealHeight() adds up the same parts and spacings; the two
 * must change together, or the gap at ideal height is no longer minimumGap.
 */
#include "sources/TileLayout.h"

#include <algorithm>

namespace corvel::TileLayout {

namespace {

double numberColumnHeight(const Measures& measures)
{
    // A number 20 high over a button 28 high takes 20 + 4 + 28 = 52.
    return measures.number.height() + (measures.remove ? numberSpacing + measures.remove->height() : 0);
}

double figureHeight(const Measures& measures)
{
    // With the reserve, a glyph 68 high takes 92; a figure above 92 keeps its own height.
    return measures.reservesFigureHeight ? std::max(reservedHeight, measures.figure.height())
                                         : measures.figure.height();
}

double topRowHeight(const Measures& measures)
{
    return std::max(numberColumnHeight(measures), figureHeight(measures));
}

double nameBlockHeight(const Measures& measures)
{
    // The progress line brings its own spacing: 6 + 8 = 14 more at the default height.
    const double progress = measures.progress ? measures.progressHeight + nameSpacing : 0;
    return measures.nameHeight + nameSpacing + progress + measures.statusHeight;
}

double actionsRowHeight(const Measures& measures)
{
    return measures.actionsHeight ? actionsSpacing + *measures.actionsHeight : 0;
}

} // namespace

double idealHeight(const Measures& measures)
{
    return 2 * padding + topRowHeight(measures) + minimumGap + nameBlockHeight(measures) + actionsRowHeight(measures);
}

Geometry layout(const Measures& measures, QSizeF size)
{
    // Clamped at zero, so a tile 30 wide gives an inner width of 0, not -10. Parts keep their
    // measured heights, so a tile too low for them lets the foot rise into the top row.
    const QRectF inner(
        padding, padding, std::max(0.0, size.width() - 2 * padding), std::max(0.0, size.height() - 2 * padding));
    Geometry geometry;
    geometry.number = QRectF(inner.topLeft(), measures.number);
    if (measures.remove) {
        geometry.remove = QRectF(QPointF(inner.left(), geometry.number.bottom() + numberSpacing), *measures.remove);
    }
    geometry.figure
        = QRectF(inner.right() - measures.figure.width(), inner.top(), measures.figure.width(), figureHeight(measures));

    // The foot, from the bottom up: buttons, status, progress, name.
    double bottom = inner.bottom();
    if (measures.actionsHeight) {
        geometry.actions
            = QRectF(inner.left(), bottom - *measures.actionsHeight, inner.width(), *measures.actionsHeight);
        // `bottom` is the lower edge for the next part up. In a tile 200 high it starts at 180;
        // buttons 30 high begin at 150 and leave 140 for the status.
        bottom = geometry.actions->top() - actionsSpacing;
    }
    geometry.status = QRectF(inner.left(), bottom - measures.statusHeight, inner.width(), measures.statusHeight);
    bottom = geometry.status.top() - nameSpacing;
    if (measures.progress) {
        geometry.progress
            = QRectF(inner.left(), bottom - measures.progressHeight, inner.width(), measures.progressHeight);
        bottom = geometry.progress->top() - nameSpacing;
    }
    geometry.name = QRectF(inner.left(), bottom - measures.nameHeight, inner.width(), measures.nameHeight);
    return geometry;
}

} // namespace corvel::TileLayout
