#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace corvel {

/// The typefaces Corvel carries with it: Anton and Playfair Display Italic for display texts, and
/// Inter, the interface font in place of the desktop's. All sizes are in pixels.
namespace Fonts {

inline constexpr const char* anton = "Anton";
inline constexpr const char* playfair = "Playfair Display";
inline constexpr const char* inter = "Inter";

/// Registers the bundled font files from `folder` (the application's resources by default) and,
/// when Inter is among them, makes it the application font. Call once, after the application object
/// exists. A file that cannot be registered is named in one line on standard error; text then falls
/// back to the default family. Gives the names of the files that could not be registered.
QStringList registerFonts(const QString& folder = QStringLiteral(":/fonts"));

/// The bundled file names, in registration order.
const QStringList& fileNames();

QFont antonFont(int pixelSize);
QFont playfairItalicFont(int pixelSize);
/// The interface font; `QFont::DemiBold` for the semibold texts.
QFont interfaceFont(int pixelSize, QFont::Weight weight = QFont::Normal);
/// `font` drawn in capitals, letters spaced by `tracking` pixels; the text itself keeps its case,
/// so what assistive technology reads is unchanged.
QFont capitals(QFont font, double tracking = 0);

} // namespace Fonts

} // namespace corvel
