#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace corvel::test {

/// Writes what `widget` draws to screens/<area>/<name>.png in the build folder, for review; false
/// when the file could not be written.
inline bool saveScreen(QWidget& widget, const QString& area, const QString& name)
{
    const QString folder = QStringLiteral(CORVEL_SCREENS_DIR "/") + area;
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

/// Writes a picture drawn off screen (a share card) the same way.
inline bool saveScreen(const QImage& image, const QString& area, const QString& name)
{
    const QString folder = QStringLiteral(CORVEL_SCREENS_DIR "/") + area;
    QDir().mkpath(folder);
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace corvel::test
