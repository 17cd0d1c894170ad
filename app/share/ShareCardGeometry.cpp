/*
 * Lays the card out from both ends: the footer is placed up from the bottom, the title texts down
 * from the top, and the list and panel take the height left between them.
 */
#include "share/ShareCardGeometry.h"

#include <algorithm>

namespace corvel {

namespace {

constexpr double top = 38;
constexpr double leading = 48;
constexpr double bottom = 28;
constexpr double trailing = 48;
constexpr double belowPhotosBy = 6;
constexpr double headlineOverlap = 18.4;
constexpr double aboveContext = 16;
constexpr double footerPadding = 14;
constexpr double aboveFooter = 20;

} // namespace

double ShareCardGeometry::titleWidth(ShareCard::Layout layout)
{
    return layout == ShareCard::Layout::tallPanel ? listWidth : cardWidth - leading - trailing;
}

ShareCardGeometry ShareCardGeometry::of(ShareCard::Layout layout, const Measures& measures)
{
    ShareCardGeometry g;
    g.content = QRectF(leading, top, cardWidth - leading - trailing, cardHeight - top - bottom);
    // With a footer row of 20, the content ends at 692, the rule lies at 692 - 20 - 14 = 658, and
    // the list and panel end at 638.
    const double footerTop = g.content.bottom() - measures.footerRow - footerPadding;
    g.footer = QRectF(g.content.left(), footerTop + footerPadding, g.content.width(), measures.footerRow);
    g.footerRule = QRectF(g.content.left(), footerTop, g.content.width(), 1);
    const double bodyBottom = footerTop - aboveFooter;

    const double width = titleWidth(layout);
    const double left = g.content.left();
    g.photosBy = QRectF(left, g.content.top(), width, measures.photosBy);
    const double headlineTop = g.photosBy.bottom() + belowPhotosBy;
    g.headline = QRectF(left, headlineTop - headlineOverlap, width, measures.headline);
    // The headline's box overlaps its neighbours by 18.4 on each side, so only the rest takes up
    // room: a line of 100 moves the context down by 63.2. The clamp keeps a line under 36.8 from
    // pulling the context upwards.
    const double headlineBottom = headlineTop + std::max(0.0, measures.headline - 2 * headlineOverlap);
    g.context = QRectF(left, headlineBottom + aboveContext, width, measures.context);

    const double listTop = g.context.bottom() + listGap;
    const double panelLeft = left + listWidth + columnSpacing;
    const double panelTop = layout == ShareCard::Layout::tallPanel ? g.content.top() : listTop;
    // A title that leaves no room gives a height of zero, not a negative one.
    g.list = QRectF(left, listTop, listWidth, std::max(0.0, bodyBottom - listTop));
    g.panel = QRectF(panelLeft, panelTop, g.content.right() - panelLeft, std::max(0.0, bodyBottom - panelTop));
    return g;
}

} // namespace corvel
