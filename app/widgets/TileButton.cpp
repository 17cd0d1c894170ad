/*
 * Paints a button as a flat tile: fill or border, then the focus ring, then the title and an
 * optional arrow. look turns style and accent into colours, and fittedTitle chooses the title's
 * font and text for the room beside the arrow. That fit is kept between paints and made again when
 * the width or the title changes; a new accent only repaints. The title lives in m_title, not in
 * the text of QAbstractButton.
 */
#include "widgets/TileButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/TextFit.h"
#include "widgets/TilePressStyle.h"

namespace corvel {

namespace {

constexpr double borderWidth = 1.5;
constexpr double arrowSpacing = 6;
constexpr double minimumTitleScale = 0.8;
/// On an accent fill the focus colour may be the fill's own: the ring lies inside, in the ink.
constexpr double innerRingInset = 3;
const QString arrowText = QStringLiteral("→");

QFont titleFont()
{
    return Fonts::capitals(Fonts::interfaceFont(13, QFont::DemiBold), 1.04);
}

QFont arrowFont()
{
    return Fonts::interfaceFont(13, QFont::DemiBold);
}

// Zero without an arrow, so callers can add or subtract it without asking. An arrow 13 wide takes
// 6 + 13 = 19.
double arrowRoom(bool arrow)
{
    return arrow ? arrowSpacing + QFontMetricsF(arrowFont()).horizontalAdvance(arrowText) : 0;
}

} // namespace

// The values are fill, ink and border in that order. On an accent the ink is derived from the
// fill, so both change together; the outline styles have no fill and let the background show
// through.
TileButton::Look TileButton::look(Style style, const AccentColors& accent)
{
    switch (style) {
    case Style::accent:
        return {accent.color(), Palette::textOn(accent.rgb), std::nullopt};
    case Style::ground:
        return {Palette::background, Palette::text, std::nullopt};
    case Style::paper:
        return {Palette::lightFill, Palette::darkText, std::nullopt};
    case Style::outline:
        return {std::nullopt, Palette::text, Palette::text};
    case Style::outlineDark:
        return {std::nullopt, Palette::darkText, Palette::darkText};
    }
    // Having no default case lets a compiler that checks switches point out a style without a
    // look.
    return {};
}

TileButton::TileButton(const QString& title, Style style, bool arrow, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_style(style)
    , m_arrow(arrow)
{
    // Out of the focus chain until KeyboardFocus::offerButtons gives it a focus policy.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void TileButton::setTitle(const QString& title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    // The kept fit is checked by width alone, so without this a new title at the same width would
    // still be drawn as the old one.
    m_fitted.reset();
    setAccessibleName(title);
    updateGeometry();
    update();
}

void TileButton::setAccent(const AccentColors& accent)
{
    if (accent == m_accent) {
        return;
    }
    m_accent = accent;
    update();
}

QSize TileButton::sizeHint() const
{
    const double title = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    const double width = 2 * horizontalPadding + title + arrowRoom(m_arrow);
    return {static_cast<int>(std::ceil(width)), minimumHeight};
}

QSize TileButton::minimumSizeHint() const
{
    // The narrowest useful tile has room for the ellipsis, the padding and the arrow, as the title
    // can be shrunk and elided.
    const double ellipsis = QFontMetricsF(titleFont()).horizontalAdvance(QStringLiteral("…"));
    const double width = 2 * horizontalPadding + ellipsis + arrowRoom(m_arrow);
    return {static_cast<int>(std::ceil(width)), minimumHeight};
}

const TextFit::Line& TileButton::fittedTitle(double width) const
{
    // Comparing doubles exactly is enough here: a tiny difference costs one more fit, never a
    // wrong one. The reference returned holds until the next fit or setTitle.
    if (!m_fitted || m_fitted->first != width) {
        m_fitted.emplace(width, TextFit::shrinkToFit(m_title, titleFont(), width, minimumTitleScale, Qt::ElideRight));
    }
    return m_fitted->second;
}

void TileButton::paintEvent(QPaintEvent*)
{
    const Look colours = look(m_style, m_accent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed. The opacity applies to fill, border, title and arrow, while
    // paintRing draws at full opacity and restores this one.
    if (!isEnabled()) {
        painter.setOpacity(disabledOpacity);
    } else if (isDown()) {
        painter.setOpacity(TilePressStyle::pressedOpacity);
    }
    const QRectF bounds = rect();
    if (colours.fill) {
        painter.fillRect(bounds, *colours.fill);
    }
    if (colours.border) {
        painter.setPen(QPen(*colours.border, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
    }
    if (m_style == Style::accent) {
        // The ring's outer edge lies 3 inside the fill, so a tile of 200 by 44 has a ring of 194
        // by 38 outside.
        const double inset = innerRingInset;
        KeyboardFocus::paintRing(painter, *this, bounds.adjusted(inset, inset, -inset, -inset), colours.ink);
    } else {
        KeyboardFocus::paintRing(painter, *this, bounds);
    }
    const QRectF content = bounds.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // The title gets what the arrow leaves: content 160 wide with an arrow of 13 leaves 160 - 19 =
    // 141.
    const double titleWidth = content.width() - arrowRoom(m_arrow);
    const TextFit::Line& line = fittedTitle(titleWidth);
    painter.setPen(colours.ink);
    painter.setFont(line.font);
    if (!m_arrow) {
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, line.text);
        return;
    }
    // The title is held to titleWidth at the left and the arrow is set at the right of the whole
    // content, so the spacing between them remains even when the title fills its room.
    painter.drawText(QRectF(content.left(), content.top(), titleWidth, content.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
    painter.setFont(arrowFont());
    painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, arrowText);
}

} // namespace corvel
