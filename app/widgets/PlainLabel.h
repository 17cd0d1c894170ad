#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace corvel {

/// A label that shows its text exactly as written (never as markup), on one line, in a fixed font
/// and colour.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

/// A label that shows its text exactly as written (never as markup), wrapped at word boundaries to
/// its width, in a fixed font and colour.
QLabel* wrappingPlainLabel(
    const QString& identifier, const QFont& font, const QColor& color, QWidget* parent = nullptr);

} // namespace corvel
