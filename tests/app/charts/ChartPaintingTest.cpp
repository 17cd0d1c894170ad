/*
 * Lays charts out, paints them into pictures and checks where their marks, labels and ink have
 * landed. A chart name picks both the ChartInput that chartFor() builds and the painter that
 * painterFor() gets for it; the tests then call layout() before they ask for positions, hovers or
 * paint. marks() and labelBoxes() look behind the ChartPainter interface by casting to the
 * concrete painters, while untouchedOutside() judges nothing but pixels. Pictures start out white,
 * because white is what counts as untouched.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

#include "ChartFixtures.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/BarChartPainter.h"
#include "charts/ChartKinds.h"
#include "charts/ChartLabels.h"
#include "charts/FocalLengthsPainter.h"
#include "charts/OverTimeChartPainter.h"
#include "charts/PieChartPainter.h"
#include "stats/AxisTails.h"
#include "support/AppTest.h"
#include "support/PictureChecks.h"

// One test table below carries whole row lists in a column, and QTest can store and fetch a type
// only if it has a metatype. The macro has to stand outside the namespace and ahead of the first
// use.
Q_DECLARE_METATYPE(std::vector<corvel::SummaryRow>)

namespace corvel {

using namespace test;

namespace {

const std::string other(AxisTails::other);
const std::string shorter(AxisTails::shorter);
const std::string longer(AxisTails::longer);
// Up to 2^53 a double holds every whole number. Each of these counts still fits exactly, but two
// of them and a 1 add up to 2^54 - 1, which a double must round, although the sum is far from
// overflowing 64 bits.
const std::int64_t nearLimit = (std::int64_t(1) << 53) - 1;

/// The rows each piece of bad input brings.
std::vector<std::pair<QString, std::vector<SummaryRow>>> badRows()
{
    std::vector<SummaryRow> labelled = rows({{"a", 5}, {"b", 3}});
    labelled[0].label
        = "Caf\u00e9\u0301\u0301 \U0001F469\u200D\U0001F4BB\U0001F1EB\U0001F1F7 with a very long name indeed";
    // The length is given because the text has a NUL in the middle: 4 + 1 + 5 + 1 + 7 = 18
    // characters. Without it the string would end after "break".
    labelled[1].label = std::string("line\nbreak\0and NUL", 18);
    // The test table refers to these entries by their position, so the list must come out in the
    // same order on each call. A new entry is picked up for every chart name without further
    // changes.
    return {
        {QStringLiteral("no rows"), {}},
        {QStringLiteral("one row"), rows({{"only", 7}})},
        {QStringLiteral("one row holding everything"), rows({{"all", 12}, {"none", 0}, {"nothing", 0}})},
        {QStringLiteral("500 rows"), manyRows(500)},
        {QStringLiteral("counts near 2^53"), rows({{"a", nearLimit}, {"b", nearLimit}, {"c", 1}})},
        {QStringLiteral("sentinel keys"),
            rows({{"a", 4}, {other, 3}, {shorter, 2}, {longer, 1}, {std::string("\0unknown", 8), 1}})},
        {QStringLiteral("focal keys that are no lengths"),
            rows({{"0", 4}, {"-5", 3}, {"nan", 2}, {"inf", 1}, {"1e308", 5}, {"24", 2}})},
        {QStringLiteral("only lengths that are none"), rows({{"0", 4}, {"-5", 3}, {"nan", 2}, {"inf", 1}})},
        {QStringLiteral("labels with emoji and combining marks"), labelled},
        {QStringLiteral("negative counts"), rows({{"a", -4}, {"b", 3}})},
    };
}

// The year moves on with index / 12 and the month with index % 12 + 1: index 11 gives "1900-12",
// index 12 "1901-01", and the last of 1500 keys is "2024-12". Padding with zeros makes the order
// of the texts the order in time.
std::vector<std::string> months(int count)
{
    std::vector<std::string> keys;
    for (int index = 0; index < count; ++index) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d-%02d", 1900 + index / 12, index % 12 + 1);
        keys.emplace_back(key);
    }
    return keys;
}

// These texts also steer the code: chartFor() and painterFor() compare them whole, by their start
// or by their end. A name neither knows would get an over time input from the one and the bar
// style from the other, so a new name needs a look at both.
const QStringList chartNames{QStringLiteral("donut"), QStringLiteral("lying bars"), QStringLiteral("upright bars"),
    QStringLiteral("split bars"), QStringLiteral("focal lengths"), QStringLiteral("focal lengths of a lens"),
    QStringLiteral("over time, 1500 months")};

/// One of the chart kinds, with and without a split or a lens, for rows.
ChartInput chartFor(const QString& name, const std::vector<SummaryRow>& chartRows)
{
    if (name == u"donut") {
        return input(statistic("brands"), chartRows);
    }
    if (name == u"lying bars") {
        return input(statistic("cameras"), chartRows);
    }
    if (name == u"upright bars") {
        return input(statistic("years"), chartRows);
    }
    if (name == u"split bars") {
        // This local hides the fixture function of the same name, hence the qualified
        // test::split() below.
        ChartInput split = input(statistic("countries"), chartRows);
        std::vector<SplitCount> counts;
        for (const SummaryRow& row : chartRows) {
            // The two halves add up to the row again, also for odd counts: 5 becomes 2 and 3, 1
            // becomes 0 and 1. A row of -4 gives -2 twice, which std::max lifts to 0, so a
            // negative count reaches the chart through its rows but not through its split.
            counts.push_back({row.key, "Canon", std::max<std::int64_t>(row.value / 2, 0), false});
            counts.push_back({row.key, std::nullopt, std::max<std::int64_t>(row.value - row.value / 2, 0), false});
        }
        split.split = test::split("countries", "brand", chartRows, counts);
        return split;
    }
    if (name.startsWith(u"focal lengths")) {
        ChartInput focal = input(statistic("focalLengths"), chartRows);
        // Both focal length names come through here and both set the crop factor; only the name
        // ending in "lens" turns the flag on.
        focal.lensPicked = name.endsWith(u"lens");
        focal.lensCropFactor = 1.5;
        return focal;
    }
    ChartInput grid = input(statistic("brands"), chartRows);
    std::vector<std::string> keys;
    for (const SummaryRow& row : chartRows) {
        keys.push_back(row.key);
    }
    // 1500 columns are more than any chart drawn here has pixels across.
    grid.overTime = overTime(keys, months(1500), 3);
    return grid;
}

std::unique_ptr<ChartPainter> painterFor(const QString& name, const ChartInput& chart)
{
    // Focal lengths have no style of their own. They go to the bar kind, which has to choose the
    // painter by the input it is given; theFirstFocalLengthIsWrittenWhole() relies on getting a
    // FocalLengthsPainter that way.
    const ChartStyle style = name == u"donut"                ? ChartStyle::pie
                             : name.startsWith(u"over time") ? ChartStyle::overTime
                                                             : ChartStyle::bar;
    return chartKindFor(style)->painter(chart);
}

bool finite(const QRectF& rect)
{
    // Infinity would pass the comparisons with 0, so isfinite() is needed beside them. A size of
    // exactly 0 is accepted, since rows may count nothing.
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height()) && rect.width() >= 0 && rect.height() >= 0;
}

/// The places a painter put its marks: none of them may be NaN or of negative size.
std::vector<QRectF> marks(const ChartPainter& painter)
{
    std::vector<QRectF> found;
    // A painter class without a branch here adds only its accessible parts, so a new one needs its
    // own branch for its marks to be checked.
    if (const auto* bars = dynamic_cast<const BarChartPainter*>(&painter)) {
        found.push_back(bars->frame().plot);
        for (const auto& bar : bars->bars()) {
            found.push_back(bar.rect);
            for (const auto& piece : bar.pieces) {
                found.push_back(piece.rect);
            }
        }
    } else if (const auto* focal = dynamic_cast<const FocalLengthsPainter*>(&painter)) {
        found.push_back(focal->plot());
        for (const FocalGeometry::Point& point : focal->points()) {
            found.push_back(focal->barRect(point));
        }
    } else if (const auto* grid = dynamic_cast<const OverTimeChartPainter*>(&painter)) {
        // The loops go by shown(), the table the painter lays out, and not by the rows and columns
        // of the input.
        for (std::size_t row = 0; row < grid->shown().rows.size(); ++row) {
            for (std::size_t column = 0; column < grid->shown().columns.size(); ++column) {
                found.push_back(grid->grid().cell(row, column));
            }
        }
    } else if (const auto* pie = dynamic_cast<const PieChartPainter*>(&painter)) {
        found.push_back(pie->plot());
    }
    for (const ChartPart& part : painter.accessibleParts()) {
        found.push_back(part.rect);
    }
    return found;
}

/// Focal lengths from 14 mm up, thin bars and all, as a real folder of photos counts them.
std::vector<SummaryRow> focalLengthsFrom14()
{
    // 14 stands apart with the highest count. Then come 20, 23 and so on to 188, 57 lengths with
    // counts from 1 to 4: 20 counts 1, 23 counts 4.
    std::vector<std::pair<std::string, std::int64_t>> counts{{"14", 12}};
    for (int millimetres = 20; millimetres <= 190; millimetres += 3) {
        counts.emplace_back(std::to_string(millimetres), 1 + millimetres % 4);
    }
    return rows(counts);
}

/// Every label a painter placed: its texts along the axes, its names and numbers.
std::vector<QRectF> labelBoxes(const ChartPainter& painter)
{
    std::vector<QRectF> boxes;
    const auto add = [&boxes](const PlacedText& label) { boxes.emplace_back(label.at, label.size()); };
    // There is no branch for the donut: its list stays empty, which
    // axisLabelsLieWhollyInsideTheChart() would refuse.
    if (const auto* bars = dynamic_cast<const BarChartPainter*>(&painter)) {
        std::for_each(bars->countLabels().begin(), bars->countLabels().end(), add);
        for (const auto& [row, name] : bars->names()) {
            add(name);
        }
    } else if (const auto* focal = dynamic_cast<const FocalLengthsPainter*>(&painter)) {
        for (const PlacedText* label : focal->labels()) {
            add(*label);
        }
    } else if (const auto* grid = dynamic_cast<const OverTimeChartPainter*>(&painter)) {
        std::for_each(grid->rowLabels().begin(), grid->rowLabels().end(), add);
        for (const auto& [column, label] : grid->columnLabels()) {
            add(label);
        }
    }
    return boxes;
}

/// The width of what `text` inks in the label font, drawn alone.
int inkWidthAlone(const QString& text, const QColor& color)
{
    QImage alone(200, 40, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PlacedText label(text, ChartLabels::labelFont(), color);
    // Set away from the picture's edges, so that ink reaching a little past the label's own box is
    // measured too.
    label.at = QPointF(20, 10);
    label.draw(painter);
    painter.end();
    return inkBounds(alone, alone.rect(), Qt::white).width();
}

/// Whether every pixel of `image` outside `area` is still white.
bool untouchedOutside(const QImage& image, const QRect& area)
{
    const QRgb white = QColor(Qt::white).rgba();
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit format, as the pictures here have. Opaque white
        // has the same value with and without premultiplied alpha.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool inside = y >= area.top() && y <= area.bottom();
        for (int x = 0; x < image.width(); ++x) {
            // Skips the chart in one jump: for an area 900 wide starting at 50, x goes from 50 to
            // right(), which is 949, and the loop's own step goes on at 950. The area must not be
            // empty and must start within the picture, as only x == left() sets off the jump.
            if (inside && x == area.left()) {
                x = area.right();
                continue;
            }
            if (line[x] != white) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

class ChartPaintingTest : public test::AppTest {
    Q_OBJECT

private slots:
    void badInputDrawsInsideTheChartWithoutNaN_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<int>("input");
        const auto inputs = badRows();
        // The table holds the position of an input, not its rows: 10 inputs times 7 charts make 70
        // test rows.
        for (int index = 0; index < static_cast<int>(inputs.size()); ++index) {
            for (const QString& name : chartNames) {
                QTest::addRow("%s, %s", qPrintable(name), qPrintable(inputs[static_cast<std::size_t>(index)].first))
                    << name << index;
            }
        }
    }

    void badInputDrawsInsideTheChartWithoutNaN()
    {
        QFETCH(QString, chart);
        QFETCH(int, input);
        const std::vector<SummaryRow> chartRows = badRows()[static_cast<std::size_t>(input)].second;
        const ChartInput made = chartFor(chart, chartRows);
        const auto painter = painterFor(chart, made);
        // Drawn into the middle of a larger white picture, nothing may land outside the chart.
        QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const QRect area(50, 50, 900, 600);
        // Marks, paint and hover all go by the latest layout, so this comes before them.
        painter->layout(QRectF(area));
        for (const QRectF& mark : marks(*painter)) {
            QVERIFY2(finite(mark), qPrintable(QStringLiteral("a mark is not a number or of negative size")));
        }
        QPainter onScreen(&image);
        painter->paint(onScreen);
        // The painter must be finished before the pixels are read.
        onScreen.end();
        QVERIFY2(untouchedOutside(image, area), "drawn outside the chart");
        // Whatever the pointer hovers is one of the chart's rows.
        for (const QPointF point : {QPointF(60, 60), QPointF(500, 350), QPointF(940, 640), QPointF(-10, -10)}) {
            // Three points lie in the chart and one outside. They are tried before the second
            // layout below, which would move the chart away from them. No key at all is a valid
            // answer.
            const ChartHover hover = painter->hoverAt(point);
            QVERIFY(!hover.key || std::any_of(made.rows.begin(), made.rows.end(), [&](const SummaryRow& row) {
                return row.key == *hover.key;
            }));
        }
        // The share card draws the same chart at 960 × 720 scaled into 2400 × 1800.
        QImage card(2400, 1800, QImage::Format_ARGB32_Premultiplied);
        card.fill(Qt::white);
        // The same painter is laid out a second time. Nothing is compared afterwards; the step
        // asks that layout and paint get through at another size and under a scaled painter.
        painter->layout(QRectF(0, 0, 960, 720));
        QPainter onCard(&card);
        onCard.scale(2.5, 2.5);
        painter->paint(onCard);
    }

    void axisLabelsLieWhollyInsideTheChart_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<std::vector<SummaryRow>>("chartRows");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("focal lengths from 14 mm")
            << QStringLiteral("focal lengths") << focalLengthsFrom14() << QSizeF(640, 400);
        // Counts over the end bars wider than the padding; the 24 mark at the very start.
        QTest::newRow("focal lengths of a lens, counts at both ends")
            << QStringLiteral("focal lengths of a lens") << rows({{"24", 1234567}, {"70", 1234566}})
            << QSizeF(640, 400);
        // With the 36 years this makes 37 bars, which leaves each less than 18 of the 640 pixels,
        // too few for a year's name.
        std::vector<std::pair<std::string, std::int64_t>> years{{std::string(AxisTails::earlier), 9}};
        for (int year = 1990; year <= 2025; ++year) {
            years.emplace_back(std::to_string(year), year % 7 + 1);
        }
        QTest::newRow("upright bars narrower than their names")
            << QStringLiteral("upright bars") << rows(years) << QSizeF(640, 400);
        QTest::newRow("lying bars, count axis")
            << QStringLiteral("lying bars") << rows({{"Smaller items", 987654321}, {"a", 3}}) << QSizeF(640, 300);
        QTest::newRow("over time, two columns")
            << QStringLiteral("over time, 1500 months") << rows({{"Smaller items", 4}, {"b", 3}}) << QSizeF(150, 200);
    }

    void axisLabelsLieWhollyInsideTheChart()
    {
        QFETCH(QString, chart);
        QFETCH(std::vector<SummaryRow>, chartRows);
        QFETCH(QSizeF, size);
        // The input is a temporary that is gone after this statement, so the painter has to hold
        // what it needs for layout() and paint().
        const auto painter = painterFor(chart, chartFor(chart, chartRows));
        const QRectF area(QPointF(30, 20), size);
        painter->layout(area);
        const std::vector<QRectF> boxes = labelBoxes(*painter);
        QVERIFY(!boxes.empty());
        for (const QRectF& box : boxes) {
            // The hundredth of a pixel allows for rounding in the sums of doubles, not for visible
            // overhang.
            QVERIFY2(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box),
                qPrintable(QStringLiteral("a label at %1, %2, %3 × %4 reaches out of the chart")
                               .arg(box.x())
                               .arg(box.y())
                               .arg(box.width())
                               .arg(box.height())));
        }
        // Twice the chart's offset of 30 and 20, so the margin is equal on all sides: 640 × 400
        // gives a picture of 700 × 440.
        QImage image(size.toSize() + QSize(60, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter onto(&image);
        painter->paint(onto);
        onto.end();
        // replace() changes the fetched name itself, so this has to stay its last use. "focal
        // lengths" is saved as "labels-inside-focal-lengths".
        QVERIFY(
            saveScreen(image, QStringLiteral("charts"), QStringLiteral("labels-inside-") + chart.replace(u' ', u'-')));
    }

    void theFirstFocalLengthIsWrittenWhole()
    {
        // The chart cuts what crosses its edge: "14" at the very start of the axis read as "I4".
        const auto painter = painterFor(
            QStringLiteral("focal lengths"), chartFor(QStringLiteral("focal lengths"), focalLengthsFrom14()));
        const QRect area(30, 20, 640, 400);
        painter->layout(QRectF(area));
        const auto* focal = dynamic_cast<const FocalLengthsPainter*>(painter.get());
        QCOMPARE(focal->ticks().front(), 14.0);
        QImage image(area.size() + QSize(60, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter onto(&image);
        painter->paint(onto);
        onto.end();
        // The tick labels' strip under the plot, from the chart's left edge to short of the next tick.
        const int top = static_cast<int>(focal->plot().bottom()) + 2;
        // Starting below the plot keeps the bars out of the measurement, and stopping 12 px before
        // the second tick is meant to keep out that tick's label. At least two ticks are needed.
        const QRect strip(area.left(), top, static_cast<int>(focal->x(focal->ticks()[1]) - 12) - area.left(), 18);
        const QRect ink = inkBounds(image, strip, Qt::white);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.left() >= area.left());
        // A cut digit would ink fewer pixels than the same text drawn alone. One pixel of
        // difference is allowed, as smoothed edges depend on where between two pixels the text
        // starts.
        QVERIFY2(std::abs(ink.width() - inkWidthAlone(QStringLiteral("14"), Palette::darkText)) <= 1,
            qPrintable(QStringLiteral("\"14\" inks %1 px across").arg(ink.width())));
    }

    void hoverReachesNoRowThatCountsNothing()
    {
        const auto painter = painterFor(
            QStringLiteral("donut"), chartFor(QStringLiteral("donut"), rows({{"24", 0}, {"50", 5}, {"85", 0}})));
        painter->layout(QRectF(0, 0, 400, 400));
        // Walks clockwise around the middle in 72 steps at a radius of 150: 0° is (200, 50), 90°
        // is (350, 200). Rows of 0 have slices without any width, yet a hit test that includes
        // both ends of a slice could still find them at its border.
        for (int angle = 0; angle < 360; angle += 5) {
            const double radians = angle * M_PI / 180;
            const QPointF point(200 + 150 * std::sin(radians), 200 - 150 * std::cos(radians));
            QCOMPARE(painter->hoverAt(point).key, std::optional<std::string>("50"));
        }
    }
};

} // namespace corvel

// Fonts and painting need a GUI application object, which this macro creates. The .moc file is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(corvel::ChartPaintingTest)
#include "ChartPaintingTest.moc"
