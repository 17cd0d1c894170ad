/*
 * Shows the counts beneath the list: two painted lines with a label and a number, and two wrapping
 * notes about undated photos. All four widgets exist from construction, and setting the content
 * only changes their texts and hides those that don't apply. The height query adds up the parts
 * that are not hidden, so its answer follows the content set last. Each painted line measures and
 * draws its number with the same digit helper, which keeps its size hint and its painting in
 * agreement.
 */
#include "statistics/ListReadout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/StatisticsTexts.h"
#include "widgets/PlainLabel.h"

namespace corvel {

namespace {

QFont lineFont()
{
    // The interface font has whole pixel sizes only: 12.5 is drawn at 12.
    return Fonts::capitals(Fonts::interfaceFont(12), 0.75);
}

QLabel* note(const QString& identifier, QWidget* parent)
{
    return wrappingPlainLabel(identifier, Fonts::interfaceFont(12), Palette::secondaryText, parent);
}

} // namespace

ReadoutLine::ReadoutLine(const QString& identifier, QWidget* parent) : QWidget(parent), m_digits(lineFont())
{
    setObjectName(identifier);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The count is stored as formatted text, and the accessible name joins both, so a label "Total"
// and a count of 5 are read as "Total, 5".
void ReadoutLine::setLine(const QString& label, std::int64_t count)
{
    m_label = label;
    m_count = countText(count);
    setAccessibleName(m_label + QStringLiteral(", ") + m_count);
    update();
}

QSize ReadoutLine::sizeHint() const
{
    const QFontMetricsF metrics(lineFont());
    // The 8 is the gap between label and count, the same as in painting. Rounding up keeps a
    // fractional width from cutting the text.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_label) + 8 + m_digits.width(m_count))),
        static_cast<int>(std::ceil(metrics.height()))};
}

void ReadoutLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Palette::secondaryText);
    const double count = m_digits.width(m_count);
    m_digits.draw(painter, rect(), Qt::AlignRight, m_count);
    painter.setFont(lineFont());
    // The count is drawn in full and the label gives way: in a width of 200 with a count 42 wide,
    // the label is elided to 150. The lower bound of 0 covers a line narrower than its count.
    const QString label
        = QFontMetricsF(lineFont()).elidedText(m_label, Qt::ElideRight, std::max(0.0, width() - count - 8));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

ListReadout::ListReadout(QWidget* parent)
    : QWidget(parent)
    , m_total(new ReadoutLine(QStringLiteral("statistics.total"), this))
    , m_unknown(new ReadoutLine(QStringLiteral("statistics.unknown"), this))
    , m_offChart(note(QStringLiteral("statistics.undatedOffChart"), this))
    , m_outside(note(QStringLiteral("statistics.undatedOutside"), this))
{
    setObjectName(QStringLiteral("statistics.readout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // This order is the order from top to bottom.
    for (QWidget* part : std::initializer_list<QWidget*>{m_total, m_unknown, m_offChart, m_outside}) {
        column->addWidget(part);
    }
}

void ListReadout::setContent(const Content& content)
{
    m_total->setLine(
        content.lensNarrows ? QStringLiteral("Photos with this lens") : QStringLiteral("Photos in this chart"),
        content.total);
    m_unknown->setLine(content.unknownLabel, content.unknown);
    // The line still receives its text at 0, but is hidden.
    m_unknown->setVisible(content.unknown > 0);
    m_offChart->setText(content.undatedOffChart ? offChartText(*content.undatedOffChart) : QString());
    // An absent count and a count of 0 both hide this note.
    m_offChart->setVisible(content.undatedOffChart.value_or(0) >= 1);
    m_outside->setText(content.undatedOutside ? outsideText(*content.undatedOutside) : QString());
    m_outside->setVisible(content.undatedOutside.has_value());
}

int ListReadout::heightFor(int width) const
{
    int height = 0;
    int parts = 0;
    for (const QWidget* part : std::initializer_list<const QWidget*>{m_total, m_unknown, m_offChart, m_outside}) {
        if (part->isHidden()) {
            continue;
        }
        // The wrapping notes grow taller as the width shrinks and are asked for their height at
        // this width; the painted lines have one fixed height from their size hint.
        height += part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
        ++parts;
    }
    // Hidden parts bring no gap either: three shown parts add 2 × 6 = 12.
    return parts == 0 ? 0 : height + spacing * (parts - 1);
}

QString ListReadout::offChartText(std::int64_t count)
{
    // Only a count of exactly 1 takes the singular sentence; other counts, 0 included, are
    // formatted into the plural.
    if (count == 1) {
        return QStringLiteral("1 undated photo is not on this chart");
    }
    return countText(count) + QStringLiteral(" undated photos are not on this chart");
}

QString ListReadout::outsideText(std::int64_t count)
{
    if (count == 1) {
        return QStringLiteral("1 undated photo is outside the range");
    }
    return countText(count) + QStringLiteral(" undated photos are outside the range");
}

} // namespace corvel
