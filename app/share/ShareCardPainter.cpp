/*
 * Paints the whole picture card in the card's own coordinates, 960 by 720. The texts are fitted to
 * the title width first, because their final fonts give the heights from which the geometry is
 * worked out; only then are title, list, panel and footer drawn into their places. Measuring and
 * drawing share the same font functions and the same fitted title, so a change to one of them
 * moves both.
 */
#include "share/ShareCardPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appearance/CorvelMarkPainter.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "share/ShareCardGeometry.h"
#include "share/ShareCardList.h"
#include "share/ShareCardPanel.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr double markSize = 20;
constexpr double footerSpacing = 10;
constexpr int contextLinesWhenTall = 2;

QFont photosByFont()
{
    return Fonts::playfairItalicFont(30);
}

QFont headlineFont()
{
    return Fonts::capitals(Fonts::antonFont(92));
}

QFont contextFont()
{
    return Fonts::capitals(Fonts::interfaceFont(14, QFont::DemiBold), 1.96);
}

QFont productFont()
{
    return Fonts::capitals(Fonts::antonFont(16), 0.6);
}

QFont addressFont()
{
    return Fonts::interfaceFont(13);
}

/// The title's texts as they fit the card's title width.
struct Title {
    // The text and the font as fitted; drawing the text in any other font would break the fit.
    TextFit::Line headline;
    // Kept beside the lines because both their height and their drawing depend on it.
    QFont contextFont;
    QStringList context;
};

Title fitTitle(const ShareCardContent& content, double width)
{
    Title title;
    title.headline = TextFit::shrinkToFit(
        QString::fromStdString(content.card.headline), headlineFont(), width, 0.5, Qt::ElideRight);
    const QString context = QString::fromStdString(content.card.context);
    // The tall layout's title is only 400 wide, so its context keeps the full font size and may
    // wrap to two lines. The standard layout has 864 and keeps to a single line, which is shrunk
    // instead.
    if (content.card.layout == ShareCard::Layout::tallPanel) {
        title.contextFont = contextFont();
        title.context = TextFit::wrap(context, title.contextFont, width, contextLinesWhenTall);
    } else {
        const TextFit::Line line = TextFit::shrinkToFit(context, contextFont(), width, 0.7, Qt::ElideRight);
        title.contextFont = line.font;
        title.context = QStringList{line.text};
    }
    return title;
}

double footerRowHeight()
{
    // The tallest of the mark and the two texts decides, so the row is never lower than the mark's
    // 20.
    return std::max({markSize, QFontMetricsF(productFont()).height(), QFontMetricsF(addressFont()).height()});
}

void drawLines(QPainter& painter, const QRectF& rect, const QFont& font, const QStringList& lines)
{
    painter.setFont(font);
    // The same height per line as in `measures`, so the last line ends at the bottom of the
    // context's place: two lines of 18 fill its 36.
    const double lineHeight = QFontMetricsF(font).height();
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRectF(rect.left(), rect.top() + i * lineHeight, rect.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(i));
    }
}

void paintTitle(QPainter& painter, const ShareCardGeometry& geometry, const Title& title, const QColor& accent)
{
    painter.setPen(Palette::text);
    painter.setFont(photosByFont());
    painter.drawText(
        geometry.photosBy, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Photos by"));
    painter.setPen(accent);
    painter.setFont(title.headline.font);
    // The box is the full line height, more than the room the layout reserves for it, so the
    // glyphs stay centred on the reserved place.
    painter.drawText(geometry.headline, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title.headline.text);
    painter.setPen(Palette::secondaryText);
    drawLines(painter, geometry.context, title.contextFont, title.context);
}

void paintFooter(QPainter& painter, const ShareCardGeometry& geometry, const ShareCardContent& content)
{
    painter.fillRect(geometry.footerRule, Palette::rule);
    const QRectF row = geometry.footer;
    // Centred on the row, since the texts may make it higher than the mark.
    const QRectF mark(row.left(), row.center().y() - markSize / 2, markSize, markSize);
    CorvelMarkPainter::paint(painter, mark, content.accent.color());
    painter.setPen(Palette::text);
    painter.setFont(productFont());
    // Starts 30 to the right of the row's left edge. The text is left-aligned, so the box only has
    // to be wide enough.
    painter.drawText(QRectF(mark.right() + footerSpacing, row.top(), row.width(), row.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Corvel"));
    painter.setPen(Palette::secondaryText);
    painter.setFont(addressFont());
    // Shares the row with the product name, aligned to the opposite end; an empty address draws
    // nothing.
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.webAddress);
}

ShareCardGeometry::Measures measures(const Title& title)
{
    ShareCardGeometry::Measures measures;
    measures.photosBy = QFontMetricsF(photosByFont()).height();
    measures.headline = QFontMetricsF(title.headline.font).height();
    // Counts the lines that were really made: one line of 18 gives 18, two give 36, and the list
    // and panel below get that much less.
    measures.context = QFontMetricsF(title.contextFont).height() * static_cast<double>(title.context.size());
    measures.footerRow = footerRowHeight();
    return measures;
}

} // namespace

namespace ShareCardPainter {

// Goes through the same fitting and measuring as `paint`, so for the same content both arrive at
// the same places.
ShareCardGeometry geometry(const ShareCardContent& content)
{
    const ShareCard::Layout layout = content.card.layout;
    return ShareCardGeometry::of(layout, measures(fitTitle(content, ShareCardGeometry::titleWidth(layout))));
}

void paint(QPainter& painter, const ShareCardContent& content)
{
    const ShareCard::Layout layout = content.card.layout;
    const Title title = fitTitle(content, ShareCardGeometry::titleWidth(layout));
    const ShareCardGeometry geometry = ShareCardGeometry::of(layout, measures(title));

    painter.save();
    // This replaces any clip the caller had until `restore` brings it back. The list narrows it
    // further for its own rows.
    painter.setClipRect(QRectF(0, 0, ShareCardGeometry::cardWidth, ShareCardGeometry::cardHeight));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Covers the whole card, so it has to come before every other part.
    painter.fillRect(QRectF(0, 0, ShareCardGeometry::cardWidth, ShareCardGeometry::cardHeight), Palette::background);
    paintTitle(painter, geometry, title, content.accent.color());
    ShareCardList::paint(painter, geometry.list, content);
    ShareCardPanel(content, geometry.panel).paint(painter);
    paintFooter(painter, geometry, content);
    painter.restore();
}

} // namespace ShareCardPainter

} // namespace corvel
