// Paints Corvel's mark, in the default accent on a clear ground, into the PNG files of the desktop's
// icon theme: FOLDER/<size>x<size>/apps/corvel.png for each size given.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "appearance/AccentColors.h"
#include "appearance/CorvelMarkPainter.h"

namespace {

// Reports false when the folder can't be made or the PNG can't be saved. A folder that is already
// there counts as made, so the tool can run again over its own output.
bool writeIcon(const QString& folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the mark is painted over what is there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    corvel::CorvelMarkPainter::paint(painter, QRectF(0, 0, size, size), corvel::AccentColors{}.color());
    // Painting has to be finished before the image is read for saving.
    painter.end();
    const QString name = QString::number(size);
    const QString apps = folder + QStringLiteral("/") + name + QStringLiteral("x") + name + QStringLiteral("/apps");
    return QDir().mkpath(apps) && image.save(apps + QStringLiteral("/corvel.png"), "PNG");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: corvel_make_icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        int size = 0;
        const char* end = argv[i] + std::strlen(argv[i]);
        const auto [rest, error] = std::from_chars(argv[i], end, size);
        // The whole argument must be a number: "48px" stops at "p" and is refused, as are 0,
        // negatives and values too large for an int. Icons for sizes before the bad one are
        // already written.
        if (error != std::errc() || rest != end || size < 1) {
            std::fprintf(stderr, "corvel_make_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        if (!writeIcon(folder, size)) {
            std::fprintf(stderr, "corvel_make_icons: the %d px icon could not be written\n", size);
            return 1;
        }
    }
    return 0;
}
