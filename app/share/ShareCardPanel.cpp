/*
 * Lays out the chart panel once, in the constructor, and afterwards only paints what was placed.
 * The header's height is found first, since the chart's top depends on it; the caption takes the
 * bottom edge and the chart gets the room between. One precedence picks the header: a chosen lens,
 * then the focal-length key, then the split legend, then none. `headerHeight` and `paintHeader`
 * test it in the same order, so a change to one needs the same change in the other.
 */
#include "share/ShareCardPanel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/ChartKinds.h"
#include "charts/ChartPalette.h"
#include "charts/StatisticsTexts.h"

namespace corvel {

namespace {

constexpr int cardAxisLabels = 7;
constexpr double oneLensHeadroom = 1.25;
constexpr int legendFontSize = 11;
constexpr double focalSquare = 12;

QFont captionFont()
{
    return Fonts::capitals(Fonts::interfaceFont(11), 1.32);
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

bool isFocalLengths(const ShareCardContent& content)
{
    return content.statistic.traits.hasFocalKey;
}

// Adds the larger ascent to the larger descent, because both texts share a baseline: ascents of 10
// and 13 with descents of 4 and 3 give 13 + 4 = 17, more than either font needs alone.
double lensLineHeight()
{
    const QFontMetricsF label(lensLabelFont());
    const QFontMetricsF name(lensNameFont());
    return std::max(label.ascent(), name.ascent()) + std::max(label.descent(), name.descent());
}

double focalLegendHeight()
{
    return std::max(focalSquare, QFontMetricsF(focalLegendFont()).height());
}

/// "Lens" and the lens name on one baseline, the name shortened in the middle.
void paintLensLine(QPainter& painter, const QRectF& rect, const QString& lens)
{
    const QFontMetricsF label(lensLabelFont());
    const QFontMetricsF name(lensNameFont());
    // Uses the same larger ascent as `lensLineHeight`, so the taller text starts at the top of
    // `rect` and the deeper one still ends inside it.
    const double baseline = rect.top() + std::max(label.ascent(), name.ascent());
    const QString lensLabel = QStringLiteral("Lens");
    painter.setPen(Palette::dimText);
    painter.setFont(lensLabelFont());
    painter.drawText(QPointF(rect.left(), baseline), lensLabel);
    const double nameLeft = rect.left() + label.horizontalAdvance(lensLabel) + 10;
    painter.setPen(Palette::darkText);
    painter.setFont(lensNameFont());
    // If the label alone overruns `rect`, the room left for the name would be negative, so it is
    // held at 0.
    painter.drawText(
        QPointF(nameLeft, baseline), name.elidedText(lens, Qt::ElideMiddle, std::max(0.0, rect.right() - nameLeft)));
}

/// The key of the focal-length chart: a filled square for photos, a dashed line for classic primes.
void paintFocalLegend(QPainter& painter, const QRectF& rect)
{
    const QFontMetricsF metrics(focalLegendFont());
    const double middle = rect.center().y();
    painter.setFont(focalLegendFont());
    double x = rect.left();
    painter.fillRect(QRectF(x, middle - focalSquare / 2, focalSquare, focalSquare), Palette::darkText);
    x += focalSquare + 8;
    const QString photos = QStringLiteral("Photos");
    painter.setPen(Palette::dimText);
    painter.drawText(QRectF(x, middle - metrics.height() / 2, metrics.horizontalAdvance(photos), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, photos);
    x += metrics.horizontalAdvance(photos) + 16;
    // Flat caps keep dashes and gaps at the set lengths; square caps would add the pen's width of
    // 2 to each dash, making 6 on and 1 off.
    QPen dashed(Palette::dimText, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // The pattern is in units of the pen's width: 4 on, 3 off.
    dashed.setDashPattern({4.0 / 2, 3.0 / 2});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    // Strokes the outline of a rectangle 0.5 high, so the pen's width of 2 gives a mark 2.5 units
    // thick, centred on `middle`.
    painter.drawRect(QRectF(x, middle - 0.25, 16, 0.5));
    x += 16 + 8;
    const QString primes = QStringLiteral("Classic primes");
    painter.setPen(Palette::dimText);
    painter.drawText(QRectF(x, middle - metrics.height() / 2, metrics.horizontalAdvance(primes), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, primes);
}

} // namespace

// Keeps a reference to `content`, which must therefore outlive the panel: `paint` reads it again
// for the header and caption.
ShareCardPanel::ShareCardPanel(const ShareCardContent& content, const QRectF& panel)
    : m_content(content)
    , m_panel(panel)
{
    // The legend must exist before `headerHeight` runs, which asks it for its height. It is made
    // only when neither a lens nor the focal-length key takes the header.
    if (!content.card.lens && !isFocalLengths(content) && content.split) {
        m_legend.emplace(*content.split, content.splitColors, legendFontSize, true);
    }
    const QRectF inner = panel.adjusted(padding, padding, -padding, -padding);
    const double header = headerHeight();
    m_header = QRectF(inner.left(), inner.top(), inner.width(), header);
    if (m_legend) {
        m_legend->layout(m_header);
    }
    const double captionHeight = QFontMetricsF(captionFont()).height();
    m_caption = QRectF(inner.left(), inner.bottom() - captionHeight, inner.width(), captionHeight);

    // Header and caption are already placed here, so a panel without a chart still paints both;
    // `m_chart` stays null and `chart` gives nothing.
    const ChartKind* kind = chartKindFor(content.style);
    if (!kind || !kind->supports(content.statistic)) {
        return;
    }
    // The gap of 10 is added only under a real header. With the panel's top at 100 and a header 14
    // high, the inner top is 122, the header ends at 136 and the chart starts at 146, or at 168
    // for focal lengths.
    const double top
        = (header > 0 ? m_header.bottom() + spacing : inner.top()) + (isFocalLengths(content) ? focalTop : 0);
    const double bottom = m_caption.top() - spacing;
    m_chart = kind->painter(chartInput(content));
    // A panel too low for header and caption gives the chart a height of 0 instead of a negative
    // one.
    m_chart->layout(QRectF(inner.left(), top, inner.width(), std::max(0.0, bottom - top)));
}

ChartInput ShareCardPanel::chartInput(const ShareCardContent& content)
{
    const ShareCard& card = content.card;
    ChartInput input;
    input.statistic = content.statistic;
    input.rows = card.chartRows;
    input.total = card.total;
    input.colors = content.colors;
    // The keys come from the ranked list's `rows`, while the chart itself draws `chartRows`; rows
    // for which `isOther` holds are left out, so their key does not count as listed.
    for (const SummaryRow& row : card.rows) {
        if (!row.isOther()) {
            input.listKeys.insert(row.key);
        }
    }
    input.lensCropFactor = content.lensCropFactor;
    input.lensPicked = card.lens.has_value();
    input.axisLabels = cardAxisLabels;
    input.headroom = card.lens ? oneLensHeadroom : 1.0;
    // For styles other than bar `split` stays empty, though the split's colours are passed along
    // either way.
    if (content.style == ChartStyle::bar) {
        input.split = content.split;
    }
    input.splitColors = content.splitColors;
    input.splitTextColors = content.splitTextColors;
    input.overTime = content.overTime;
    const auto ramp = ChartPalette::ramp(content.accent.rgb);
    input.ramp.assign(ramp.begin(), ramp.end());
    return input;
}

// A chart over time is captioned by its column size before the style is looked at; the other
// charts get their words from `chartCaption`.
QString ShareCardPanel::caption(const ShareCardContent& content)
{
    if (content.overTime) {
        return content.overTime->byMonth ? QStringLiteral("One column per month")
                                         : QStringLiteral("One column per year");
    }
    return chartCaption(content.statistic, content.style, content.card.chartRows, content.card.lens.has_value());
}

std::optional<QRectF> ShareCardPanel::chart() const
{
    return m_chart ? std::optional(m_chart->rect()) : std::nullopt;
}

double ShareCardPanel::headerHeight() const
{
    if (m_content.card.lens) {
        return lensLineHeight();
    }
    if (isFocalLengths(m_content)) {
        return focalLegendHeight();
    }
    // The legend's height is asked for at the same width as the header rectangle it is laid out
    // in, the panel less 22 on both sides; another width could give a height that does not fit.
    if (m_legend) {
        return m_legend->heightFor(m_panel.width() - 2 * padding);
    }
    return 0;
}

void ShareCardPanel::paintHeader(QPainter& painter) const
{
    if (m_content.card.lens) {
        paintLensLine(painter, m_header, QString::fromStdString(*m_content.card.lens));
    } else if (isFocalLengths(m_content)) {
        paintFocalLegend(painter, m_header);
    } else if (m_legend) {
        m_legend->paint(painter);
    }
}

// The background goes first because it fills the whole panel. Pen, font and brush change on the
// way, so the painter's state is saved and put back for the caller.
void ShareCardPanel::paint(QPainter& painter) const
{
    painter.save();
    painter.fillRect(m_panel, Palette::lightFill);
    paintHeader(painter);
    if (m_chart) {
        m_chart->paint(painter);
    }
    painter.setPen(Palette::dimText);
    painter.setFont(captionFont());
    painter.drawText(m_caption, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, caption(m_content));
    painter.restore();
}

} // namespace corvel
