/*
 * Shows painters of the chart kinds in a ChartView within a window, and paints them at card size
 * into a picture. Card builds the window and collects the hovers the view reports, while gallery()
 * supplies one input for each look a chart can take here. A painter is made from an input and
 * handed to the view, which then lays it out, paints it and asks it about the pointer. The picture
 * checks look for the colours that the input itself says its marks have.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include "ChartFixtures.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/ChartKinds.h"
#include "charts/ChartPalette.h"
#include "charts/ChartView.h"
#include "stats/AxisTails.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"

namespace corvel {

using namespace test;

namespace {

const std::string other(AxisTails::other);

/// A chart as the panel shows it: painted on the light card.
struct Card {
    QWidget window;
    ChartView* view = new ChartView({}, &window);
    std::vector<ChartHover> written;

    explicit Card(QSize size = QSize(900, 600))
    {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Palette::lightFill);
        window.setPalette(palette);
        // Leaves 24 px around the view: a chart of 900 × 600 sits in a window of 948 × 648.
        window.resize(size + QSize(48, 48));
        view->setGeometry(24, 24, size.width(), size.height());
        view->setHoverHandler([this](const ChartHover& hover) { written.push_back(hover); });
    }
};

std::vector<SummaryRow> brandRows()
{
    auto made = rows({{"Canon", 820}, {"Nikon", 410}, {"Sony", 300}, {"Fujifilm", 200}, {"Apple", 150}, {other, 120}});
    // Relies on the other row being last in the list. Its key stays the sentinel, and only the
    // label shown to the user changes.
    made.back().label = "Smaller brands";
    return made;
}

/// Years from 2014 with counts that rise and fall, some years empty.
OverTimeSummary varied(const std::vector<std::string>& names, int years)
{
    std::vector<OverTimeSummary::Column> columns;
    for (int year = 2014; year < 2014 + years; ++year) {
        columns.push_back({std::to_string(year), std::to_string(year), std::to_string(year)});
    }
    std::vector<OverTimeSummary::RowInput> table;
    for (std::size_t row = 0; row < names.size(); ++row) {
        std::vector<std::int64_t> cells;
        std::int64_t total = 0;
        for (int column = 0; column < years; ++column) {
            // A fixed formula, so the picture is the same in every run; the remainder keeps cells
            // below 97 and makes them fall now and then. In row 0, column 6 gives 2 * 39 = 78 and
            // column 7 gives 2 * 52 = 104, which becomes 7.
            cells.push_back(static_cast<std::int64_t>((row + 2) * static_cast<std::size_t>(column * column + 3) % 97));
            total += cells.back();
        }
        // The row's value is the sum of its cells, so the table agrees with itself.
        table.push_back({SummaryRow{names[row], names[row], total, 0}, cells, 0});
    }
    return OverTimeSummary::assemble(columns, table, false);
}

/// The colours a chart fills its marks with: its split's series, its ramp over time, else its rows'.
std::vector<QColor> markColours(const ChartInput& chart, ChartStyle style)
{
    if (style == ChartStyle::overTime) {
        return chart.ramp;
    }
    std::vector<QColor> colours;
    // A split replaces the row colours, as the pieces of a bar are then filled by series. These
    // maps are taken from the input as it is, so it must have been through coloured() first.
    for (const auto& [key, colour] : chart.split ? chart.splitColors : chart.colors) {
        colours.push_back(colour);
    }
    return colours;
}

/// How many of `colours` are drawn within `area`.
std::size_t coloursShown(const QImage& image, const QRect& area, const std::vector<QColor>& colours)
{
    // Counts entries, not distinct colours: if two rows share a colour it is found twice, and the
    // result can still equal the size of the list.
    return static_cast<std::size_t>(std::count_if(colours.begin(), colours.end(),
        [&](const QColor& colour) { return !colorBounds(image, area, colour).isEmpty(); }));
}

std::vector<std::pair<QString, std::pair<ChartStyle, ChartInput>>> gallery()
{
    // The first part of each entry also becomes the name of the saved picture, so it must be
    // unique and fit for a file name.
    std::vector<std::pair<QString, std::pair<ChartStyle, ChartInput>>> charts;
    charts.push_back({QStringLiteral("donut"), {ChartStyle::pie, input(statistic("brands"), brandRows())}});
    charts.push_back({QStringLiteral("bars"), {ChartStyle::bar, input(statistic("brands"), brandRows())}});
    charts.push_back({QStringLiteral("thin-bars"), {ChartStyle::bar, input(statistic("lenses"), manyRows(30))}});
    charts.push_back({QStringLiteral("years"),
        {ChartStyle::bar,
            input(statistic("years"), rows({{"2016", 40}, {"2017", 90}, {"2018", 160}, {"2019", 240}, {"2020", 120},
                                          {"2021", 300}, {"2022", 280}, {"2023", 410}, {"2024", 380}}))}});
    ChartInput split = input(statistic("countries"), rows({{"France", 600}, {"Japan", 420}, {"Italy", 250}}));
    // The pieces add up to their row: 300 + 200 + 100 for France, 120 + 300 for Japan, 250 for
    // Italy. The piece without a brand stands for photos whose brand isn't known.
    split.split = test::split("countries", "brand", split.rows,
        {{"France", "Canon", 300, false}, {"France", "Nikon", 200, false}, {"France", std::nullopt, 100, false},
            {"Japan", "Canon", 120, false}, {"Japan", "Sony", 300, false}, {"Italy", "Nikon", 250, false}});
    charts.push_back({QStringLiteral("split-bars"), {ChartStyle::bar, split}});
    // The shorter and longer keys are no lengths, so this chart has both tails beside its numbers.
    const auto focalRows
        = rows({{std::string(AxisTails::shorter), 30}, {"24", 420}, {"28", 180}, {"35", 260}, {"50", 380}, {"70", 90},
            {"85", 140}, {"105", 60}, {"135", 45}, {"200", 30}, {std::string(AxisTails::longer), 20}});
    charts.push_back({QStringLiteral("focal-lengths"), {ChartStyle::bar, input(statistic("focalLengths"), focalRows)}});
    ChartInput lens = input(
        statistic("focalLengths"), rows({{"16", 220}, {"18", 90}, {"23", 300}, {"27", 40}, {"33", 260}, {"55", 80}}));
    lens.lensPicked = true;
    lens.lensCropFactor = 1.5;
    charts.push_back({QStringLiteral("focal-lengths-lens"), {ChartStyle::bar, lens}});
    ChartInput grid = input(statistic("brands"), brandRows());
    // The grid covers 2014 to 2024 and leaves out the other row that brandRows() has.
    grid.overTime = varied({"Canon", "Nikon", "Sony", "Fujifilm", "Apple"}, 11);
    charts.push_back({QStringLiteral("over-time"), {ChartStyle::overTime, grid}});
    return charts;
}

} // namespace

class ChartViewTest : public test::AppTest {
    Q_OBJECT

private slots:
    void thePointerWritesTheHoverAndLeavingClearsIt()
    {
        Card card;
        card.view->setPainter(chartKindFor(ChartStyle::bar)->painter(input(statistic("brands"), brandRows())));
        card.window.show();
        // The pointer is moved only once the window is on screen, since the view has no size to go
        // by for sure before that.
        QVERIFY(waitForExposed(&card.window));
        const auto* painter = card.view->painter();
        const QPointF middle(card.view->width() / 2.0, 40);
        QTest::mouseMove(card.view, middle.toPoint());
        // Mouse moves arrive through the event loop, so the test waits for the first hover instead
        // of reading it at once.
        CORVEL_TRY_VERIFY(!card.written.empty());
        QCOMPARE(card.written.back().key, painter->hoverAt(middle).key);
        QVERIFY(card.written.back().key.has_value());
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers the event before it returns, so the cleared hover can be checked
        // without waiting.
        QApplication::sendEvent(card.view, &leave);
        QCOMPARE(card.written.back().key, std::optional<std::string>());
        // A hover written elsewhere is shown without being written back.
        const std::size_t writes = card.written.size();
        card.view->setHover(ChartHover{std::string("Nikon"), std::nullopt, std::nullopt, std::nullopt});
        QCOMPARE(card.view->painter()->input().hover.key, std::optional<std::string>("Nikon"));
        QCOMPARE(card.written.size(), writes);
    }

    void theChartTakesItsPaintersNameAndIdentifier()
    {
        ChartView view;
        ChartInput grid = input(statistic("brands"), brandRows());
        grid.overTime = overTime({"Canon"}, {"2020", "2021"});
        view.setPainter(chartKindFor(ChartStyle::overTime)->painter(grid));
        QCOMPARE(view.objectName(), QStringLiteral("statistics.overTime"));
        QVERIFY(view.accessibleName().startsWith(QStringLiteral("Over time chart of photos by brand")));
        // Taking the painter away must also clear the name it brought, or the empty view would
        // still be found under it.
        view.setPainter(nullptr);
        QVERIFY(view.objectName().isEmpty());
    }

    void everyKindOnScreenAndOnTheCard()
    {
        for (auto& [name, chart] : gallery()) {
            Card card;
            // coloured() fills in the colours for this style, and both the painter and
            // markColours() read them from the same input.
            const ChartInput input = coloured(chart.second, chart.first);
            const std::vector<QColor> colours = markColours(input, chart.first);
            card.view->setPainter(chartKindFor(chart.first)->painter(input));
            card.window.show();
            QVERIFY(waitForExposed(&card.window));
            QVERIFY(saveScreen(card.window, QStringLiteral("charts"), name));
            // Every colour the chart fills its marks with shows on screen.
            const QImage screen = card.window.grab().toImage();
            QCOMPARE(coloursShown(screen, card.view->geometry(), colours), colours.size());

            // The share card paints the same painter at 2.5 times into its picture.
            auto painter = chartKindFor(chart.first)->painter(input);
            QImage picture(2400, 1800, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Palette::lightFill);
            // A margin of 24 on all sides of 960 × 720, in the units before scaling.
            painter->layout(QRectF(24, 24, 912, 672));
            QPainter onCard(&picture);
            onCard.scale(2.5, 2.5);
            painter->paint(onCard);
            onCard.end();
            QVERIFY(saveScreen(picture, QStringLiteral("charts"), QStringLiteral("card-") + name));
            // On the card the chart fills most of its place, scaled, and never draws outside it.
            const QRect place(60, 60, 2280, 1680);
            const QRect ink = inkBounds(picture, picture.rect(), Palette::lightFill);
            QVERIFY2(place.contains(ink), qPrintable(name));
            // The ink must be taller than 1512 of the 1680 pixels, which a chart painted without
            // the scale could not reach. Width is left out, as a round chart need not fill it.
            QVERIFY2(ink.height() > place.height() * 9 / 10, qPrintable(name));
            QCOMPARE(coloursShown(picture, place, colours), colours.size());
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ChartViewTest)
#include "ChartViewTest.moc"
