/*
 * Measures and paints a dashed tile whose glyph, title and subtitle form one block centred in the
 * widget. Measuring and painting wrap the text through the same `titleLines` and `subtitleLines`,
 * so the height asked of a layout matches what is drawn at that width. The action is handed to the
 * `TileInteraction`; the painting code knows nothing of it. The two subclasses only supply the
 * content.
 */
#include "sources/AddTile.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "sources/TileInteraction.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

QFont titleFont()
{
    return Fonts::capitals(Fonts::antonFont(28));
}

QFont subtitleFont()
{
    return Fonts::interfaceFont(13);
}

// The padding comes off both sides: a tile 220 wide leaves 180 for text, and one narrower than 40
// gives 0, not a negative width.
double textWidth(int width)
{
    return std::max(0, width - 2 * AddTile::padding);
}

} // namespace

AddTile::AddTile(TileEnvironment& environment, Content content, std::function<void()> add, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_interaction(new TileInteraction(*this, environment, std::move(add)))
{
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.subtitle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList AddTile::titleLines(int width) const
{
    // Upper case is how the title is drawn, so it is measured so.
    return TextFit::wrap(m_content.title.toUpper(), titleFont(), textWidth(width), m_content.maximumTitleLines);
}

QStringList AddTile::subtitleLines(int width) const
{
    return TextFit::wrap(m_content.subtitle, subtitleFont(), textWidth(width));
}

// Lines are counted at the font's height, without its leading, and `paintEvent` must advance by
// the same amount. With a glyph of 72, the glyph and the two spacings take 100 before any text.
double AddTile::contentHeight(int width) const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF subtitle(subtitleFont());
    return m_content.glyphSize + spacing + title.height() * static_cast<double>(titleLines(width).size()) + spacing
           + subtitle.height() * static_cast<double>(subtitleLines(width).size());
}

int AddTile::heightForWidth(int width) const
{
    // Rounded up, since font heights can be fractions and rounding down would cut into the
    // padding.
    return static_cast<int>(std::ceil(contentHeight(width) + 2 * padding));
}

QSize AddTile::sizeHint() const
{
    return {220, heightForWidth(220)};
}

QSize AddTile::minimumSizeHint() const
{
    return {0, 0};
}

void AddTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPen dashed(Palette::mutedText, 1.5);
    // Dashes are counted in pen widths: 6 on and 4 off.
    dashed.setDashPattern({6 / 1.5, 4 / 1.5});
    painter.setPen(dashed);
    // Half the pen's width on each side keeps the whole stroke inside the widget.
    painter.drawRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75));

    // In a tile lower than its content this is negative, and the content then overflows equally
    // above and below.
    double top = (height() - contentHeight(width())) / 2;
    const double size = m_content.glyphSize;
    GlyphPainter::stroke(
        painter, m_content.glyph, QRectF((width() - size) / 2, top, size, size), m_content.lineWidth, Palette::text);
    top += size + spacing;
    // Moves `top` down by reference, so the subtitle starts where the title ended.
    const auto drawLines = [&](const QStringList& lines, const QFont& font, const QColor& color) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        for (const QString& line : lines) {
            painter.drawText(QPointF((width() - metrics.horizontalAdvance(line)) / 2, top + metrics.ascent()), line);
            top += metrics.height();
        }
    };
    // `titleLines` already returns upper case, so the font's own capitalization is switched off.
    QFont title = titleFont();
    title.setCapitalization(QFont::MixedCase);
    drawLines(titleLines(width()), title, Palette::text);
    top += spacing;
    drawLines(subtitleLines(width()), subtitleFont(), Palette::secondaryText);
}

AddFolderTile::AddFolderTile(TileEnvironment& environment, std::function<void()> add, QWidget* parent)
    : AddTile(environment,
        {Glyph::add, 72, 1.5, QStringLiteral("Add folder"), QStringLiteral("or drop one anywhere"), 0}, std::move(add),
        parent)
{ }

TrySampleTile::TrySampleTile(TileEnvironment& environment, std::function<void()> add, QWidget* parent)
    : AddTile(environment,
        {Glyph::mirrorless, 60, 1.3, QStringLiteral("Try the sample library"),
            QStringLiteral("Invented photos to explore"), 2},
        std::move(add), parent)
{ }

} // namespace corvel
