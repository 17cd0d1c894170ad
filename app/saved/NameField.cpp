/*
 * A line edit that shortens what the user enters and draws its own outline. Each user edit runs
 * keepShort(), which replaces the text only when cut() removed something. The outline painting is
 * static, so other widgets can draw the same box.
 */
#include "saved/NameField.h"

#include <QPainter>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {

NameField::NameField(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setFrame(false);
    setFont(Fonts::interfaceFont(15));
    setFixedHeight(fieldHeight);
    setTextMargins(inset, 0, inset, 0);
    setPlaceholderText(QStringLiteral("Name"));
    setAccessibleName(QStringLiteral("Name"));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Palette::background);
    colours.setColor(QPalette::Text, Palette::text);
    colours.setColor(QPalette::PlaceholderText, Palette::secondaryText);
    setPalette(colours);
    // textEdited is not emitted for setText, so program-set names stay whole and the setText in
    // keepShort() does not call it again.
    connect(this, &QLineEdit::textEdited, this, &NameField::keepShort);
}

QString NameField::cut(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string kept = UnicodeText::leadingCharacters(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), characterLimit);
    return QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size()));
}

void NameField::keepShort()
{
    const QString shortened = cut(text());
    // The cut only drops characters from the end, so equal lengths mean nothing changed. Returning
    // here spares the cursor and the undo history, which setText would reset.
    if (shortened.size() == text().size()) {
        return;
    }
    // Read before setText, which moves the cursor to the end. Cutting 43 plain letters to 40 keeps
    // a cursor at 10 and moves one at 43 to 40.
    const int cursor = std::min(cursorPosition(), static_cast<int>(shortened.size()));
    setText(shortened);
    setCursorPosition(cursor);
}

void NameField::paintOutline(QPainter& painter, const QRect& bounds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::text, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the rectangle moves in by half its width, 0.75 px, to
    // keep the whole stroke inside the bounds.
    painter.drawRect(QRectF(bounds).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
    painter.restore();
}

void NameField::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the outline lies on top of its background.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    paintOutline(painter, rect());
}

} // namespace corvel
