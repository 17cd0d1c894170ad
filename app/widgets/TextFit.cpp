/*
 * Fits plain text into a given width. For a single line, shrinkToFit tries smaller fonts and
 * elides as a last resort. For several lines, wrap and lineCount both run eachLine, which drives a
 * QTextLayout and hands over one line at a time until the callback returns false; wrap collects
 * the strings, lineCount only counts.
 */
#include "widgets/TextFit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace corvel::TextFit {

namespace {

QFont sized(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

// QTextLayout starts a new line at LineSeparator but not at a newline character. One character
// replaces one, so positions stay the same.
QString withLineSeparators(QString text)
{
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

/// Lays `text` out in lines `width` wide, handing each to `line` until it returns false.
template <typename Line> void eachLine(const QString& text, const QFont& font, double width, Line line)
{
    // A layout gives one empty line even for empty text; returning here makes wrap give an empty
    // list and lineCount 0.
    if (text.isEmpty()) {
        return;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine next = layout.createLine(); next.isValid(); next = layout.createLine()) {
        next.setLineWidth(std::max(0.0, width));
        if (!line(next)) {
            break;
        }
    }
    layout.endLayout();
}

} // namespace

Line shrinkToFit(const QString& text, const QFont& font, double width, double minimumScale, Qt::TextElideMode mode)
{
    const QString line = oneLine(text);
    const int largest = font.pixelSize();
    // With 13 pixels and a scale of 0.8 the limit is 10.4, rounded up to 11, so 13, 12 and 11 are
    // tried. The small subtraction keeps a product a hair above a whole number from being rounded
    // up a size. The font must be sized in pixels, since pixelSize() is -1 for one set in points.
    const int smallest = std::max(1, static_cast<int>(std::ceil(largest * minimumScale - 1e-9)));
    for (int size = largest; size >= smallest; --size) {
        const QFont candidate = sized(font, size);
        if (QFontMetricsF(candidate).horizontalAdvance(line) <= width) {
            return {candidate, line};
        }
    }
    const QFont smallestFont = sized(font, smallest);
    return {smallestFont, QFontMetricsF(smallestFont).elidedText(line, mode, std::max(0.0, width))};
}

QStringList wrap(const QString& text, const QFont& font, double width, int maximumLines)
{
    QStringList lines;
    const QString broken = withLineSeparators(text);
    eachLine(broken, font, width, [&](const QTextLine& line) {
        const int end = line.textStart() + line.textLength();
        // On the last line allowed, with text left over, everything from this line's start is
        // joined into one line and elided, so the cut falls at the width and not at the word
        // break.
        if (maximumLines > 0 && lines.size() == maximumLines - 1 && end < broken.size()) {
            const QString rest = oneLine(broken.mid(line.textStart())).trimmed();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, std::max(0.0, width)));
            return false;
        }
        QString part = broken.mid(line.textStart(), line.textLength());
        // The separator that ended the line is part of its length and would otherwise stay in the
        // string.
        part.remove(QChar::LineSeparator);
        while (part.endsWith(u' ')) {
            part.chop(1);
        }
        lines.append(part);
        return true;
    });
    return lines;
}

int lineCount(const QString& text, const QFont& font, double width, int maximumLines)
{
    int count = 0;
    eachLine(withLineSeparators(text), font, width, [&](const QTextLine&) {
        ++count;
        return maximumLines <= 0 || count < maximumLines;
    });
    return count;
}

QString oneLine(QString text)
{
    // Characters are replaced one for one, so the length is kept and a CR LF pair becomes two
    // spaces.
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    return text;
}

QString plainToolTip(const QString& text)
{
    // The paragraph tag makes Qt take the tooltip as rich text, where the escaped characters show
    // as themselves; pre-wrap keeps spaces and line breaks.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace corvel::TextFit
