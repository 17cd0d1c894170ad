#pragma once

#include <QRectF>

#include "views/ShareCard.h"

namespace corvel {

/// Where the parts of the 960 × 720 picture card go, from the heights of its measured texts.
struct ShareCardGeometry {
    static constexpr double cardWidth = 960;
    static constexpr double cardHeight = 720;
    static constexpr double listWidth = 400;
    static constexpr double columnSpacing = 32;
    /// Above the list, below the title.
    static constexpr double listGap = 24;

    /// The measured heights the card is laid out from.
    struct Measures {
        double photosBy = 0; ///< "Photos by"
        double headline = 0; ///< the headline's line, before its −18.4 above and below
        double context = 0; ///< one or two lines
        double footerRow = 0; ///< the mark, the product name and the address
    };

    QRectF content; ///< the card inside its padding
    QRectF photosBy;
    QRectF headline; ///< the headline's full line, reaching 18.4 above and below its place
    QRectF context;
    QRectF list;
    QRectF panel; ///< the light chart panel
    QRectF footerRule;
    QRectF footer; ///< the footer's row

    /// The title's width: the content's in the standard layout, the left column's in the tall one.
    static double titleWidth(ShareCard::Layout layout);
    static ShareCardGeometry of(ShareCard::Layout layout, const Measures& measures);
};

} // namespace corvel
