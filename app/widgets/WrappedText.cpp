#include "widgets/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "widgets/TextFit.h"

namespace corvel {

namespace {

/// The widest a paragraph asks to be before the layout has given it a width.
constexpr int preferredWidth = 400;

/// How far one line's top stands below the one before: whole pixels, as the toolkit's own text
/// layout stacks lines, so that every line sits on the pixel grid as the first one does.
double linePitch(const QFont& font, double lineSpacing)
{
    return std::ceil(QFontMetricsF(font).height()) + lineSpacing;
}

} // namespace

WrappedText::WrappedText(
    const QString& text, const QFont& font, const QColor& color, double lineSpacing, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_lineSpacing(lineSpacing)
{
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void WrappedText::setCentred(bool centred)
{
    m_centred = centred;
    update();
}

int WrappedText::heightForWidth(int width) const
{
    // A layout may ask at a width wider than the text will ever be given.
    const QMargins margins = contentsMargins();
    const int textWidth = std::min(width, maximumWidth()) - margins.left() - margins.right();
    const int lines = TextFit::lineCount(m_text, font(), textWidth);
    const double height
        = lines > 0 ? (lines - 1) * linePitch(font(), m_lineSpacing) + QFontMetricsF(font()).height() : 0;
    return static_cast<int>(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize WrappedText::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int oneLine = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(TextFit::oneLine(m_text))));
    const int width = std::min({oneLine + margins.left() + margins.right(), preferredWidth, maximumWidth()});
    return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const
{
    return {0, 0};
}

void WrappedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(m_color);
    const QFontMetricsF metrics(font());
    const QRect area = contentsRect();
    double top = area.top();
    for (const QString& line : TextFit::wrap(m_text, font(), area.width())) {
        const double indent = m_centred ? (area.width() - metrics.horizontalAdvance(line)) / 2 : 0;
        painter.drawText(QPointF(area.left() + indent, top + metrics.ascent()), line);
        top += linePitch(font(), m_lineSpacing);
    }
}

} // namespace corvel
