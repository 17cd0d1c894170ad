/*
 * Paints a fixed lead-in and a headline in one of several size variants, chosen by the height
 * available. The same choice serves the layout, which asks for the height a proposal would lead
 * to, and painting, which applies it to the widget's actual height. The height calculation and the
 * paint code build on the same font metrics and inset, so a change to one has to be made in the
 * other.
 */
#include "statistics/ListHeadline.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr double inlineSpacing = 10;
/// The headline's frame sits inside its line by this share of its size, top and bottom.
constexpr double headlineInset = 0.2;
/// The lead-in's room below it in the stacked variants, as a share of its size.
constexpr double leadInGap = 0.2;

const QString leadIn = QStringLiteral("Photos by");

QFont serifFont(int size)
{
    return Fonts::playfairItalicFont(size);
}

QFont headlineFont(int size)
{
    return Fonts::capitals(Fonts::antonFont(size));
}

/// The headline's frame: its line, less the inset at top and bottom.
struct HeadlineBox {
    double ascent;
    double descent;
};

HeadlineBox headlineBox(int size)
{
    // At size 96 the inset is 19.2, taken once from the ascent and once from the part below the
    // baseline.
    const QFontMetricsF metrics(headlineFont(size));
    const double inset = headlineInset * size;
    return {metrics.ascent() - inset, metrics.height() - metrics.ascent() - inset};
}

} // namespace

ListHeadline::ListHeadline(QWidget* parent) : QWidget(parent), m_accent(Palette::text)
{
    setObjectName(QStringLiteral("statistics.headline"));
    // Mouse events pass through to whatever lies beneath the headline.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ListHeadline::setHeadline(const QString& headline)
{
    if (headline == m_headline) {
        return;
    }
    m_headline = headline;
    setAccessibleName(headline);
    update();
}

void ListHeadline::setAccent(const QColor& accent)
{
    if (accent == m_accent) {
        return;
    }
    m_accent = accent;
    update();
}

double ListHeadline::idealHeight(const Variant& variant)
{
    const QFontMetricsF serif(serifFont(variant.serif));
    const HeadlineBox box = headlineBox(variant.headline);
    if (!variant.inline_) {
        // The stacked height is the lead-in's line, its gap and the headline's box; a lead-in of
        // 28 adds a gap of 5.6.
        return serif.height() + leadInGap * variant.serif + box.ascent + box.descent;
    }
    // On one baseline: as far up as the taller ascent reaches, as far down as the deeper descent.
    return std::max(box.ascent, serif.ascent()) + std::max(box.descent, serif.height() - serif.ascent());
}

std::size_t ListHeadline::choose(std::optional<double> height)
{
    if (!height) {
        return 0;
    }
    // The first fit is the largest only because `variants` runs from tall to short; keep that
    // order when adding one.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (idealHeight(variants[i]) <= *height) {
            return i;
        }
    }
    return variants.size() - 1;
}

double ListHeadline::heightFor(std::optional<double> height)
{
    return idealHeight(variants[choose(height)]);
}

const ListHeadline::Variant& ListHeadline::shownVariant() const
{
    // The widget's height is whole pixels while `heightFor()` returns fractions. Rounding that
    // result down would make the variant miss its own height and select a later one, so round up
    // when setting the height.
    return variants[choose(height())];
}

void ListHeadline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Variant& variant = shownVariant();
    const QFontMetricsF serif(serifFont(variant.serif));
    const HeadlineBox box = headlineBox(variant.headline);
    double serifBaseline = serif.ascent();
    double headlineLeft = 0;
    // This is the stacked baseline: below the lead-in's line and gap by the headline's trimmed
    // ascent. The inline case replaces it with one baseline shared by both texts.
    double headlineBaseline = serif.height() + leadInGap * variant.serif + box.ascent;
    if (variant.inline_) {
        const double baseline = std::max(box.ascent, serif.ascent());
        serifBaseline = baseline;
        headlineBaseline = baseline;
        headlineLeft = serif.horizontalAdvance(leadIn) + inlineSpacing;
    }
    painter.setFont(serifFont(variant.serif));
    painter.setPen(Palette::text);
    painter.drawText(QPointF(0, serifBaseline), leadIn);
    // Inline, the lead-in and its spacing have already used part of the width, so the headline is
    // fitted to what is left of them.
    const TextFit::Line fitted = TextFit::shrinkToFit(
        m_headline, headlineFont(variant.headline), width() - headlineLeft, minimumScale, Qt::ElideRight);
    painter.setFont(fitted.font);
    painter.setPen(m_accent);
    painter.drawText(QPointF(headlineLeft, headlineBaseline), fitted.text);
}

} // namespace corvel
