#include "share/ShareCardPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appearance/CorvelMarkPainter.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "share/ShareCardGeometry.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr double panelPadding = 22;
constexpr double panelSpacing = 10;
constexpr double markSize = 20;
constexpr double footerSpacing = 10;
constexpr int contextLinesWhenTall = 2;

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

QFont captionFont()
{
    return Fonts::capitals(Fonts::interfaceFont(11), 1.32);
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
    TextFit::Line headline;
    QFont contextFont;
    QStringList context;
};

Title fitTitle(const ShareCardContent& content, double width)
{
    Title title;
    title.headline = TextFit::shrinkToFit(fromText(content.card.headline), headlineFont(), width, 0.5, Qt::ElideRight);
    const QString context = fromText(content.card.context);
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
    return std::max({markSize, QFontMetricsF(productFont()).height(), QFontMetricsF(addressFont()).height()});
}

void drawLines(QPainter& painter, const QRectF& rect, const QFont& font, const QStringList& lines)
{
    painter.setFont(font);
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
    painter.drawText(geometry.headline, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title.headline.text);
    painter.setPen(Palette::secondaryText);
    drawLines(painter, geometry.context, title.contextFont, title.context);
}

void paintFooter(QPainter& painter, const ShareCardGeometry& geometry, const ShareCardContent& content)
{
    painter.fillRect(geometry.footerRule, Palette::rule);
    const QRectF row = geometry.footer;
    const QRectF mark(row.left(), row.center().y() - markSize / 2, markSize, markSize);
    CorvelMarkPainter::paint(painter, mark, content.accent.color());
    painter.setPen(Palette::text);
    painter.setFont(productFont());
    painter.drawText(QRectF(mark.right() + footerSpacing, row.top(), row.width(), row.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Corvel"));
    painter.setPen(Palette::secondaryText);
    painter.setFont(addressFont());
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.webAddress);
}

void paintList(QPainter& painter, const ShareCardGeometry& geometry)
{
    painter.fillRect(QRectF(geometry.list.topLeft(), QSizeF(geometry.list.width(), 1)), Palette::rule);
}

QString caption(const ShareCardContent& content)
{
    if (content.overTime) {
        return content.overTime->byMonth ? QStringLiteral("One column per month")
                                         : QStringLiteral("One column per year");
    }
    return {};
}

QFont lensLabelFont()
{
    return Fonts::capitals(Fonts::interfaceFont(11), 1.54);
}

QFont lensNameFont()
{
    return Fonts::interfaceFont(14, QFont::DemiBold);
}

QFont focalLegendFont()
{
    return Fonts::capitals(Fonts::interfaceFont(11), 0.88);
}

/// "Lens" and the lens name on one baseline, the name shortened in the middle.
void paintLensLine(QPainter& painter, const QRectF& inner, const QString& lens)
{
    const QFontMetricsF label(lensLabelFont());
    const QFontMetricsF name(lensNameFont());
    const double ascent = std::max(label.ascent(), name.ascent());
    const double baseline = inner.top() + ascent;
    const QString lensLabel = QStringLiteral("Lens");
    painter.setPen(Palette::dimText);
    painter.setFont(lensLabelFont());
    painter.drawText(QPointF(inner.left(), baseline), lensLabel);
    const double nameLeft = inner.left() + label.horizontalAdvance(lensLabel) + 10;
    painter.setPen(Palette::darkText);
    painter.setFont(lensNameFont());
    painter.drawText(
        QPointF(nameLeft, baseline), name.elidedText(lens, Qt::ElideMiddle, std::max(0.0, inner.right() - nameLeft)));
}

/// The key of the focal-length chart: a filled square for photos, a dashed line for classic primes.
void paintFocalLegend(QPainter& painter, const QRectF& inner)
{
    const QFontMetricsF metrics(focalLegendFont());
    const double middle = inner.top() + std::max(12.0, metrics.height()) / 2;
    painter.setFont(focalLegendFont());
    double x = inner.left();
    painter.fillRect(QRectF(x, middle - 6, 12, 12), Palette::darkText);
    x += 12 + 8;
    const QString photos = QStringLiteral("Photos");
    painter.setPen(Palette::dimText);
    painter.drawText(QRectF(x, middle - metrics.height() / 2, metrics.horizontalAdvance(photos), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, photos);
    x += metrics.horizontalAdvance(photos) + 16;
    QPen dashed(Palette::dimText, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // The pattern is in units of the pen's width: 4 on, 3 off.
    dashed.setDashPattern({4.0 / 2, 3.0 / 2});
    painter.setPen(dashed);
    painter.drawRect(QRectF(x, middle - 0.25, 16, 0.5));
    x += 16 + 8;
    const QString primes = QStringLiteral("Classic primes");
    painter.setPen(Palette::dimText);
    painter.drawText(QRectF(x, middle - metrics.height() / 2, metrics.horizontalAdvance(primes), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, primes);
}

void paintPanelHeader(QPainter& painter, const QRectF& inner, const ShareCardContent& content)
{
    if (content.card.lens) {
        paintLensLine(painter, inner, fromText(*content.card.lens));
    } else if (content.statistic.id == "focalLengths") {
        paintFocalLegend(painter, inner);
    }
}

void paintPanel(QPainter& painter, const ShareCardGeometry& geometry, const ShareCardContent& content)
{
    painter.fillRect(geometry.panel, Palette::lightFill);
    const QRectF inner = geometry.panel.adjusted(panelPadding, panelPadding, -panelPadding, -panelPadding);
    paintPanelHeader(painter, inner, content);
    const QFont font = captionFont();
    const double captionHeight = QFontMetricsF(font).height();
    painter.setPen(Palette::dimText);
    painter.setFont(font);
    painter.drawText(QRectF(inner.left(), inner.bottom() - captionHeight, inner.width(), captionHeight),
        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, caption(content));
}

} // namespace

namespace ShareCardPainter {

void paint(QPainter& painter, const ShareCardContent& content)
{
    const ShareCard::Layout layout = content.card.layout;
    const Title title = fitTitle(content, ShareCardGeometry::titleWidth(layout));
    ShareCardGeometry::Measures measures;
    measures.photosBy = QFontMetricsF(photosByFont()).height();
    measures.headline = QFontMetricsF(title.headline.font).height();
    measures.context = QFontMetricsF(title.contextFont).height() * static_cast<double>(title.context.size());
    measures.footerRow = footerRowHeight();
    const ShareCardGeometry geometry = ShareCardGeometry::of(layout, measures);

    painter.save();
    painter.setClipRect(QRectF(0, 0, ShareCardGeometry::cardWidth, ShareCardGeometry::cardHeight));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, ShareCardGeometry::cardWidth, ShareCardGeometry::cardHeight), Palette::background);
    paintTitle(painter, geometry, title, content.accent.color());
    paintList(painter, geometry);
    paintPanel(painter, geometry, content);
    paintFooter(painter, geometry, content);
    painter.restore();
}

} // namespace ShareCardPainter

} // namespace corvel
