/*
 * Checks how a PhotoStack lays out its prints and how it paints them with their badge. The layout
 * tests hand plain sizes to the static prints() and compare numbers, while the painting tests grab
 * widgets as images and compare whole pictures or single pixels. stackOf() supplies flat-coloured
 * pictures, so a print can be found on screen by its colour. Tests of a change grab the picture
 * before it, trigger it, and wait until the widget looks like a second one built in the final
 * state.
 */
#include "sources/PhotoStack.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QTest>

#include <functional>
#include <map>
#include <numeric>

#include "appearance/Palette.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"

// The data tables carry whole vectors of prints in a column, and QTest stores column values by
// metatype. The macro has to stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(std::vector<corvel::PhotoStack::Print>)

namespace corvel {

namespace {

QImage picture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Picture i is landscape for even i and portrait for odd i, and darkened by a factor of 100 + 30 *
// i, so three pictures have the factors 100, 130 and 160. Two calls with the same arguments give
// equal pictures but different ids, and a shorter stack holds the first pictures of a longer one.
TilePhotos::Stack stackOf(int count, QColor color = QColor(0x3D, 0x6B, 0xE6))
{
    TilePhotos::Stack stack{QUuid::createUuid(), {}};
    for (int i = 0; i < count; ++i) {
        stack.images.append(picture(i % 2 == 0 ? QSize(480, 360) : QSize(360, 480), color.darker(100 + 30 * i)));
    }
    return stack;
}

// Square pictures give prints of 70 by 70, so the rows that use them differ in number, turn and
// place but not in size.
QList<QSize> squares(int count)
{
    return QList<QSize>(count, QSize(100, 100));
}

QImage drawn(QWidget& widget)
{
    return widget.grab().toImage();
}

} // namespace

class PhotoStackTest : public test::AppTest {
    Q_OBJECT

private slots:
    void printsFanOutByTheirNumber_data()
    {
        QTest::addColumn<int>("images");
        QTest::addColumn<double>("spread");
        QTest::addColumn<std::vector<PhotoStack::Print>>("prints");
        const QSizeF side(70, 70);
        using Print = PhotoStack::Print;
        QTest::newRow("none") << 0 << 0.0 << std::vector<Print>{};
        QTest::newRow("one") << 1 << 0.0 << std::vector<Print>{{side, -3, {4, 2}}};
        QTest::newRow("one, spread") << 1 << 1.0 << std::vector<Print>{{side, -4.5, {9, 0}}};
        QTest::newRow("two") << 2 << 0.0 << std::vector<Print>{{side, -6, {-14, 0}}, {side, 5, {14, 2}}};
        QTest::newRow("two, spread") << 2 << 1.0 << std::vector<Print>{{side, -9, {-13.5, -2}}, {side, 7.5, {21.5, 0}}};
        QTest::newRow("three") << 3 << 0.0
                               << std::vector<Print>{{side, -9, {-22, 2}}, {side, 7, {20, -2}}, {side, -2, {0, 4}}};
        // Five pictures give no more than three prints.
        QTest::newRow("five, spread") << 5 << 1.0
                                      << std::vector<Print>{
                                             {side, -13.5, {-23.5, 0}}, {side, 10.5, {29, -4}}, {side, -3, {4, 2}}};
        // Spread runs evenly between the two rows for one print: half way from -3 to -4.5 is
        // -3.75, and half way from (4, 2) to (9, 0) is (6.5, 1).
        QTest::newRow("one, half way") << 1 << 0.5 << std::vector<Print>{{side, -3.75, {6.5, 1}}};
    }

    void printsFanOutByTheirNumber()
    {
        QFETCH(int, images);
        QFETCH(double, spread);
        QFETCH(std::vector<PhotoStack::Print>, prints);
        QCOMPARE(PhotoStack::prints(squares(images), spread), prints);
    }

    // The longer side becomes 70 and the other follows in proportion: 1600 by 1200 gives 70 by 70
    // * 1200 / 1600 = 52.5. A picture without height has no usable shape and gets the square.
    void printsKeepTheirPicturesShape_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("print");
        QTest::newRow("landscape") << QSize(1600, 1200) << QSizeF(70, 52.5);
        QTest::newRow("portrait") << QSize(1200, 1600) << QSizeF(52.5, 70);
        QTest::newRow("square") << QSize(480, 480) << QSizeF(70, 70);
        QTest::newRow("no height") << QSize(480, 0) << QSizeF(70, 70);
    }

    void printsKeepTheirPicturesShape()
    {
        QFETCH(QSize, image);
        QFETCH(QSizeF, print);
        QCOMPARE(PhotoStack::prints({image}, 0).front().size, print);
    }

    void anEmptyStackShowsOnlyTheBadge()
    {
        PhotoStack stack(stackOf(0), Glyph::folder);
        const QImage image = drawn(stack);
        const QRect frame = stack.frameRect();
        QCOMPARE(frame.size(), QSize(120, 92));
        // The 28 px badge sticks out 2 px to the left and below the frame.
        QCOMPARE(image.pixelColor(frame.left() - 2, frame.bottom() - 10), Palette::darkText);
        QCOMPARE(image.pixelColor(frame.left() + 10, frame.bottom() + 2), Palette::darkText);
        // QRect::bottom() is the last row inside the frame, so the badge covers the rows from
        // bottom - 25 to bottom + 2, which makes 28. One row further down the background shows
        // again, taken here from the corner pixel.
        QCOMPARE(image.pixelColor(frame.left() + 10, frame.bottom() + 3), image.pixelColor(0, 0));
        QCOMPARE(image.pixelColor(frame.left() + 1, frame.bottom() - 1), Palette::lightFill);
        QCOMPARE(image.pixelColor(frame.left() + 10, frame.bottom() - 25), Palette::darkText);
        // The frame is 120 px wide, so its centre lies well to the right of the badge and shows
        // the empty frame itself.
        QVERIFY(image.pixelColor(frame.center()) != Palette::lightFill);
    }

    void takesNoInputAndIsHiddenFromAssistiveTechnology()
    {
        PhotoStack stack(stackOf(3), Glyph::folder);
        QVERIFY(stack.testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(QAccessible::queryAccessibleInterface(&stack)->state().invisible);
    }

    void spreadingMovesThePrintsOverAMoment()
    {
        const TilePhotos::Stack photos = stackOf(3);
        PhotoStack stack(photos, Glyph::folder);
        PhotoStack spreadOut(photos, Glyph::folder, true);
        const QImage atRest = drawn(stack);
        const QImage target = drawn(spreadOut);
        // Without a visible difference between the two states the waits below would pass at once
        // and prove nothing.
        QVERIFY(atRest != target);
        stack.setSpread(true);
        QVERIFY(stack.isSpread());
        // The state switches immediately, but the picture has yet to move: the first grab after
        // the call still equals the one at rest.
        QCOMPARE(drawn(stack), atRest);
        CORVEL_TRY_COMPARE(drawn(stack), target);
        stack.setSpread(false);
        CORVEL_TRY_COMPARE(drawn(stack), atRest);
    }

    void aNewStackCrossFadesIn()
    {
        PhotoStack stack(stackOf(2), Glyph::applePhotos);
        const TilePhotos::Stack next = stackOf(3, QColor(0xC0, 0x60, 0x30));
        PhotoStack fresh(next, Glyph::applePhotos);
        const QImage before = drawn(stack);
        stack.setStack(next);
        QCOMPARE(stack.stack().id, next.id);
        // The new id is in place while the old picture is still fully shown, so the fade starts
        // from what was there.
        QCOMPARE(drawn(stack), before);
        CORVEL_TRY_COMPARE(drawn(stack), drawn(fresh));
        // The same stack again changes nothing.
        stack.setStack(next);
        QCOMPARE(drawn(stack), drawn(fresh));
    }

    void drawsEveryFan()
    {
        QWidget screen;
        screen.setAutoFillBackground(true);
        QPalette ground = screen.palette();
        ground.setColor(QPalette::Window, Palette::lightFill.darker(115));
        screen.setPalette(ground);
        auto* row = new QHBoxLayout(&screen);
        // Keyed by spread and number of pictures, to find each stack's area in the grabbed image
        // later. The pointers don't own: adding a stack to the row makes it a child of the screen.
        std::map<std::pair<bool, int>, PhotoStack*> stacks;
        for (const bool spread : {false, true}) {
            for (int count = 0; count <= 3; ++count) {
                stacks[{spread, count}] = new PhotoStack(stackOf(count), Glyph::folder, spread);
                row->addWidget(stacks[{spread, count}]);
            }
        }
        screen.adjustSize();
        QVERIFY(test::saveScreen(screen, QStringLiteral("sources"), QStringLiteral("photo-stacks")));

        // Measured on screen: each stack shows a part of every one of its pictures and no other, and
        // spread out, its pictures reach wider.
        const QImage image = drawn(screen);
        // A fresh stack serves as the list of colours to look for, since stackOf() gives the same
        // colours in each call.
        const QList<QImage> pictures = stackOf(3).images;
        const auto shownBy = [&](bool spread, int count) {
            std::vector<QRect> shown;
            for (const QImage& picture : pictures) {
                const QRect seen
                    = test::colorBounds(image, stacks[{spread, count}]->geometry(), picture.pixelColor(0, 0));
                if (!seen.isEmpty()) {
                    shown.push_back(seen);
                }
            }
            return shown;
        };
        const auto reach = [&](bool spread, int count) {
            const std::vector<QRect> shown = shownBy(spread, count);
            // Uniting with a null QRect leaves the other rectangle as it is, so the empty start
            // value doesn't pull the bounds towards the origin.
            return std::accumulate(shown.begin(), shown.end(), QRect(), std::bit_or<>()).width();
        };
        for (const bool spread : {false, true}) {
            for (int count = 0; count <= 3; ++count) {
                QCOMPARE(shownBy(spread, count).size(), static_cast<std::size_t>(count));
            }
        }
        // Starts at two, because a single print has no neighbour to move apart from.
        for (int count = 2; count <= 3; ++count) {
            QVERIFY2(reach(true, count) > reach(false, count), qPrintable(QString::number(count)));
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::PhotoStackTest)
#include "PhotoStackTest.moc"
