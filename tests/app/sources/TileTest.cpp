/*
 * Checks Tile and TileLayout: first the pure geometry from given measures, then real tiles for
 * colours, clicks, text fitting, progress, photos and accents. Most tests fill a Tile::Content,
 * build a ShownTile from it, then change the content or the environment and read the result back
 * through the tile's accessors. setContent() replaces the content of a living tile, so several
 * tests reuse one tile to show that parts come and go. The last test lays out six different tiles
 * in a grid and saves a picture of them.
 */
#include "sources/Tile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "sources/PhotoStack.h"
#include "sources/ProgressBar.h"
#include "sources/TileEnvironment.h"
#include "sources/TileInteraction.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

// Channels are fractions from 0 to 1, hence the division by 255. The accent test needs a colour
// that differs from the environment's initial one, or it would prove nothing.
const AccentColors garnet{RGB(142 / 255.0, 27 / 255.0, 46 / 255.0)};

QImage picture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Each call makes a new id, so two stacks with identical pictures can still be told apart. The
// pictures mix landscape and portrait shapes.
TilePhotos::Stack threePhotos()
{
    return {QUuid::createUuid(),
        {picture({480, 360}, QColor(0x3D, 0x6B, 0xE6)), picture({360, 480}, QColor(0xC0, 0x60, 0x30)),
            picture({480, 320}, QColor(0x40, 0x90, 0x60))}};
}

// The row comes back without a parent and every caller hands it to a Tile. Adding the buttons to
// the layout makes them children of the row, and the equal stretch of 1 gives them equal widths.
QWidget* buttonRow(std::initializer_list<TileButton*> buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (TileButton* button : buttons) {
        layout->addWidget(button, 1);
    }
    return row;
}

// The plainest content: no photos, progress, remove action or primary action is set. Tests add
// just the part they are about.
Tile::Content folder(QString name)
{
    Tile::Content content;
    content.number = QStringLiteral("03");
    content.glyph = Glyph::folder;
    content.name = std::move(name);
    content.status = QStringLiteral("Folder · not scanned yet");
    return content;
}

// A tile in a window of its own, shown, at the width of a grid column and its own height.
struct ShownTile {
    explicit ShownTile(Tile::Content content, QWidget* actions = nullptr)
        : tile(environment, std::move(content), actions)
    {
        // The height is computed once, for the first content. A test that later changes what the
        // tile contains must resize it itself if it depends on the new height.
        tile.resize(236, tile.heightForWidth(236));
        tile.show();
    }

    // The click goes through the window, so Qt decides whether a child button or the tile gets it.
    // Callers first wait until the tile is exposed.
    void click(QPoint position) const { QTest::mouseClick(tile.windowHandle(), Qt::LeftButton, {}, position); }

    // Declared before the tile, which is constructed with a reference to it; members are destroyed
    // in reverse order, so the tile goes first.
    TileEnvironment environment;
    Tile tile;
};

// Height of two lines of status text: one line spacing down to the second line, plus the height of
// that line.
double statusHeight()
{
    const QFontMetricsF metrics(Fonts::interfaceFont(13));
    return metrics.height() + metrics.lineSpacing();
}

} // namespace

class TileTest : public test::AppTest {
    Q_OBJECT

private slots:
    void layoutPutsTheNameBlockAtTheFoot_data()
    {
        QTest::addColumn<bool>("stack");
        QTest::addColumn<bool>("reserves");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<double>("figureHeight");
        QTest::addColumn<double>("idealHeight");
        // Number 33 high, name 50, status 32, buttons 44: 40 + top row + 8 + 50 + 8 + 32 + 10 + 44.
        QTest::newRow("glyph") << false << false << false << 68.0 << 260.0;
        QTest::newRow("glyph, room kept for photos") << false << true << false << 92.0 << 284.0;
        QTest::newRow("photos") << true << false << false << 92.0 << 284.0;
        QTest::newRow("glyph and progress") << false << false << true << 68.0 << 274.0;
    }

    void layoutPutsTheNameBlockAtTheFoot()
    {
        QFETCH(bool, stack);
        QFETCH(bool, reserves);
        QFETCH(bool, progress);
        QFETCH(double, figureHeight);
        QFETCH(double, idealHeight);
        TileLayout::Measures measures;
        measures.number = QSizeF(30, 33);
        measures.figure = stack ? QSizeF(120, 92) : QSizeF(68, 68);
        // Only the height is reserved: the glyph keeps its width of 68 while its box grows from 68
        // to 92, so tiles with and without photos share one top row height.
        measures.reservesFigureHeight = reserves;
        measures.nameHeight = 50;
        measures.progress = progress;
        measures.statusHeight = 32;
        measures.actionsHeight = 44;
        QCOMPARE(TileLayout::idealHeight(measures), idealHeight);

        // 320 is more than any of the ideal heights. The spare room must open between the top row
        // and the name, because everything from the name down is measured from the foot.
        const QSizeF size(236, 320);
        const TileLayout::Geometry parts = TileLayout::layout(measures, size);
        QCOMPARE(parts.number.topLeft(), QPointF(20, 20));
        // The figure is aligned to the right margin: a glyph 68 wide starts at x 148, a stack 120
        // wide at x 96.
        QCOMPARE(parts.figure, QRectF(236 - 20 - measures.figure.width(), 20, measures.figure.width(), figureHeight));
        QCOMPARE(parts.actions, std::optional(QRectF(20, 320 - 20 - 44, 196, 44)));
        QCOMPARE(parts.status.bottom() + 10, parts.actions->top());
        // Must come before the next lines, which dereference parts.progress whenever progress is
        // set; a failed check returns from the test here.
        QCOMPARE(parts.progress.has_value(), progress);
        // The name rests on whichever part comes next below it. With buttons from 256 and a status
        // from 214 to 246, the name ends at 206, or at 192 when a bar takes 200 to 206.
        const double belowName = progress ? parts.progress->top() : parts.status.top();
        QCOMPARE(parts.name.bottom() + 8, belowName);
        if (progress) {
            QCOMPARE(parts.progress->height(), 6.0);
            QCOMPARE(parts.progress->bottom() + 8, parts.status.top());
        }
    }

    void layoutPutsRemoveUnderTheNumber()
    {
        TileLayout::Measures measures;
        measures.number = QSizeF(30, 33);
        measures.remove = QSizeF(52, 28);
        measures.figure = QSizeF(68, 68);
        // The number spans y 20 to 53; after a gap of 4 the remove button starts at 57.
        QCOMPARE(TileLayout::layout(measures, QSizeF(236, 300)).remove, std::optional(QRectF(20, 57, 52, 28)));
        // The number column is 65 high, lower than the glyph: the glyph decides the top row.
        measures.figure = QSizeF(68, 60);
        // The number column is 33 + 4 + 28 = 65, which exceeds a figure of 60 and so sets the top
        // row. Name and status are empty but keep the gap of 8 between them, and without buttons
        // the gap of 10 above them is dropped: 121 in all.
        QCOMPARE(TileLayout::idealHeight(measures), 40 + 65 + 8 + 8.0);
    }

    void filledAndClearVariants_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QColor>("edge");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("clear") << false << Palette::text << Palette::background;
        QTest::newRow("filled") << true << Palette::lightFill << Palette::lightFill;
    }

    void filledAndClearVariants()
    {
        QFETCH(bool, filled);
        QFETCH(QColor, edge);
        QFETCH(QColor, ground);
        Tile::Content content = folder(QStringLiteral("Holidays"));
        content.filled = filled;
        ShownTile shown(content);
        const QImage image = shown.tile.grab().toImage();
        QCOMPARE(image.pixelColor(0, 150), edge);
        // The edge is 1.5 px wide, so the second pixel is half edge and half ground. On a filled
        // tile both colours are the same and the edge disappears into the fill.
        QCOMPARE(image.pixelColor(1, 150).red(), (edge.red() + ground.red()) / 2);
        QCOMPARE(image.pixelColor(3, 150), ground);
        // The number is drawn in the ink of the variant.
        const QColor ink = filled ? Palette::darkText : Palette::text;
        // One pixel of the exact ink is enough. Smoothed glyph borders blend with the ground, so
        // most pixels near a stroke match neither colour.
        bool inked = false;
        for (int x = 20; x < 50 && !inked; ++x) {
            for (int y = 20; y < 50 && !inked; ++y) {
                inked = image.pixelColor(x, y) == ink;
            }
        }
        QVERIFY(inked);
    }

    void removeRunsItsOwnActionAndExplainsItself()
    {
        int removed = 0;
        int opened = 0;
        Tile::Content content = folder(QStringLiteral("Holidays"));
        content.remove = [&removed] { ++removed; };
        content.primary = [&opened] { ++opened; };
        ShownTile shown(content);
        QVERIFY(test::waitForExposed(&shown.tile));
        QAbstractButton* remove = shown.tile.removeButton();
        QVERIFY(remove != nullptr);
        QVERIFY(remove->isVisible());
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remove"));
        QCOMPARE(remove->accessibleDescription(),
            QStringLiteral("Removes this folder's photos from Corvel. Nothing in the folder changes."));
        QCOMPARE(remove->focusPolicy(), Qt::NoFocus);
        QVERIFY(remove->height() >= 28);
        // The button's geometry is relative to its parent. It can serve as a window position
        // because the parent is the tile and the tile is the window.
        shown.click(remove->geometry().center());
        QCOMPARE(removed, 1);
        QCOMPARE(opened, 0);
        // A point on the bare tile runs the primary action, so the zero before it came from the
        // button keeping its click and not from a dead tile.
        shown.click(QPoint(118, 150));
        QCOMPARE(opened, 1);

        content.remove = {};
        shown.tile.setContent(content);
        QCOMPARE(shown.tile.removeButton(), nullptr);
        // The old pointer is still read after setContent(), so the tile has to hide the button
        // there and may not delete it on the spot.
        QVERIFY(!remove->isVisible());
    }

    void theWholeTileRunsItsPrimaryOnce()
    {
        int opened = 0;
        int cancelled = 0;
        Tile::Content content = folder(QStringLiteral("Holidays"));
        content.primary = [&opened] { ++opened; };
        // A single button serves as the whole actions widget here, without a row around it, so the
        // centre of actions() is on the button.
        ShownTile shown(content,
            new TileButton(QStringLiteral("Cancel"), TileButton::Style::outline, false, [&cancelled] { ++cancelled; }));
        QVERIFY(test::waitForExposed(&shown.tile));
        shown.click(QPoint(118, 100));
        QCOMPARE(opened, 1);
        shown.tile.setSelected(true);
        shown.environment.activate();
        QCOMPARE(opened, 2);
        const QWidget* actions = shown.tile.actions();
        // The tile is selected and has a primary action, yet a click on its button must run only
        // the button's own action: opened stays at 2.
        shown.click(actions->geometry().center());
        QCOMPARE(cancelled, 1);
        QCOMPARE(opened, 2);
    }

    void aLongNameShrinksThenLosesItsMiddle()
    {
        Tile::Content content = folder(QStringLiteral("Holidays"));
        ShownTile shown(content);
        QCOMPARE(shown.tile.nameLine().font.pixelSize(), 34);
        QCOMPARE(shown.tile.nameLine().text, QStringLiteral("Holidays"));

        // The tile keeps its width, so the name alone decides the size. This one fits somewhere
        // from 21 up to 33 px and is drawn uncut.
        content.name = QStringLiteral("Lisbon and Porto 2019");
        shown.tile.setContent(content);
        const int shrunk = shown.tile.nameLine().font.pixelSize();
        QVERIFY(shrunk < 34 && shrunk >= 21);
        QCOMPARE(shown.tile.nameLine().text, content.name);

        // Too long even at 21 px, the smallest size, so characters are dropped from the middle.
        // The start and the year at the end survive, and the accessible name keeps the full text.
        content.name = QStringLiteral("Lisbon, Porto and the long drive back along the coast 2019");
        shown.tile.setContent(content);
        const TextFit::Line line = shown.tile.nameLine();
        QCOMPARE(line.font.pixelSize(), 21);
        QVERIFY(line.text.startsWith(QStringLiteral("Lisbon")));
        QVERIFY(line.text.endsWith(QStringLiteral("2019")));
        QVERIFY(line.text.contains(QStringLiteral("…")));
        QCOMPARE(shown.tile.accessibleName(), content.name);
    }

    void theStatusKeepsTwoLines_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        // An empty status yields no lines at all, not one empty line.
        QTest::newRow("empty") << QString() << 0 << false;
        QTest::newRow("one line") << QStringLiteral("1,234 photos") << 1 << false;
        QTest::newRow("two lines") << QStringLiteral("1,234 photos · 5 videos · scanned yesterday") << 2 << false;
        QTest::newRow("cut") << QStringLiteral("Camera details for 20% · the rest are in iCloud, and much more to say "
                                               "about them than two lines can hold")
                             << 2 << true;
    }

    void theStatusKeepsTwoLines()
    {
        QFETCH(QString, status);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        Tile::Content content = folder(QStringLiteral("Holidays"));
        content.status = status;
        ShownTile shown(content);
        const QStringList drawn = shown.tile.statusLines();
        QCOMPARE(drawn.size(), lines);
        // last() needs a list that is not empty, hence the check before it. The ellipsis may
        // appear only when text was really dropped.
        QCOMPARE(!drawn.isEmpty() && drawn.last().endsWith(u'…'), cut);
        // The same for zero, one and two lines: the room is reserved, so a status that changes
        // during a scan does not move the parts around it.
        QCOMPARE(shown.tile.geometry().status.height(), statusHeight());
        QCOMPARE(shown.tile.accessibleDescription(), status);
    }

    void progressShowsABarOrNothing()
    {
        Tile::Content content = folder(QStringLiteral("Holidays"));
        ShownTile shown(content);
        const int withoutBar = shown.tile.heightForWidth(236);
        QCOMPARE(shown.tile.progressBar(), nullptr);

        // Two levels of optional: the outer one says whether there is a bar, the inner one whether
        // its fraction is known. Assigning an empty inner value therefore shows a bar without a
        // fraction, while reset() further down removes the bar.
        content.progress = std::optional<ScanFraction>();
        shown.tile.setContent(content);
        QVERIFY(shown.tile.progressBar() != nullptr);
        QCOMPARE(shown.tile.progressBar()->fraction(), std::nullopt);
        // 14 is the bar's height of 6 plus the gap of 8 that comes with it.
        QCOMPARE(shown.tile.heightForWidth(236), withoutBar + 14);

        content.progress = std::optional(ScanFraction{250, 1000});
        shown.tile.setContent(content);
        QCOMPARE(shown.tile.progressBar()->fraction(), std::optional(ScanFraction{250, 1000}));
        // The tile still has the height it got without a bar, so it is resized before the
        // positions are compared. The layout works in fractions and a widget in whole pixels,
        // hence toRect().
        shown.tile.resize(236, shown.tile.heightForWidth(236));
        QCOMPARE(shown.tile.progressBar()->geometry(), shown.tile.geometry().progress->toRect());

        content.progress.reset();
        shown.tile.setContent(content);
        QCOMPARE(shown.tile.progressBar(), nullptr);
        QCOMPARE(shown.tile.heightForWidth(236), withoutBar);
    }

    void aTileWithoutPhotosKeepsTheirRoomWhileTilePhotosAreOn()
    {
        ShownTile shown(folder(QStringLiteral("Holidays")));
        const int plain = shown.tile.heightForWidth(236);
        QCOMPARE(shown.tile.geometry().figure.height(), 68.0);
        // The environment's switch must reach a tile that already exists, with no setContent()
        // call. The figure grows from 68 to 92, and the tile by the same 24.
        shown.environment.setReservesStack(true);
        QCOMPARE(shown.tile.geometry().figure.height(), 92.0);
        QCOMPARE(shown.tile.heightForWidth(236), plain + 24);
    }

    void photosTakeTheGlyphsPlaceAndSpreadWhileHovered()
    {
        Tile::Content content = folder(QStringLiteral("Holidays"));
        content.stack = threePhotos();
        ShownTile shown(content);
        PhotoStack* stack = shown.tile.photoStack();
        QVERIFY(stack != nullptr);
        QCOMPARE(stack->glyph(), Glyph::folder);
        // frameRect() is in the stack's own coordinates; adding pos() turns it into tile
        // coordinates, where the frame ends at the right margin of 20.
        QCOMPARE(stack->frameRect().translated(stack->pos()), QRect(236 - 20 - 120, 20, 120, 92));
        QVERIFY(!stack->isSpread());

        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
        QApplication::sendEvent(&shown.tile, &enter);
        QVERIFY(stack->isSpread());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&shown.tile, &leave);
        QVERIFY(!stack->isSpread());
        // Spreads the stack without any enter event, after the leave event has closed it.
        shown.environment.setTilesHovered(true);
        QVERIFY(stack->isSpread());

        // Copied before the change. New photos must go into the same PhotoStack widget, so the
        // pointer stays equal while the id differs.
        const QUuid first = stack->stack().id;
        content.stack = threePhotos();
        shown.tile.setContent(content);
        QCOMPARE(shown.tile.photoStack(), stack);
        QVERIFY(stack->stack().id != first);
        content.stack.reset();
        shown.tile.setContent(content);
        QCOMPARE(shown.tile.photoStack(), nullptr);
    }

    void buttonsFollowTheAccent()
    {
        auto* choose = new TileButton(QStringLiteral("Choose library"), TileButton::Style::accent, false, {});
        ShownTile shown(folder(QStringLiteral("Lightroom")), buttonRow({choose}));
        // The button sits inside a row, one level below the actions widget, so the accent has to
        // reach deeper than that widget itself.
        shown.environment.setAccent(garnet);
        QCOMPARE(choose->accent(), garnet);

        // Buttons that arrive after the accent was set must take the current one. The first button
        // is not used again, since its row has just been replaced.
        auto* again = new TileButton(QStringLiteral("Scan again"), TileButton::Style::accent, false, {});
        shown.tile.setActions(buttonRow({again}));
        QCOMPARE(again->accent(), garnet);
    }

    void namesFromFilesAreDrawnAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("markup") << QStringLiteral("<b>Bold</b> <a href='x'>link</a>");
        QTest::newRow("right to left") << QStringLiteral("תמונות מהטיול");
        // The explicit length of 12 counts 6 + 1 + 5 characters. Without it the conversion would
        // stop at the NUL and the row would only test "before".
        QTest::newRow("NUL") << QString::fromUtf16(u"before\0after", 12);
        QTest::newRow("very long") << QString(4000, u'M');
        QTest::newRow("empty") << QString();
    }

    void namesFromFilesAreDrawnAsPlainText()
    {
        QFETCH(QString, name);
        Tile::Content content = folder(name);
        content.status = name;
        ShownTile shown(content);
        const TextFit::Line line = shown.tile.nameLine();
        // The allowance of half a pixel absorbs rounding in fractional text widths. It applies to
        // the 4000 letters as well, which have to be cut to fit.
        QVERIFY(QFontMetricsF(line.font).horizontalAdvance(line.text) <= shown.tile.geometry().name.width() + 0.5);
        QCOMPARE(shown.tile.accessibleName(), name);
        QVERIFY(!shown.tile.grab().isNull());
        // An empty name has nothing to explain, so the tooltip part is left out for it.
        if (name.isEmpty()) {
            return;
        }
        const QPoint centre = shown.tile.geometry().name.center().toPoint();
        // Sending the help event directly avoids waiting for the pointer to rest on the tile.
        QHelpEvent help(QEvent::ToolTip, centre, shown.tile.mapToGlobal(centre));
        QApplication::sendEvent(&shown.tile, &help);
        CORVEL_TRY_VERIFY(QToolTip::isVisible());
        // QToolTip treats text that looks like markup as rich text, so the name has to pass
        // through plainToolTip() to be shown literally.
        QCOMPARE(QToolTip::text(), TextFit::plainToolTip(name));
        // The tooltip belongs to the whole application and not to this tile, so it is dismissed
        // before the next row asks for its own.
        QToolTip::hideText();
    }

    void drawsEveryFace()
    {
        TileEnvironment environment;
        // Declared after the environment, so the tiles, which are its children, are destroyed
        // while the environment still exists.
        QWidget screen;
        screen.setObjectName(QStringLiteral("tiles"));
        screen.setAutoFillBackground(true);
        environment.setReservesStack(true);
        // The screen owns each tile as its parent. The order of the calls matters: the grid below
        // takes the children in the order they were added.
        const auto add = [&](Tile::Content content, QWidget* actions) {
            auto* tile = new Tile(environment, std::move(content), actions, &screen);
            return tile;
        };

        Tile::Content lightroom;
        lightroom.number = QStringLiteral("01");
        lightroom.glyph = Glyph::lightroom;
        lightroom.name = QStringLiteral("Lightroom");
        lightroom.status = QStringLiteral("Not connected · pick your Lightroom library");
        // An empty lambda still counts as a primary action, so the tile is drawn and exposed as
        // one that can be pressed. The scanning and sample tiles leave it unset.
        lightroom.primary = [] {};
        add(lightroom,
            buttonRow({new TileButton(QStringLiteral("Choose library"), TileButton::Style::accent, false, {})}));

        Tile::Content photos;
        photos.number = QStringLiteral("02");
        photos.glyph = Glyph::applePhotos;
        photos.name = QStringLiteral("Apple Photos");
        photos.status = QStringLiteral("12,480 photos · 11,902 with camera details");
        photos.filled = true;
        photos.stack = threePhotos();
        photos.primary = [] {};
        Tile* selected = add(
            photos, buttonRow({new TileButton(QStringLiteral("Rescan"), TileButton::Style::outlineDark, false, {}),
                        new TileButton(QStringLiteral("Open"), TileButton::Style::ground, true, {})}));
        selected->setSelected(true);

        Tile::Content scanning = folder(QStringLiteral("Holidays 2024"));
        scanning.status = QStringLiteral("Reading · 250 of 1,000 items");
        scanning.progress = std::optional(ScanFraction{250, 1000});
        add(scanning, buttonRow({new TileButton(QStringLiteral("Cancel"), TileButton::Style::outline, false, {})}));

        Tile::Content scanned = folder(QStringLiteral("Lisbon, Porto and the long drive back along the coast"));
        scanned.number = QStringLiteral("04");
        scanned.status = QStringLiteral("1,234 photos · 5 videos · scanned today");
        scanned.filled = true;
        scanned.remove = [] {};
        scanned.stack = TilePhotos::Stack{QUuid::createUuid(),
            {picture({480, 360}, QColor(0x9D, 0xB4, 0xF2)), picture({480, 480}, QColor(0x55, 0x52, 0x4C))}};
        scanned.primary = [] {};
        Tile* hovered = add(
            scanned, buttonRow({new TileButton(QStringLiteral("Rescan"), TileButton::Style::outlineDark, false, {}),
                         new TileButton(QStringLiteral("Open"), TileButton::Style::ground, true, {})}));

        Tile::Content failed = folder(QStringLiteral("<b>Archive</b> — ארכיון"));
        failed.number = QStringLiteral("05");
        failed.status = QStringLiteral("The folder could not be read. Check that it is still there and try again.");
        failed.remove = [] {};
        failed.primary = [] {};
        add(failed, buttonRow({new TileButton(QStringLiteral("Scan again"), TileButton::Style::accent, false, {})}));

        Tile::Content sample;
        sample.number = QStringLiteral("06");
        sample.glyph = Glyph::mirrorless;
        sample.name = QStringLiteral("Sample");
        sample.status = QStringLiteral("Making the sample library…");
        // A bar without a known fraction, unlike the scanning tile with 250 of 1000.
        sample.progress = std::optional<ScanFraction>();
        add(sample, buttonRow({new TileButton(QStringLiteral("Cancel"), TileButton::Style::outline, false, {}),
                        new TileButton(QStringLiteral("Open"), TileButton::Style::paper, false, {})}));

        // Three columns of 220.8 as in a narrow window, rows as tall as their tallest tile.
        const double width = 220.8;
        // Only direct children, in the order they were created, so tiles 0 to 2 form the first row
        // and 3 to 5 the second.
        const QList<Tile*> tiles = screen.findChildren<Tile*>(QString(), Qt::FindDirectChildrenOnly);
        double top = 16;
        for (qsizetype row = 0; row < tiles.size(); row += 3) {
            // Two passes per row: the tallest tile has to be known before any tile is placed.
            // Starting from the width keeps a row at least as tall as it is wide.
            int height = static_cast<int>(width);
            for (qsizetype i = row; i < std::min(row + 3, tiles.size()); ++i) {
                height = std::max(height, tiles[i]->heightForWidth(static_cast<int>(width)));
            }
            for (qsizetype i = row; i < std::min(row + 3, tiles.size()); ++i) {
                // The step is 236.8 and is cut to whole pixels only after multiplying, so the
                // error does not add up: the columns start at 16, 252 and 489.
                const int x = 16 + static_cast<int>((i - row) * (width + 16));
                tiles[i]->setGeometry(x, static_cast<int>(top), static_cast<int>(width), height);
            }
            top += height + 16;
        }
        // top already includes the margin below the last row. The width is 16 + 662.4 + 32 + 16 =
        // 726.4, cut to 726.
        QVERIFY(test::showWindow(screen, {static_cast<int>(16 + 3 * width + 2 * 16 + 16), static_cast<int>(top)}));
        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
        QApplication::sendEvent(hovered, &enter);
        CORVEL_TRY_VERIFY(hovered->photoStack()->isSpread());
        // The picture shows the prints fanned out all the way.
        const QList<QVariantAnimation*> moves = hovered->photoStack()->findChildren<QVariantAnimation*>();
        // all_of is true for an empty list, so without this check the wait below would pass with
        // no animation found.
        QVERIFY(!moves.isEmpty());
        // An animation that has not started also counts as stopped. The check for isSpread() above
        // comes first so that the wait does not end before the movement has begun.
        CORVEL_TRY_VERIFY(std::all_of(moves.begin(), moves.end(),
            [](const QVariantAnimation* move) { return move->state() == QAbstractAnimation::Stopped; }));
        QVERIFY(test::saveScreen(screen, QStringLiteral("sources"), QStringLiteral("tiles")));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::TileTest)
#include "TileTest.moc"
