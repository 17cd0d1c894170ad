/*
 * Lays out one list row as rectangles and fitted strings, then draws them or joins its texts for
 * speech. Widths are settled before heights: the count's width decides the room left for the name,
 * that room decides how many lines the name takes, and the lines help decide the height on whose
 * middle the parts are centred. Painting works the whole layout out again from the rectangle's
 * width. The height alone can also come from stored Measures, a shorter path that has to agree
 * with the full layout.
 */
#include "charts/ListRowPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <limits>

#include "appearance/DeviceIconPainter.h"
#include "appearance/Fonts.h"
#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "charts/StatisticsTexts.h"
#include "glyphs/Glyph.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr double glyphLineWidth = 1.4;
constexpr double otherGlyphLineWidth = 2;
// Shared by nameLines, which wraps, and nameLineCount, which only counts; a different limit in
// either would make measured heights disagree with drawn rows.
constexpr int nameLineLimit = 2;

// Takes the left edge but the vertical centre: with centreY 30 and height 28 the top is at 16.
QRectF centredAt(double left, double centreY, double width, double height)
{
    return QRectF(left, centreY - height / 2, width, height);
}

QFont tracked(QFont font, double tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace

// The heights are read once from the fonts just built, so a font changed here carries through to
// the layout, while one changed later would leave m_heights stale.
ListRowPainter::ListRowPainter()
    : m_name(Fonts::capitals(Fonts::antonFont(20)))
    , m_small(tracked(Fonts::interfaceFont(11), 0.88))
    , m_subtitle(Fonts::interfaceFont(12))
    , m_count(Fonts::antonFont(22))
    , m_share(Fonts::interfaceFont(12))
{
    const QFontMetricsF name(m_name);
    m_heights.name = name.height();
    m_heights.nameLineSpacing = name.lineSpacing();
    m_heights.count = QFontMetricsF(m_count.font()).height();
    m_heights.share = QFontMetricsF(m_share.font()).height();
    m_heights.small = QFontMetricsF(m_small).height();
    m_heights.subtitle = QFontMetricsF(m_subtitle).height();
}

// The order matters: split first, then over time, then subtitle. An over-time line without forms
// falls through to the subtitle.
ListRowPainter::SecondLine ListRowPainter::secondLine(const Statistic& statistic, const ListRow& row)
{
    // A split without words ends the search, so such a row shows no second line even if it has a
    // subtitle.
    if (row.split) {
        return row.split->text ? SecondLine::split : SecondLine::none;
    }
    if (row.overTime && !row.overTime->forms.empty()) {
        return SecondLine::span;
    }
    // Only presence is tested. A subtitle that is present but empty still counts and keeps its
    // line's height in the row.
    return rowSubtitle(statistic, row) ? SecondLine::subtitle : SecondLine::none;
}

// Works inwards from both edges and gives the name what remains. With width 300 and countWidth 40,
// the share starts at 242 and the count at 190, and the name must end by 158. Only the horizontal
// values count here; geometry sets the vertical places.
ListRowPainter::Horizontal ListRowPainter::horizontal(const Statistic& statistic, double countWidth, double width) const
{
    Horizontal h;
    double x = horizontalPadding;
    h.cell = QRectF(x, 0, ColorCells::frame, ColorCells::frame);
    x += ColorCells::frame + spacing;
    // Asks the statistic, not the row, so a row with nothing to draw still keeps the space and the
    // names of a list start at the same x.
    if (statistic.hasRowGlyph()) {
        h.glyph = QRectF(x, 0, glyphSize, glyphSize);
        x += glyphSize + spacing;
    }
    h.textLeft = x;
    const double right = width - horizontalPadding;
    h.share = QRectF(right - shareWidth, 0, shareWidth, 0);
    h.count = QRectF(h.share.left() - spacing - countWidth, 0, countWidth, 0);
    // In a very narrow list the fixed parts use up the width; the name then gets 0, not a negative
    // width.
    h.textWidth = std::max(0.0, h.count.left() - spacing - minimumGap - spacing - h.textLeft);
    return h;
}

// Returns at least one line, since vertical subtracts one from the number of lines. A label that
// fits skips the wrapping, unless it holds a line break of its own.
QStringList ListRowPainter::nameLines(const QString& label, double width) const
{
    if (QFontMetricsF(m_name).horizontalAdvance(label) <= width && !label.contains(u'\n')) {
        return {label};
    }
    QStringList lines = TextFit::wrap(label, m_name, width, nameLineLimit);
    if (lines.isEmpty()) {
        lines << QString();
    }
    return lines;
}

double ListRowPainter::lineHeight(SecondLine second) const
{
    switch (second) {
    case SecondLine::none:
        return 0;
    case SecondLine::subtitle:
        return m_heights.subtitle;
    case SecondLine::split:
    case SecondLine::span:
        return m_heights.small;
    }
    return 0;
}

ListRowPainter::Vertical ListRowPainter::vertical(const Horizontal& h, int lines, SecondLine second) const
{
    Vertical v;
    v.name = m_heights.name + m_heights.nameLineSpacing * static_cast<double>(lines - 1);
    v.stack = v.name + (second != SecondLine::none ? textSpacing + lineHeight(second) : 0);
    v.count = m_heights.count;
    v.share = m_heights.share;
    double content = std::max({ColorCells::frame, v.stack, v.count, v.share});
    if (h.glyph) {
        content = std::max(content, glyphSize);
    }
    // The padding is per side: a row with a second line gets 4 above and below, others 8.
    v.height = content + 2 * (second != SecondLine::none ? 4 : 8);
    return v;
}

// Each step feeds the next: count text, widths, name lines, second line, height, then the final
// rectangles. A change to how the height is found must also reach the path through Measures.
ListRowPainter::Geometry ListRowPainter::geometry(const Statistic& statistic, const ListRow& row, double width) const
{
    Geometry g;
    g.countText = countText(row.row.value);
    g.shareText = shareText(row.row.share);
    const Horizontal h = horizontal(statistic, m_count.width(g.countText), width);
    g.nameLines = nameLines(QString::fromStdString(row.row.label), h.textWidth);
    g.second = secondLine(statistic, row);
    const Vertical v = vertical(h, static_cast<int>(g.nameLines.size()), g.second);
    g.height = v.height;
    g.nameHeight = v.name;
    const double middle = g.height / 2;
    g.cell = centredAt(h.cell.left(), middle, ColorCells::frame, ColorCells::frame);
    if (h.glyph) {
        g.glyph = centredAt(h.glyph->left(), middle, glyphSize, glyphSize);
    }
    g.text = centredAt(h.textLeft, middle, h.textWidth, v.stack);
    g.count = centredAt(h.count.left(), middle, h.count.width(), v.count);
    g.share = centredAt(h.share.left(), middle, shareWidth, v.share);
    switch (g.second) {
    case SecondLine::split:
        // secondLine answers split only when the words are present, so the optional can be
        // dereferenced; the subtitle case below relies on the same rule.
        g.secondText = splitText(*row.split->text, h.textWidth);
        break;
    case SecondLine::span:
        g.secondText = spanText(row.overTime->forms, h.textWidth);
        break;
    case SecondLine::subtitle:
        g.secondText = QFontMetricsF(m_subtitle).elidedText(*rowSubtitle(statistic, row), Qt::ElideRight, h.textWidth);
        break;
    case SecondLine::none:
        break;
    }
    return g;
}

double ListRowPainter::height(const Statistic& statistic, const ListRow& row, double width) const
{
    return height(statistic, measures(statistic, row), width);
}

// Holds nothing that depends on the list's width, so it can be reused at other widths, but it must
// be taken again when the row's label, value or second line changes.
ListRowPainter::Measures ListRowPainter::measures(const Statistic& statistic, const ListRow& row) const
{
    Measures measures;
    measures.label = QString::fromStdString(row.row.label);
    measures.labelWidth = QFontMetricsF(m_name).horizontalAdvance(measures.label);
    measures.countWidth = m_count.width(countText(row.row.value));
    measures.second = secondLine(statistic, row);
    return measures;
}

double ListRowPainter::height(const Statistic& statistic, const Measures& measures, double width) const
{
    const Horizontal h = horizontal(statistic, measures.countWidth, width);
    return vertical(h, nameLineCount(measures, h.textWidth), measures.second).height;
}

// Has to give the size of the list nameLines would return, including the minimum of one line.
int ListRowPainter::nameLineCount(const Measures& measures, double width) const
{
    // The same test as nameLines, with the name's width already known.
    if (measures.labelWidth <= width && !measures.label.contains(u'\n')) {
        return 1;
    }
    return std::max(1, TextFit::lineCount(measures.label, m_name, width, nameLineLimit));
}

// Room for the number is set aside first. With width 120, a number of 30 and lead with name of 90,
// 90 + 34 is too wide, so the lead goes; a name of 50 then needs 84 and fits.
QString ListRowPainter::splitText(const ListRow::SplitText& text, double width) const
{
    const QFontMetricsF metrics(m_small);
    const QString gap(u' ');
    const double number = metrics.horizontalAdvance(text.number) + splitSpacing;
    if (text.lead) {
        const QString led = *text.lead + gap + text.name;
        if (metrics.horizontalAdvance(led) + number <= width) {
            return led + gap + text.number;
        }
    }
    if (metrics.horizontalAdvance(text.name) + number <= width) {
        return text.name + gap + text.number;
    }
    // When the number alone is wider than the room, the name is shortened to a width of 0 and the
    // number still stays whole.
    return metrics.elidedText(text.name, Qt::ElideMiddle, std::max(0.0, width - number)) + gap + text.number;
}

// Relies on the forms being ordered longest first. The last is returned even if it is too wide,
// and an empty list gives an empty string.
QString ListRowPainter::spanText(const std::vector<QString>& forms, double width) const
{
    const QFontMetricsF metrics(m_small);
    for (const QString& form : forms) {
        if (metrics.horizontalAdvance(form) <= width) {
            return form;
        }
    }
    return forms.empty() ? QString() : forms.back();
}

// Tests in the same order as secondLine, so the cell and the words describe the same thing.
void ListRowPainter::paintCell(QPainter& painter, const ListRow& row, const QRectF& cell) const
{
    if (row.split) {
        ColorCells::paintSplit(painter, cell, row.split->strip);
    } else if (row.overTime) {
        ColorCells::paintOverTime(painter, cell, row.overTime->cells);
    } else {
        ColorCells::paintSwatch(painter, cell, row.color);
    }
}

// The device class wins over the glyph; with neither, the reserved square stays blank.
void ListRowPainter::paintGlyph(QPainter& painter, const ListRow& row, const QRectF& square) const
{
    if (row.deviceClass) {
        DeviceIconPainter::paint(painter, *row.deviceClass,
            row.cameraBrand ? std::optional<std::string_view>(*row.cameraBrand) : std::nullopt, square, Palette::text);
        return;
    }
    if (row.glyph) {
        // The folded rest's mark is drawn heavier than the shapes of single keys.
        const double lineWidth = *row.glyph == Glyph::more ? otherGlyphLineWidth : glyphLineWidth;
        GlyphPainter::stroke(painter, *row.glyph, square, lineWidth, Palette::text);
    }
}

// The parts are placed by the computed height, but the hover fill and bottom rule follow rect, so
// rect should have the height measured for this row at this width.
void ListRowPainter::paint(QPainter& painter, const Statistic& statistic, const ListRow& row, const QRectF& rect,
    const QColor& foreground) const
{
    const Geometry g = geometry(statistic, row, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    const QRectF whole(0, 0, rect.width(), rect.height());
    if (row.hovered) {
        painter.fillRect(whole, Palette::rule);
    }
    paintCell(painter, row, g.cell);
    if (g.glyph) {
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, row, *g.glyph);
    }
    const QFontMetricsF name(m_name);
    painter.setFont(m_name);
    painter.setPen(foreground);
    // drawText with a point takes the baseline, not the top, hence the added ascent.
    double baseline = g.text.top() + name.ascent();
    for (const QString& line : g.nameLines) {
        painter.drawText(QPointF(g.text.left(), baseline), line);
        baseline += name.lineSpacing();
    }
    if (g.second != SecondLine::none) {
        const QFont& font = g.second == SecondLine::subtitle ? m_subtitle : m_small;
        // Starts from the same name height and spacing that vertical put into the stack, so the
        // line ends where the measured stack ends.
        const double top = g.text.top() + g.nameHeight + textSpacing;
        painter.setFont(font);
        painter.setPen(Palette::secondaryText);
        painter.drawText(QPointF(g.text.left(), top + QFontMetricsF(font).ascent()), g.secondText);
    }
    painter.setPen(foreground);
    m_count.draw(painter, g.count, Qt::AlignRight, g.countText);
    painter.setPen(Palette::secondaryText);
    m_share.draw(painter, g.share, Qt::AlignRight, g.shareText);
    painter.fillRect(QRectF(0, whole.height() - 1, whole.width(), 1), Palette::rule);
    painter.restore();
}

// Nothing is shortened for speech: an infinite width makes splitText keep the lead whenever there
// is one, and the front form is the longest.
QString ListRowPainter::spokenText(const Statistic& statistic, const ListRow& row) const
{
    QStringList parts{QString::fromStdString(row.row.label)};
    switch (secondLine(statistic, row)) {
    case SecondLine::split:
        parts << splitText(*row.split->text, std::numeric_limits<double>::infinity());
        break;
    case SecondLine::span:
        parts << row.overTime->forms.front();
        break;
    case SecondLine::subtitle:
        // An empty subtitle takes up height on screen but is left out here, where it would leave
        // two commas in a row.
        if (const QString subtitle = *rowSubtitle(statistic, row); !subtitle.isEmpty()) {
            parts << subtitle;
        }
        break;
    case SecondLine::none:
        break;
    }
    parts << countText(row.row.value) << shareText(row.row.share);
    return parts.join(QStringLiteral(", "));
}

} // namespace corvel
