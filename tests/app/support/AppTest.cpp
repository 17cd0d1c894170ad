#include "support/AppTest.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

#include "appearance/DarkTheme.h"
#include "appearance/Fonts.h"
#include "charts/ChartView.h"
#include "support/Patience.h"
#include "widgets/CrossFade.h"

namespace corvel::test {

void AppTest::initTestCase()
{
    QVERIFY(Fonts::registerFonts().isEmpty());
    DarkTheme::apply(*qApp);
}

bool showWindow(QWidget& window, QSize size)
{
    window.resize(size);
    window.show();
    return waitForExposed(&window);
}

bool atRest(const QWidget& widget)
{
    // What a test holds still on its way stays where it is held.
    const auto running
        = [](const QAbstractAnimation& animation) { return animation.state() == QAbstractAnimation::Running; };
    return waitFor([&] {
        const QList<ChartView*> charts = widget.findChildren<ChartView*>();
        const QList<CrossFade*> fades = widget.findChildren<CrossFade*>();
        return std::none_of(charts.begin(), charts.end(),
                   [&](const ChartView* chart) { return running(chart->motion().animation()); })
               && std::none_of(
                   fades.begin(), fades.end(), [&](const CrossFade* fade) { return running(*fade->animation()); });
    });
}

bool saveScreen(QWidget& widget, const QString& area, const QString& name)
{
    const bool settled = atRest(widget);
    // Lay out what changed since the last turn of the event loop, as the window does before it
    // paints, so that the picture shows every widget at its new size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return settled && saveScreen(widget.grab().toImage(), area, name);
}

namespace {

QString screensFolder(const QString& area)
{
    return QStringLiteral(CORVEL_SCREENS_DIR "/") + area;
}

} // namespace

bool saveScreen(const QImage& image, const QString& area, const QString& name)
{
    const QString folder = screensFolder(area);
    return QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool clearScreens(const QString& area)
{
    return QDir(screensFolder(area)).removeRecursively();
}

} // namespace corvel::test
