#include "widgets/TextFit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace corvel::TextFit {

namespace {

QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    return text;
}

QFont sized(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

Line shrinkToFit(const QString& text, const QFont& font, double width, double minimumScale, Qt::TextElideMode mode)
{
    const QString line = oneLine(text);
    const int largest = font.pixelSize();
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
    if (text.isEmpty()) {
        return {};
    }
    QString broken = text;
    broken.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(broken, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, width));
        const int end = line.textStart() + line.textLength();
        if (maximumLines > 0 && lines.size() == maximumLines - 1 && end < broken.size()) {
            const QString rest = oneLine(broken.mid(line.textStart())).trimmed();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, std::max(0.0, width)));
            break;
        }
        QString part = broken.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        while (part.endsWith(u' ')) {
            part.chop(1);
        }
        lines.append(part);
    }
    layout.endLayout();
    return lines;
}

QString plainToolTip(const QString& text)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace corvel::TextFit
