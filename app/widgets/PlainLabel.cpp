/*
 * Builds labels whose text is never parsed as markup; the wrapping kind is the plain one, created
 * empty, with a name and word wrap added.
 */
#include "widgets/PlainLabel.h"

namespace corvel {

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Changing a copy of the label's own palette leaves its other colours alone.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* wrappingPlainLabel(const QString& identifier, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = plainLabel(QString(), font, color, parent);
    label->setObjectName(identifier);
    label->setWordWrap(true);
    return label;
}

} // namespace corvel
