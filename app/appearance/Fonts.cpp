/*
 * Registers the bundled typefaces with the application and builds fonts from them by family name.
 * Registration has to come first, since a font asked for by a family that is not registered
 * resolves to a substitute.
 */
#include "appearance/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

#include "platform/SystemLog.h"

// Resources compiled into a static library are linked only when something names them.
static void initFontResources()
{
    // The macro declares a function in the scope where it stands, so it must be expanded outside
    // any namespace.
    Q_INIT_RESOURCE(fonts);
}

namespace corvel::Fonts {

namespace {

QFont family(const char* name, int pixelSize)
{
    QFont font(QString::fromLatin1(name));
    // A pixel size does not vary with the screen's resolution setting, as a point size would.
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

const QStringList& fileNames()
{
    static const QStringList names{QStringLiteral("Anton-Regular.ttf"), QStringLiteral("PlayfairDisplay-Italic.ttf"),
        QStringLiteral("Inter-Regular.ttf"), QStringLiteral("Inter-SemiBold.ttf")};
    return names;
}

QStringList registerFonts(const QString& folder)
{
    initFontResources();
    QStringList failed;
    bool interRegistered = false;
    for (const QString& name : fileNames()) {
        const int id = QFontDatabase::addApplicationFont(folder + QLatin1Char('/') + name);
        // A negative id means failure; the loop goes on, so one bad file does not hold back the
        // rest.
        if (id < 0) {
            SystemLog::errorLine("appearance", "font not registered: " + name.toStdString());
            failed.append(name);
            continue;
        }
        // Matched by the start of the file name, so either of the two Inter files is enough.
        interRegistered = interRegistered || name.startsWith(QLatin1String(inter));
    }
    if (interRegistered) {
        QApplication::setFont(interfaceFont(13));
    }
    return failed;
}

QFont antonFont(int pixelSize)
{
    return family(anton, pixelSize);
}

QFont playfairItalicFont(int pixelSize)
{
    QFont font = family(playfair, pixelSize);
    font.setItalic(true);
    return font;
}

QFont interfaceFont(int pixelSize, QFont::Weight weight)
{
    QFont font = family(inter, pixelSize);
    font.setWeight(weight);
    return font;
}

QFont capitals(QFont font, double tracking)
{
    font.setCapitalization(QFont::AllUppercase);
    // Zero leaves the font's own spacing setting untouched.
    if (tracking != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    }
    return font;
}

} // namespace corvel::Fonts
