#include "shell/MainWindow.h"
#include "appearance/DarkTheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QTest>

namespace corvel {

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { DarkTheme::apply(*qApp); }

    void opensWithTitleAndSizes()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvel"));
        QCOMPARE(window.size(), QSize(1280, 820));
        QCOMPARE(window.minimumSize(), QSize(1240, 720));
        window.resize(800, 600);
        QCOMPARE(window.size(), QSize(1240, 720));
    }

    void isAlwaysDark()
    {
        QCOMPARE(qApp->style()->name().toLower(), QStringLiteral("fusion"));
        MainWindow window;
        QCOMPARE(window.palette().color(QPalette::Window), QColor(0x11, 0x11, 0x11));
        QCOMPARE(window.palette().color(QPalette::WindowText), QColor(0xF3, 0xF1, 0xEC));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::MainWindowTest)
#include "MainWindowTest.moc"
