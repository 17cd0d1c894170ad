/*
 * Checks that disabled text in a menu and in a label is drawn without a bright shadow. Each row
 * builds one widget, grabs it as an image and compares its brightest pixel with the grey of the
 * disabled text colour. This works only while the background is darker than that text, as in a
 * dark theme.
 */
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <memory>

#include "support/AppTest.h"

namespace corvel {

class DarkThemeTest : public test::AppTest {
    Q_OBJECT

private slots:
    void disabledTextsAreDrawnFlat_data()
    {
        QTest::addColumn<bool>("inMenu");
        QTest::newRow("menu item") << true;
        QTest::newRow("label") << false;
    }

    // An etched shadow is drawn in the palette's light colour, far brighter than a disabled text.
    void disabledTextsAreDrawnFlat()
    {
        QFETCH(bool, inMenu);
        std::unique_ptr<QWidget> widget;
        if (inMenu) {
            auto* menu = new QMenu;
            menu->addAction(QStringLiteral("Quit"))->setEnabled(false);
            // A menu without a parent has no other owner, so the smart pointer deletes it.
            widget.reset(menu);
        } else {
            widget = std::make_unique<QLabel>(QStringLiteral("Quit"));
            widget->setEnabled(false);
        }
        QFont font = widget->font();
        // Set before adjustSize, so that the widget grows to fit the larger letters.
        font.setPixelSize(24);
        widget->setFont(font);
        widget->adjustSize();
        const QImage image = widget->grab().toImage();
        // The limit for the whole picture: antialiased edges lie between background and text and
        // stay below it, while a lighter shadow would exceed it.
        const int dimmest = qGray(widget->palette().color(QPalette::Disabled, QPalette::WindowText).rgb());
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
            }
        }
        QVERIFY2(brightest <= dimmest, qPrintable(QStringLiteral("a pixel of grey %1").arg(brightest)));
        // The row's tag names the picture: "menu item" gives "disabled-menu-item".
        QVERIFY(test::saveScreen(image, QStringLiteral("appearance"),
            QStringLiteral("disabled-")
                + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::DarkThemeTest)
#include "DarkThemeTest.moc"
