#pragma once

#include <QRectF>

#include <vector>

#include "charts/ListRow.h"
#include "share/ShareCardContent.h"

class QPainter;

namespace corvel {

/// The card's ranked list: the screen's list rows for the card's own rows, under a rule.
namespace ShareCardList {

/// One row per card row, in order. A key without a colour takes the folded rows' colour. With a
/// split each row carries its strip; the "Smaller items" row sums the split of every row it folds.
/// Over time each row carries its heat cells; the "Smaller items" row's sum every row not shown.
std::vector<ListRow> rows(const ShareCardContent& content);

/// Draws the rows down from the top of `rect`, `rect`'s width wide, with a rule along its top edge;
/// nothing below `rect` is drawn.
void paint(QPainter& painter, const QRectF& rect, const ShareCardContent& content);

} // namespace ShareCardList

} // namespace corvel
