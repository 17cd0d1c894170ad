/*
 * Checks a tile button's colours, size, clicks and drawing, mostly by rendering it to an image and
 * reading pixels back. The colour table is tested on its own first, and the last test then uses
 * the same lookup to decide which pixels to expect for each style. Positions are tied to a 44 px
 * height and about 10 px of padding at each side, so a change to either shows up in several tests.
 */
#include "widgets/TileButton.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QTest>
#include <QVBoxLayout>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"

// Needed for QTest::addColumn and QFETCH to carry these types. The macro specializes a Qt
// template, so it has to stand outside the corvel namespace.
Q_DECLARE_METATYPE(corvel::TileButton::Style)
Q_DECLARE_METATYPE(corvel::AccentColors)
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace corvel {

namespace {

// Takes channels from 0 to 255 and scales them to 0 to 1, so 242 becomes about 0.949.
AccentColors accent(int red, int green, int blue)
{
    return AccentColors{RGB(red / 255.0, green / 255.0, blue / 255.0)};
}

// One light and one dark accent, so that both choices of ink are covered: dark text on marigold,
// light text on garnet.
const AccentColors marigold = accent(242, 185, 29);
const AccentColors garnet = accent(142, 27, 46);

// The first and last columns with dark ink on a light button: where the title and arrow are drawn.
std::pair<int, int> inkColumns(TileButton& button, int width)
{
    button.resize(width, 44);
    // Grabbing renders the button without showing it. The columns found are image pixels, which
    // callers compare directly with widget widths such as 300.
    const QImage image = button.grab().toImage();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Grey below 128 counts as ink, so faint antialiased edges are skipped. One dark pixel
            // settles a column; if none is found the result is {-1, -1}.
            if (qGray(image.pixel(x, y)) < 128) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TileButtonTest : public test::AppTest {
    Q_OBJECT

private slots:
    void eachStyleHasItsColours_data()
    {
        QTest::addColumn<TileButton::Style>("style");
        QTest::addColumn<AccentColors>("accent");
        QTest::addColumn<std::optional<QColor>>("fill");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<std::optional<QColor>>("border");
        using Style = TileButton::Style;
        // An empty optional means that nothing is painted, which differs from painting a
        // transparent or black colour.
        const std::optional<QColor> none;
        QTest::newRow("accent, light accent")
            << Style::accent << marigold << std::optional(marigold.color()) << Palette::darkText << none;
        QTest::newRow("accent, dark accent")
            << Style::accent << garnet << std::optional(garnet.color()) << Palette::text << none;
        // From here on marigold is passed but appears in no expected colour: these styles must
        // ignore the accent.
        QTest::newRow("ground") << Style::ground << marigold << std::optional(Palette::background) << Palette::text
                                << none;
        QTest::newRow("paper") << Style::paper << marigold << std::optional(Palette::lightFill) << Palette::darkText
                               << none;
        QTest::newRow("outline") << Style::outline << marigold << none << Palette::text << std::optional(Palette::text);
        QTest::newRow("outline dark") << Style::outlineDark << marigold << none << Palette::darkText
                                      << std::optional(Palette::darkText);
    }

    void eachStyleHasItsColours()
    {
        QFETCH(TileButton::Style, style);
        QFETCH(AccentColors, accent);
        QFETCH(std::optional<QColor>, fill);
        QFETCH(QColor, ink);
        QFETCH(std::optional<QColor>, border);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(TileButton::look(style, accent), (TileButton::Look{fill, ink, border}));
    }

    void clickRunsTheActionOnceAndNamesItselfAsWritten()
    {
        int runs = 0;
        TileButton button(QStringLiteral("Scan again"), TileButton::Style::accent, false, [&runs] { ++runs; });
        button.resize(200, 44);
        button.show();
        QVERIFY(test::waitForExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        // Clicking works without the button taking keyboard focus from whatever had it.
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        // The accessible name keeps the written case, although the title is drawn in capitals.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Scan again"));
        // Triggers the same action through accessibility instead of the mouse, taking the count
        // from 1 to 2.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        CORVEL_TRY_COMPARE(runs, 2);
    }

    void idealSizeIsTheTitleWithItsPadding()
    {
        const TileButton plain(QStringLiteral("Dismiss"), TileButton::Style::outline, false, {});
        const TileButton arrow(QStringLiteral("Dismiss"), TileButton::Style::outline, true, {});
        // Rebuilds the title's font so its width can be computed independently. Size, weight,
        // capitals and letter spacing all change the advance and must match what the button uses.
        QFont font = Fonts::interfaceFont(13, QFont::DemiBold);
        font.setCapitalization(QFont::AllUppercase);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.04);
        const double title = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Dismiss"));
        QCOMPARE(plain.sizeHint().height(), 44);
        // The 20 is 10 px of padding at each side; one pixel is allowed for rounding to a whole
        // width.
        QVERIFY(qAbs(plain.sizeHint().width() - (title + 20)) <= 1);
        QVERIFY(arrow.sizeHint().width() > plain.sizeHint().width() + 6);
    }

    void titleSitsInTheMiddleOrAtTheLeftBesideTheArrow()
    {
        TileButton centred(QStringLiteral("Open"), TileButton::Style::paper, false, {});
        TileButton withArrow(QStringLiteral("Open"), TileButton::Style::paper, true, {});
        const auto [centredFirst, centredLast] = inkColumns(centred, 300);
        // In a 300 px button the midpoint of the ink should be near 150.
        QVERIFY(qAbs((centredFirst + centredLast) / 2 - 150) <= 2);
        const auto [arrowFirst, arrowLast] = inkColumns(withArrow, 300);
        QVERIFY(qAbs(arrowFirst - 10) <= 2);
        // The last column is 299, and 10 px of padding puts the arrow's end at 289.
        QVERIFY(qAbs(arrowLast - 289) <= 2);
    }

    void outlineDrawsOnlyItsBorderAndTitle()
    {
        TileButton button(QStringLiteral("Cancel"), TileButton::Style::outline, false, {});
        button.resize(200, 44);
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves the window background out, so any pixel
        // the button does not paint stays transparent and can be told apart from a fill.
        button.render(&image, {}, {}, QWidget::DrawChildren);
        // 1.5 px: one whole column and half of the next, then nothing but the title.
        QCOMPARE(image.pixelColor(0, 20), Palette::text);
        // Half coverage of an opaque colour gives an alpha of 255 / 2, rounded to 128.
        QCOMPARE(image.pixelColor(1, 20).alpha(), 128);
        QCOMPARE(image.pixelColor(2, 20).alpha(), 0);
        // Column 199 and row 43 are the last ones of a 200 × 44 button, so all four sides are
        // checked.
        QCOMPARE(image.pixelColor(199, 20), Palette::text);
        QCOMPARE(image.pixelColor(100, 0), Palette::text);
        QCOMPARE(image.pixelColor(100, 43), Palette::text);
    }

    void aLongTitleShrinksThenTruncatesAndKeepsTheArrow()
    {
        TileButton button(
            QStringLiteral("Reads camera details for photos stored in iCloud"), TileButton::Style::paper, true, {});
        // The minimum has to stay well below the title's natural width, or a layout could not
        // squeeze the button enough for shrinking to happen.
        QVERIFY(button.minimumSizeHint().width() < 120);
        const auto [first, last] = inkColumns(button, 180);
        QVERIFY(qAbs(first - 10) <= 2);
        // 180 − 1 − 10 = 169: the arrow still ends at the right padding, so it is the title that
        // gives way.
        QVERIFY(qAbs(last - 169) <= 2);
    }

    void drawsEveryStyle()
    {
        QWidget screen;
        screen.setObjectName(QStringLiteral("tileButtons"));
        screen.setAutoFillBackground(true);
        // The layout belongs to the screen and adopts each button added to it, so the raw pointers
        // collected below own nothing and stay valid while the screen lives.
        auto* column = new QVBoxLayout(&screen);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        const std::vector<std::tuple<QString, TileButton::Style, bool, AccentColors>> buttons{
            {QStringLiteral("Choose library"), TileButton::Style::accent, false, marigold},
            {QStringLiteral("Scan again"), TileButton::Style::accent, false, garnet},
            {QStringLiteral("Open"), TileButton::Style::ground, true, {}},
            {QStringLiteral("Open"), TileButton::Style::paper, false, {}},
            {QStringLiteral("Cancel"), TileButton::Style::outline, false, {}},
            {QStringLiteral("Rescan"), TileButton::Style::outlineDark, false, {}},
            {QStringLiteral("Reads camera details for photos stored in iCloud"), TileButton::Style::ground, true, {}},
        };
        std::vector<TileButton*> made;
        for (const auto& [title, style, arrow, colours] : buttons) {
            auto* button = new TileButton(title, style, arrow, {});
            button->setAccent(colours);
            column->addWidget(button);
            made.push_back(button);
        }
        // Outline styles have no fill, so the ground shows through them and needs a known colour
        // to compare with.
        const QColor groundColour(0x88, 0x88, 0x88);
        QPalette ground = screen.palette();
        ground.setColor(QPalette::Window, groundColour);
        screen.setPalette(ground);
        // Less the two 16 px margins this leaves 180 px for the buttons, too little for the long
        // title at full size.
        screen.setFixedWidth(212);
        screen.adjustSize();
        QVERIFY(test::saveScreen(screen, QStringLiteral("widgets"), QStringLiteral("tile-buttons")));

        // Each button in its style's colours: its fill (or the ground) inside its leading edge, its
        // border (or that fill) along its top, and its title in its ink, centred unless an arrow
        // follows it.
        const QImage image = screen.grab().toImage();
        for (std::size_t i = 0; i < made.size(); ++i) {
            // Buttons were created in table order, so one index serves both lists.
            const auto& [title, style, arrow, colours] = buttons[i];
            const TileButton::Look look = TileButton::look(style, colours);
            const QRect bounds = made[i]->geometry();
            const QColor inside = look.fill.value_or(groundColour);
            // Three pixels in is past the 1.5 px border and before the title's padding ends, so
            // only fill or ground is there.
            QCOMPARE(test::colorAt(image, QPoint(bounds.left() + 3, bounds.center().y())).rgb(), inside.rgb());
            QCOMPARE(test::colorAt(image, QPoint(bounds.center().x(), bounds.top())).rgb(),
                look.border.value_or(inside).rgb());
            // Trimming 3 px matters for the outline styles, whose border has the same colour as
            // the ink and would otherwise count as part of the title.
            const QRect ink = test::colorBounds(image, bounds.adjusted(3, 3, -3, -3), look.ink);
            QVERIFY2(!ink.isEmpty(), qPrintable(title));
            if (!arrow) {
                QVERIFY2(qAbs(ink.center().x() - bounds.center().x()) <= 2, qPrintable(title));
            }
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::TileButtonTest)
#include "TileButtonTest.moc"
