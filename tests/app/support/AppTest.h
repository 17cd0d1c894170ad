#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QImage;
class QWidget;

namespace corvel::test {

/// The base of the interface tests. Before the first test it registers the bundled fonts and applies
/// the dark theme, so that every machine draws the screens alike; numbers follow the locale of the
/// environment, which the test runner sets. Qt Test runs this `initTestCase` when the test has none; a test with more
/// to set up defines its own and calls this one first.
class AppTest : public QObject {
    Q_OBJECT

protected slots:
    void initTestCase();
};

/// Gives `window` the size, shows it and waits until it is on screen; false when it never was.
[[nodiscard]] bool showWindow(QWidget& window, QSize size);

/// Waits until what moves in `widget` has come to rest: its charts moving to new counts and its
/// fades; false when they never did.
[[nodiscard]] bool atRest(const QWidget& widget);

/// Writes what `widget` draws to screens/<area>/<name>.png in the build folder, for review, once it
/// has come to rest; false when it never did or the file could not be written.
[[nodiscard]] bool saveScreen(QWidget& widget, const QString& area, const QString& name);
/// The same for a drawing made without a widget.
[[nodiscard]] bool saveScreen(const QImage& image, const QString& area, const QString& name);
/// Removes what earlier runs wrote under screens/<area>, for a test whose names change as it grows;
/// false when it could not.
[[nodiscard]] bool clearScreens(const QString& area);

} // namespace corvel::test
