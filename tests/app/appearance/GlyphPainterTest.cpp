/*
 * Tests the drawing of glyphs, device icons and the Corvel mark by painting into images and
 * reading the pixels back. The small tests use transparent images, where the alpha channel alone
 * tells how far paint reaches and how thick a stroke is. contactSheet instead paints glyphs,
 * icons, marks, fonts and palette colours on one opaque sheet, notes where each should be, and
 * checks those places once the painter has ended.
 */
#include "appearance/GlyphPainter.h"
#include "appearance/Appearance.h"
#include "appearance/CorvelMark.h"
#include "appearance/CorvelMarkPainter.h"
#include "appearance/DeviceIcon.h"
#include "appearance/DeviceIconPainter.h"
#include "appearance/Fonts.h"
#include "appearance/GlyphView.h"
#include "appearance/Palette.h"
#include "charts/ChartPalette.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "support/AppTest.h"
#include "support/PictureChecks.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

// Lets a Glyph travel through a test data column; it must stand outside the namespace.
Q_DECLARE_METATYPE(corvel::Glyph)

namespace corvel {

namespace {

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before alpha can mean paint.
    image.fill(Qt::transparent);
    return image;
}

// The bounds of every pixel with any paint on it; empty for an empty image.
QRect paintedBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// How much stroke one row crosses, in pixels: the sum of its coverage.
double rowCoverage(const QImage& image, int y)
{
    double sum = 0;
    for (int x = 0; x < image.width(); ++x) {
        sum += qAlpha(image.pixel(x, y)) / 255.0;
    }
    return sum;
}

// The raw value is a view, so its size is passed on and no closing zero is relied on.
QString glyphName(Glyph glyph)
{
    return QString::fromLatin1(Glyphs::rawValue(glyph).data(), static_cast<qsizetype>(Glyphs::rawValue(glyph).size()));
}

} // namespace

class GlyphPainterTest : public test::AppTest {
    Q_OBJECT

private slots:
    void everyGlyphPaintsInsideItsBox()
    {
        // A 48 px box with a 16 px margin; the stroke may reach half its width past the outline.
        for (const Glyph glyph : Glyphs::allCases()) {
            QImage image = transparentImage(80, 80);
            QPainter painter(&image);
            GlyphPainter::stroke(painter, glyph, QRectF(16, 16, 48, 48), 1.5, Palette::text);
            // The painter has to let go of the image before its pixels are read.
            painter.end();
            const QRect painted = paintedBounds(image);
            // The line width is in view box units and scales with the glyph. In a view box of 24,
            // 1.5 becomes 3 px at 48, so half the stroke is 1.5 px and the reach is 2 + 1 = 3, the
            // extra pixel allowing for antialiasing.
            const double halfStroke = 1.5 * 48 / Glyphs::viewBox(glyph) / 2;
            const int reach = static_cast<int>(std::ceil(halfStroke)) + 1;
            QVERIFY2(!painted.isEmpty(), qPrintable(glyphName(glyph)));
            QVERIFY2(QRect(16, 16, 48, 48).adjusted(-reach, -reach, reach, reach).contains(painted),
                qPrintable(glyphName(glyph)));
        }
    }

    // A glyph keeps its proportions: in 48 by 24 it gets the middle square of 24, from x 12 to 36.
    void fittedIntoAWideRectangleIsCentred()
    {
        for (const Glyph glyph : Glyphs::allCases()) {
            const QRectF bounds = GlyphPainter::path(glyph, QRectF(0, 0, 48, 24)).boundingRect();
            // Widened by a hair so that rounding in the path does not fail an outline that touches
            // the edge.
            const QRectF box = QRectF(12, 0, 24, 24).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
            QVERIFY2(
                box.contains(bounds.topLeft()) && box.contains(bounds.bottomRight()), qPrintable(glyphName(glyph)));
        }
        // The plus is symmetric, so its bounds show the centring exactly; other glyphs may sit off
        // centre in their box.
        const QRectF add = GlyphPainter::path(Glyph::add, QRectF(0, 0, 48, 24)).boundingRect();
        QCOMPARE(add.center(), QPointF(24, 12));
    }

    void strokeGrowsWithSize_data()
    {
        QTest::addColumn<Glyph>("glyph");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("coverage");
        // The row at y 10 crosses the plus's upright once; prime's row at 6 crosses three uprights.
        QTest::newRow("add at 44, width 2") << Glyph::add << 44 << 2.0 << 10 << 2.0;
        // Twice the size at the same nominal width must give twice the stroke, 4 px. The row
        // doubles as well, to cut the plus at the same height.
        QTest::newRow("add at 88, width 2") << Glyph::add << 88 << 2.0 << 20 << 4.0;
        // Three uprights of 1 px each add up to 3.
        QTest::newRow("prime at 12, width 2") << Glyph::prime << 12 << 2.0 << 6 << 3.0;
    }

    void strokeGrowsWithSize()
    {
        QFETCH(Glyph, glyph);
        QFETCH(int, size);
        QFETCH(double, lineWidth);
        QFETCH(int, row);
        QFETCH(double, coverage);
        GlyphView view(glyph, size, lineWidth, Palette::text);
        // The view takes its square size from the constructor; the image below relies on it.
        QCOMPARE(view.size(), QSize(size, size));
        QImage image = transparentImage(size, size);
        // DrawChildren without the window background leaves unpainted pixels transparent. A filled
        // background would count as stroke across the whole row.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Antialiasing spreads a thin stroke over two pixels with some loss: allow an eighth.
        QVERIFY2(qAbs(rowCoverage(image, row) - coverage) < coverage / 8,
            qPrintable(QString::number(rowCoverage(image, row))));
    }

    void deviceIconDrawsApplesTabletItself()
    {
        // Renders a fresh icon in the same size and colour as the plain glyph below, so the two
        // images can be compared pixel by pixel.
        const auto drawn = [](DeviceClass deviceClass, std::optional<std::string> brand) {
            DeviceIcon icon(deviceClass, std::move(brand), 48, Palette::text);
            QImage image = transparentImage(48, 48);
            icon.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const auto glyph = [](Glyph g) {
            // Uses the icon painter's own line width; any other would make the images differ even
            // for the same glyph.
            GlyphView view(g, 48, DeviceIconPainter::glyphLineWidth, Palette::text);
            QImage image = transparentImage(48, 48);
            view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        // A tablet of another brand, or of none, falls back to the modern phone glyph, and a
        // classic phone keeps its glyph even for Apple. Only the Apple tablet and the modern Apple
        // phone below must differ.
        QCOMPARE(drawn(DeviceClass::tablet, "Canon"), glyph(Glyph::phoneModern));
        QCOMPARE(drawn(DeviceClass::tablet, std::nullopt), glyph(Glyph::phoneModern));
        QCOMPARE(drawn(DeviceClass::phoneClassic, "Apple"), glyph(Glyph::phoneClassic));
        QVERIFY(drawn(DeviceClass::tablet, "Apple") != glyph(Glyph::phoneModern));
        QVERIFY(drawn(DeviceClass::phoneModern, "Apple") != glyph(Glyph::phoneModern));
        // An empty image would also differ from the glyph, so the tablet must be shown to have
        // paint.
        QVERIFY(!paintedBounds(drawn(DeviceClass::tablet, "Apple")).isEmpty());
    }

    void markPetalsReachElevenTwentyFourthsAndFollowTheAccent()
    {
        StoredChoices defaults{std::make_shared<MemoryDefaults>()};
        Appearance appearance(defaults);
        CorvelMark mark(appearance, 48);
        QCOMPARE(mark.accessibleName(), QStringLiteral("Corvel"));
        QImage image = transparentImage(48, 48);
        mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Petals reach 22 px from the centre; the disc of radius 5.6 is the light text colour.
        QCOMPARE(paintedBounds(image), QRect(2, 2, 44, 44));
        QCOMPARE(image.pixelColor(24, 24).rgb(), Palette::text.rgb());
        // Twelve pixels above the centre lies outside the disc and within the petals' reach, so
        // this pixel has the accent colour.
        QCOMPARE(image.pixelColor(24, 12).rgb(), appearance.accentColors().color().rgb());
        appearance.setAccentChoice(AccentChoice::preset(AccentPreset::crimson));
        // Starts from a clear image so that nothing of the first accent remains. The mark itself
        // is the same object and has to pick up the new accent from Appearance.
        image = transparentImage(48, 48);
        mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(image.pixelColor(24, 12).rgb(), QColor(220, 20, 60).rgb());
        QCOMPARE(image.pixelColor(24, 24).rgb(), Palette::text.rgb());
    }

    // Rows 0 to 2 of the sheet hold the glyphs, row 3 the device icons, row 4 the accent marks,
    // rows 5 and 6 a large mark with two font samples, rows 7 and 8 the chart colours and row 9
    // the palette's text and line colours. The places are noted while painting and checked
    // afterwards.
    void contactSheet()
    {
        const int cell = 112;
        const int columns = 8;
        // Eight columns and ten rows of 112 px make a sheet of 896 by 1120.
        QImage sheet(columns * cell, 10 * cell, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Palette::background);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        // Leaves its own font and pen set on the painter, so callers set theirs again before they
        // draw the next frame or text.
        const auto label = [&](const QRect& box, const QString& text) {
            painter.setFont(Fonts::interfaceFont(11));
            painter.setPen(Palette::secondaryText);
            painter.drawText(box.adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom, text);
        };
        // Cells are counted row by row: index 10 is column 2 of row 1, at x 224 and y 112.
        const auto cellBox
            = [&](int index) { return QRect((index % columns) * cell, (index / columns) * cell, cell, cell); };
        // Inside the frame of each glyph and icon, clear of the frame's own line.
        const auto inside = [&](int index) { return cellBox(index).adjusted(26, 14, -42, -54); };
        // Pairs each name with the 44 px square that lies 2 px inside its 48 px frame. Searching
        // that smaller square keeps the frame's line from being taken for part of the drawing.
        std::vector<std::pair<QString, QRect>> drawnIn;
        int index = 0;
        for (const Glyph glyph : Glyphs::allCases()) {
            // Must come before index is advanced in the next line, so that the noted area and the
            // painted box are the same cell.
            drawnIn.emplace_back(glyphName(glyph), inside(index));
            const QRect box = cellBox(index++);
            painter.setPen(Palette::rule);
            painter.drawRect(QRect(box.x() + 24, box.y() + 12, 48, 48));
            GlyphPainter::stroke(painter, glyph, QRectF(box.x() + 24, box.y() + 12, 48, 48), 1.5, Palette::text);
            label(box, glyphName(glyph));
        }
        // Jumps to the start of row 3 however many glyphs there were. More than 24 of them would
        // run into the icons.
        index = 3 * columns;
        const std::vector<std::pair<DeviceClass, std::optional<std::string>>> devices{
            {DeviceClass::phoneModern, "Apple"}, {DeviceClass::phoneHomeButton, "Apple"},
            {DeviceClass::tablet, "Apple"}, {DeviceClass::tablet, std::nullopt}, {DeviceClass::phoneClassic, "Apple"},
            {DeviceClass::unknown, std::nullopt}};
        for (const auto& [deviceClass, brand] : devices) {
            // Labels an icon with its symbol name if it has one, and otherwise with the raw value
            // of its device class.
            const std::string_view name
                = Glyphs::symbolName(deviceClass, brand).value_or(DeviceClasses::rawValue(deviceClass));
            drawnIn.emplace_back(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), inside(index));
            const QRect box = cellBox(index++);
            DeviceIconPainter::paint(
                painter, deviceClass, brand, QRectF(box.x() + 24, box.y() + 12, 48, 48), Palette::text);
            label(box, drawnIn.back().first);
        }
        index = 4 * columns;
        std::vector<std::pair<QPointF, QColor>> marks;
        for (const AccentPreset preset : AccentPresets::allCases()) {
            const QRect box = cellBox(index++);
            // The mark's 60 px square starts at 18, 6 within the cell, so its centre is at 48, 36.
            marks.emplace_back(QPointF(box.x() + 48, box.y() + 36), RGBs::color(AccentPresets::rgb(preset)));
            CorvelMarkPainter::paint(
                painter, QRectF(box.x() + 18, box.y() + 6, 60, 60), RGBs::color(AccentPresets::rgb(preset)));
            label(box, QString::fromLatin1(AccentPresets::name(preset).data()));
        }
        const QRect big(0, 5 * cell, 2 * cell, 2 * cell);
        CorvelMarkPainter::paint(
            painter, big.adjusted(8, 8, -8, -8), RGBs::color(AccentPresets::rgb(AccentPreset::corvel)));
        painter.setPen(Palette::text);
        painter.setFont(Fonts::antonFont(40));
        painter.drawText(QRect(2 * cell, 5 * cell, 6 * cell, cell), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("PHOTOS BY BRAND"));
        painter.setFont(Fonts::playfairItalicFont(28));
        painter.drawText(QRect(2 * cell, 6 * cell, 6 * cell, cell), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("How do I really shoot?"));
        std::vector<std::pair<QPoint, QColor>> swatchCentres;
        // Paints one row of colour fields and notes the centre of each for the check at the end.
        // It needs a name for each colour and room for eight at most, the width of the sheet.
        const auto swatches = [&](int row, const QList<QColor>& colours, const QStringList& names) {
            for (int i = 0; i < colours.size(); ++i) {
                const QRect box(i * cell, row * cell, cell, cell);
                swatchCentres.emplace_back(box.adjusted(12, 8, -12, -30).center(), colours[i]);
                painter.fillRect(box.adjusted(12, 8, -12, -30), colours[i]);
                painter.setPen(Palette::rule);
                painter.drawRect(box.adjusted(12, 8, -12, -30));
                label(box, names[i]);
            }
        };
        QList<QColor> chart;
        QStringList chartNames;
        for (const RGB& rgb : ChartPalette::colors()) {
            chart.append(RGBs::color(rgb));
            chartNames.append(QString::fromStdString(rgb.hex()));
        }
        // The ramp follows the palette's colours in the same list, so both share the two rows
        // below.
        for (const QColor& step : ChartPalette::ramp(AccentPresets::rgb(AccentPreset::cyan))) {
            chart.append(step);
            chartNames.append(QStringLiteral("ramp"));
        }
        // The first eight colours fill row 7 and the rest go to row 8. The names are split in the
        // same way to stay in step.
        swatches(7, chart.mid(0, 8), chartNames.mid(0, 8));
        swatches(8, chart.mid(8), chartNames.mid(8));
        swatches(9,
            {Palette::text, Palette::secondaryText, Palette::rule, Palette::dimText, Palette::mutedText,
                Palette::subduedText, Palette::chartText, Palette::optionBorder},
            {QStringLiteral("text"), QStringLiteral("secondary"), QStringLiteral("rule"), QStringLiteral("dim"),
                QStringLiteral("muted"), QStringLiteral("subdued"), QStringLiteral("chart text"),
                QStringLiteral("option border")});
        painter.end();
        // Saved ahead of the checks, so the picture is there to look at when one of them fails.
        QVERIFY(test::saveScreen(sheet, QStringLiteral("appearance"), QStringLiteral("contact-sheet")));

        // Every glyph and icon is drawn fitted to its frame: at least half as long as the frame on
        // one side, and centred in it.
        for (const auto& [name, area] : drawnIn) {
            const QRect ink = test::inkBounds(sheet, area, Palette::background);
            // Half of the 48 px frame is 24; the longer side counts, so a narrow or flat glyph
            // passes too.
            QVERIFY2(std::max(ink.width(), ink.height()) >= 24, qPrintable(name));
            const QPoint offset = ink.center() - area.center();
            // Two pixels of play take in the rounding of QRect's whole-number centres and slightly
            // uneven shapes.
            QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(name));
        }
        // Each mark has its light disc at the centre and its preset's colour on the petal above.
        for (const auto& [centre, colour] : marks) {
            QCOMPARE(test::colorAt(sheet, centre.toPoint()).rgb(), Palette::text.rgb());
            // On a 60 px mark the petals reach 27.5 px and the disc about 7, so 15 px above the
            // centre is well inside a petal.
            QCOMPARE(test::colorAt(sheet, (centre - QPointF(0, 15)).toPoint()).rgb(), colour.rgb());
        }
        // The centre of a field is clear of its border and label, so it must have exactly the
        // colour it was filled with.
        for (const auto& [centre, colour] : swatchCentres) {
            QCOMPARE(test::colorAt(sheet, centre).rgb(), colour.rgb());
        }
    }
};

} // namespace corvel

// Widgets are rendered here, which needs the full QApplication this macro creates.
QTEST_MAIN(corvel::GlyphPainterTest)
#include "GlyphPainterTest.moc"
