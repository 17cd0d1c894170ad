/*
 * Turns the card's summary rows into list rows and paints them as a stack. Each row is first made
 * from the statistic, then given its colour, lens brand, split strip and heat cells from the
 * content where these exist; painting builds the rows anew on each call.
 */
#include "share/ShareCardList.h"

#include <QPainter>

#include "appearance/Palette.h"
#include "appearance/RGB.h"
#include "charts/ChartPalette.h"
#include "charts/ListRowPainter.h"

namespace corvel {

namespace {

// Needs `content.split` to be set, which the caller checks.
ListRow::SplitLine splitLine(const SummaryRow& row, const ShareCardContent& content)
{
    // A folded row stands for several keys, so their segments are merged: folded keys a and b give
    // one strip for both. Any other row, or a folded one with no keys listed, is looked up by its
    // own key.
    const std::vector<std::string> keys = row.isOther() && !content.card.foldedKeys.empty()
                                              ? content.card.foldedKeys
                                              : std::vector<std::string>{row.key};
    const SplitSummary& split = *content.split;
    return ListRow::SplitLine::make(
        row, split, content.splitColors, std::nullopt, split.mergedSegments(keys), split.mostlyForKeys(keys));
}

ListRow listRow(const SummaryRow& summary, const ShareCardContent& content)
{
    ListRow row = ListRow::make(content.statistic, summary);
    const auto color = content.colors.find(summary.key);
    row.color = color != content.colors.end() ? color->second : RGBs::color(ChartPalette::otherColor());
    if (const auto brand = content.lensBrands.find(summary.key); brand != content.lensBrands.end()) {
        row.lensBrand = brand->second;
    }
    if (content.split) {
        row.split = splitLine(summary, content);
    }
    if (content.overTime) {
        // The card's rows are passed along so that the rest can be told from what is already
        // listed.
        row.overTime = ListRow::OverTimeLine::make(*content.overTime,
            content.overTime->rowOrRest(summary, content.card.rows), ChartPalette::ramp(content.accent.rgb));
    }
    return row;
}

} // namespace

namespace ShareCardList {

std::vector<ListRow> rows(const ShareCardContent& content)
{
    std::vector<ListRow> listed;
    listed.reserve(content.card.rows.size());
    for (const SummaryRow& row : content.card.rows) {
        listed.push_back(listRow(row, content));
    }
    return listed;
}

void paint(QPainter& painter, const QRectF& rect, const ShareCardContent& content)
{
    painter.save();
    // Intersecting keeps the clip the caller has already set, such as the card's edge.
    painter.setClipRect(rect, Qt::IntersectClip);
    const ListRowPainter rowPainter;
    double top = rect.top();
    for (const ListRow& row : rows(content)) {
        // Heights may differ from row to row, so each top is the sum of those before it.
        const double height = rowPainter.height(content.statistic, row, rect.width());
        rowPainter.paint(
            painter, content.statistic, row, QRectF(rect.left(), top, rect.width(), height), Palette::text);
        top += height;
    }
    // Drawn last, so that the first row cannot cover it.
    painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width(), 1)), Palette::rule);
    painter.restore();
}

} // namespace ShareCardList

} // namespace corvel
