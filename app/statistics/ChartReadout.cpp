/*
 * Draws a header strip straight from two pieces of state, the current row and the focal-key flag,
 * with no child widgets. A row outranks the key, and the crosshair comes only when neither is set.
 * The current width decides at each paint how much of a row fits. Painting and the accessible part
 * both take the count's rectangle from countRect, so the count is announced where it is drawn.
 */
#include "statistics/ChartReadout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "common/LocaleNumbers.h"

namespace corvel {

namespace {

constexpr double glyphSize = 32;
constexpr double glyphLine = 1.8;
constexpr double keySpacing = 16;
constexpr double keyInner = 8;
constexpr double keySquare = 12;
constexpr double keyDash = 16;

QFont labelFont()
{
    return Fonts::capitals(Fonts::antonFont(20));
}

QFont countFont()
{
    return Fonts::antonFont(20);
}

QFont shareFont()
{
    return Fonts::interfaceFont(13);
}

QFont keyFont()
{
    return Fonts::capitals(Fonts::interfaceFont(12), 0.96);
}

double widthOf(const QString& text, const QFont& font)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

/// A rectangle from `left`, as wide as `width`, in which `digits` draws its text on `baseline`.
QRectF onBaseline(const EqualDigits& digits, double left, double width, double baseline)
{
    const QFontMetricsF metrics(digits.font());
    return QRectF(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
}

} // namespace

// Both bounds are inclusive. With a count 40 wide and a share 50 wide, label and count need 72 +
// 10 + 40 = 122 and all three need 122 + 10 + 50 = 182, so 182 gives full, 181 labelAndCount and
// 121 none. The label counts as 72 whatever the name's real width, so a long name is shortened and
// does not push out the share.
ChartReadout::Arrangement ChartReadout::arrangement(double available, double countWidth, double shareWidth)
{
    const double labelAndCount = labelWidth + spacing + countWidth;
    if (labelAndCount + spacing + shareWidth <= available) {
        return Arrangement::full;
    }
    return labelAndCount <= available ? Arrangement::labelAndCount : Arrangement::none;
}

ChartReadout::ChartReadout(QWidget* parent) : QWidget(parent), m_countDigits(countFont()), m_shareDigits(shareFont())
{
    AccessibleParts::install();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ChartReadout::setRow(const std::optional<SummaryRow>& row)
{
    if (row == m_row) {
        return;
    }
    m_row = row;
    update();
}

void ChartReadout::setFocalKey(bool focalKey)
{
    if (focalKey == m_focalKey) {
        return;
    }
    m_focalKey = focalKey;
    update();
}

QString ChartReadout::countText() const
{
    // The qualifier is needed: inside the class the bare name finds this member and not the
    // namespace's function that takes a value.
    return m_row ? corvel::countText(m_row->value) : QString();
}

QString ChartReadout::shareText() const
{
    return m_row ? corvel::shareText(m_row->share) : QString();
}

ChartReadout::Arrangement ChartReadout::shownArrangement() const
{
    if (!m_row) {
        return Arrangement::none;
    }
    // The widths are rounded up just as in countRect, so a fit decided here also holds for the
    // rectangle laid out there.
    return arrangement(
        width(), std::ceil(m_countDigits.width(countText())), std::ceil(m_shareDigits.width(shareText())));
}

double ChartReadout::focalKeyWidth() const
{
    // Adds up the pieces that paintFocalKey draws, in the same order; the two must change
    // together, or the key is cut off or hidden too early. Without the two texts they come to 12 +
    // 8 + 16 + 16 + 8 = 60.
    const QFont font = keyFont();
    return keySquare + keyInner + widthOf(QStringLiteral("Photos"), font) + keySpacing + keyDash + keyInner
           + widthOf(QStringLiteral("Classic primes"), font);
}

bool ChartReadout::showsFocalKey() const
{
    return !m_row && m_focalKey && focalKeyWidth() <= width();
}

QSize ChartReadout::sizeHint() const
{
    return {0, static_cast<int>(std::max(glyphSize, std::ceil(QFontMetricsF(labelFont()).height())))};
}

QRectF ChartReadout::countRect() const
{
    const Arrangement shown = shownArrangement();
    // Past this check m_row is set, since shownArrangement gives none without a row.
    if (shown == Arrangement::none) {
        return {};
    }
    // The name takes its own width, at least 72 and no more than the count and share leave it.
    const double count = std::ceil(m_countDigits.width(countText()));
    const double share = shown == Arrangement::full ? spacing + std::ceil(m_shareDigits.width(shareText())) : 0;
    const double name = widthOf(QString::fromStdString(m_row->label), labelFont());
    // In a width of 300 with a count of 40 and a share of 50, the name may take 300 - 60 - 40 - 10
    // = 190. A name of 50 gets 72 and the count starts at 82; a name of 250 is held to 190 and the
    // count runs from 200 to 240. The cap never falls below 72, because arrangement has already
    // made room for that much.
    const double label = std::min(std::max(name, labelWidth), width() - share - count - spacing);
    return QRectF(label + spacing, 0, count, height());
}

void ChartReadout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_row) {
        paintRow(painter, *m_row);
        return;
    }
    if (m_focalKey) {
        if (showsFocalKey()) {
            paintFocalKey(painter);
        }
        return;
    }
    const double top = (height() - glyphSize) / 2;
    GlyphPainter::stroke(painter, Glyph::crosshair, QRectF(0, top, glyphSize, glyphSize), glyphLine, Palette::darkText);
}

void ChartReadout::paintRow(QPainter& painter, const SummaryRow& row) const
{
    const Arrangement shown = shownArrangement();
    if (shown == Arrangement::none) {
        return;
    }
    const QFontMetricsF anton(countFont());
    // Centres one line of the count's font and puts all the texts on its baseline, the smaller
    // share too: height 40, ascent 24 and descent 6 give 5 + 24 = 29.
    const double baseline = (height() - anton.ascent() - anton.descent()) / 2 + anton.ascent();
    const QRectF count = countRect();
    painter.setPen(Palette::darkText);
    painter.setFont(labelFont());
    const QString label = QFontMetricsF(labelFont())
                              .elidedText(QString::fromStdString(row.label), Qt::ElideRight, count.left() - spacing);
    painter.drawText(QPointF(0, baseline), label);
    m_countDigits.draw(
        painter, onBaseline(m_countDigits, count.left(), count.width(), baseline), Qt::AlignLeft, countText());
    if (shown == Arrangement::full) {
        painter.setPen(Palette::dimText);
        const QString share = shareText();
        m_shareDigits.draw(painter,
            onBaseline(m_shareDigits, count.right() + spacing, m_shareDigits.width(share), baseline), Qt::AlignLeft,
            share);
    }
}

void ChartReadout::paintFocalKey(QPainter& painter) const
{
    const QFont font = keyFont();
    const QFontMetricsF metrics(font);
    const double middle = height() / 2.0;
    const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(font);
    painter.fillRect(QRectF(0, middle - keySquare / 2, keySquare, keySquare), Palette::darkText);
    double x = keySquare + keyInner;
    painter.setPen(Palette::dimText);
    painter.drawText(QPointF(x, baseline), QStringLiteral("Photos"));
    x += widthOf(QStringLiteral("Photos"), font) + keySpacing;
    QPen dashes(Palette::dimText, 2, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths, so at width 2 this draws 4 and skips 3: the line of 16
    // shows dashes at 0 to 4, 7 to 11 and 14 to 16. Flat caps keep them from growing into the
    // gaps.
    dashes.setDashPattern({2, 1.5});
    painter.setPen(dashes);
    painter.drawLine(QPointF(x, middle), QPointF(x + keyDash, middle));
    painter.setPen(Palette::dimText);
    painter.drawText(QPointF(x + keyDash + keyInner, baseline), QStringLiteral("Classic primes"));
}

std::vector<ChartPart> ChartReadout::accessibleParts() const
{
    // No part is offered when the count is not painted. The list is built anew on each call, so it
    // follows the row and the width.
    if (!m_row || shownArrangement() == Arrangement::none) {
        return {};
    }
    return {{QAccessible::StaticText, QStringLiteral("statistics.readoutCount"), countText(), countRect(), false, {}}};
}

int ChartReadout::accessiblePartCount() const
{
    return static_cast<int>(accessibleParts().size());
}

AccessiblePart ChartReadout::accessiblePart(int index) const
{
    // The index must be below accessiblePartCount, which is 0 while no count is shown.
    return accessibleList(accessibleParts()).at(static_cast<std::size_t>(index));
}

} // namespace corvel
