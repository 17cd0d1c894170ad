#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace corvel {

/// Fitting texts from users' files and from the program into the room painted for them. Every
/// result is plain text, to be drawn with `QPainter::drawText`, never interpreted as markup.
namespace TextFit {

/// A one-line text as it fits: the font at the pixel size chosen and the text, elided when even the
/// smallest size was too wide.
struct Line {
    QFont font;
    QString text;
};

/// The largest pixel size from the font's own down to `minimumScale` of it at which `text` fits
/// into `width` on one line; at the smallest size the text is elided with `mode`. Line breaks in
/// the text are drawn as spaces.
Line shrinkToFit(const QString& text, const QFont& font, double width, double minimumScale, Qt::TextElideMode mode);

/// The text broken into lines at word boundaries (a word wider than `width` is broken inside); with
/// `maximumLines` above 0 the last line allowed ends in an ellipsis when text is left over.
QStringList wrap(const QString& text, const QFont& font, double width, int maximumLines = 0);
/// How many lines `wrap` gives, without making them.
int lineCount(const QString& text, const QFont& font, double width, int maximumLines = 0);

/// `text` with every line break made a space: names from users' files may hold line breaks, and a
/// label is always one line.
QString oneLine(QString text);

/// A tooltip that shows `text` exactly as written: Qt would otherwise take markup in it as rich text.
QString plainToolTip(const QString& text);

} // namespace TextFit

} // namespace corvel
