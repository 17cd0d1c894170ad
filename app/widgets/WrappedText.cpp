#include "widgets/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "widgets/TextFit.h"

namespace corvel {

namespace {

/// A width to lay the text out at before the layout has given one.
constexpr int preferredWidth = 400;

} // namespace

WrappedText::WrappedText(
    const QString& text, const QFont& font, const QColor& color, double lineSpacing, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
    , m_lineSpacing(lineSpacing)
{
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappedText::heightForWidth(int width) const
{
    const auto lines = static_cast<double>(TextFit::wrap(m_text, m_font, width).size());
    const double height = lines * QFontMetricsF(m_font).height() + std::max(0.0, lines - 1) * m_lineSpacing;
    return static_cast<int>(std::ceil(height));
}

QSize WrappedText::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize WrappedText::minimumSizeHint() const
{
    return {0, 0};
}

void WrappedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    double top = 0;
    for (const QString& line : TextFit::wrap(m_text, m_font, width())) {
        painter.drawText(QPointF(0, top + metrics.ascent()), line);
        top += metrics.height() + m_lineSpacing;
    }
}

} // namespace corvel
