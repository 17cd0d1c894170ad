/*
 * Measures and draws text with its digits in cells of equal width, so that a changing number keeps
 * its place. The constructor measures the font's digits once; width() and draw() then split text
 * into the same runs through forEachRun() and advance alike, which keeps right-aligned and centred
 * text true to its measured width.
 */
#include "widgets/EqualDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace corvel {

namespace {

/// Calls `run(start, length, digit)` for each run of digits and each run of other characters.
template <typename Run> void forEachRun(const QString& text, Run run)
{
    // "12:45" gives the runs (0, 2, digits), (2, 1, other) and (3, 2, digits); empty text gives
    // none.
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digit = text.at(start).isDigit();
        qsizetype end = start + 1;
        while (end < text.size() && text.at(end).isDigit() == digit) {
            ++end;
        }
        run(start, end - start, digit);
        start = end;
    }
}

} // namespace

EqualDigits::EqualDigits(const QFont& font) : m_font(font), m_cell(0)
{
    const QFontMetricsF metrics(font);
    // The widest digit sets the cell, so no digit from 0 to 9 spills into its neighbour.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        m_cell = std::max(m_cell, metrics.horizontalAdvance(QChar(digit)));
        m_advances[static_cast<std::size_t>(digit - u'0')] = metrics.horizontalAdvance(QString(QChar(digit)));
    }
}

double EqualDigits::advance(QChar unit) const
{
    // isDigit() also accepts digits of other scripts, which have no stored advance and are
    // measured when asked for.
    if (unit >= u'0' && unit <= u'9') {
        return m_advances[static_cast<std::size_t>(unit.unicode() - u'0')];
    }
    return QFontMetricsF(m_font).horizontalAdvance(QString(unit));
}

double EqualDigits::width(const QString& text) const
{
    const QFontMetricsF metrics(m_font);
    double width = 0;
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
        width += digit ? m_cell * static_cast<double>(length) : metrics.horizontalAdvance(text.mid(start, length));
    });
    return width;
}

void EqualDigits::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) const
{
    painter.setFont(m_font);
    const QFontMetricsF metrics(m_font);
    const double total = width(text);
    double x = rect.left();
    if (alignment & Qt::AlignRight) {
        x = rect.right() - total;
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.center().x() - total / 2;
    }
    const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
        if (!digit) {
            const QString part = text.mid(start, length);
            painter.drawText(QPointF(x, baseline), part);
            x += metrics.horizontalAdvance(part);
            return;
        }
        for (qsizetype i = start; i < start + length; ++i) {
            // Centres the digit in its cell: one 5 wide in a cell of 8 starts 1.5 in, and the next
            // still begins 8 further on.
            painter.drawText(QPointF(x + (m_cell - advance(text.at(i))) / 2, baseline), QString(text.at(i)));
            x += m_cell;
        }
    });
}

} // namespace corvel
