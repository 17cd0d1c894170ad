/*
 * Draws the key of the heat grid as a single line of text, colour swatches and an optional
 * caption. The constructor measures the texts once, layout walks a running x from left to right to
 * place them, and paint draws at the stored places. layout has to run before paint, since the
 * swatches do not exist until then.
 */
#include "charts/OverTimeLegendPainter.h"

#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

QFont legendFont(int fontSize)
{
    return Fonts::capitals(Fonts::interfaceFont(fontSize), fontSize * 0.08);
}

} // namespace

OverTimeLegendPainter::OverTimeLegendPainter(const OverTimeSummary& summary, std::vector<QColor> ramp, int fontSize)
    : m_ramp(std::move(ramp))
    , m_fewer(QStringLiteral("Fewer"), legendFont(fontSize), Palette::darkText)
    , m_more(QStringLiteral("More"), legendFont(fontSize), Palette::darkText)
{
    if (const auto most = summary.mostCaption()) {
        m_caption = PlacedText(QString::fromStdString(*most), legendFont(fontSize), Palette::darkText);
    }
}

void OverTimeLegendPainter::layout(const QRectF& rect)
{
    m_rect = rect;
    const double middle = rect.center().y();
    double x = rect.left();
    m_fewer.at = QPointF(x, middle - m_fewer.height() / 2);
    x += m_fewer.width() + spacing;
    m_swatches.clear();
    // One swatch per ramp colour, in ramp order, which is what lets paint index both lists
    // together. With "Fewer" 30 wide and the line starting at 0, four swatches land at 36, 54, 72
    // and 90, and "More" at 108.
    for (std::size_t index = 0; index < m_ramp.size(); ++index) {
        m_swatches.emplace_back(x, middle - swatchHeight / 2, swatchWidth, swatchHeight);
        x += swatchWidth + spacing;
    }
    m_more.at = QPointF(x, middle - m_more.height() / 2);
    x += m_more.width();
    if (m_caption) {
        // The caption stands spacing plus captionGap, 18 pixels, after "More", which sets it apart
        // from the scale.
        m_caption->at = QPointF(x + spacing + captionGap, middle - m_caption->height() / 2);
    }
}

void OverTimeLegendPainter::paint(QPainter& painter) const
{
    m_fewer.draw(painter);
    for (std::size_t index = 0; index < m_swatches.size(); ++index) {
        painter.fillRect(m_swatches[index], m_ramp[index]);
    }
    m_more.draw(painter);
    if (m_caption) {
        m_caption->draw(painter);
    }
}

ChartPart OverTimeLegendPainter::accessiblePart() const
{
    // The swatches have no words of their own, so the spoken name is made of the texts alone.
    QString name = QStringLiteral("Fewer, More");
    if (m_caption) {
        name += QStringLiteral(", ") + m_caption->text.text();
    }
    return {QAccessible::StaticText, QStringLiteral("statistics.overTimeLegend"), name, m_rect, false, {}};
}

} // namespace corvel
