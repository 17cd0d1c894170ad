#pragma once

#include "share/ShareCardContent.h"
#include "share/ShareCardGeometry.h"

class QPainter;

namespace corvel {

/// Draws the picture card, 960 × 720 in the painter's units, as the statistics screen looks: a
/// two-part title and a line of context, the short ranked list, the chart on a light panel with
/// its header and caption, and a footer with the product mark. Draws nothing outside the card.
namespace ShareCardPainter {

/// Where the card's parts go for `content`, in card units.
ShareCardGeometry geometry(const ShareCardContent& content);
void paint(QPainter& painter, const ShareCardContent& content);

} // namespace ShareCardPainter

} // namespace corvel
