#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

#include "ChartFixtures.h"
#include "appearance/Fonts.h"
#include "charts/BarChartPainter.h"
#include "charts/ChartKinds.h"
#include "charts/FocalLengthsPainter.h"
#include "charts/OverTimeChartPainter.h"
#include "charts/PieChartPainter.h"
#include "stats/AxisTails.h"
#include "support/AppTest.h"

namespace corvel {

using namespace test;

namespace {

const std::string other(AxisTails::other);
const std::string shorter(AxisTails::shorter);
const std::string longer(AxisTails::longer);
const std::int64_t nearLimit = (std::int64_t(1) << 53) - 1;

/// The rows each piece of bad input brings.
std::vector<std::pair<QString, std::vector<SummaryRow>>> badRows()
{
    std::vector<SummaryRow> labelled = rows({{"a", 5}, {"b", 3}});
    labelled[0].label
        = "Caf\u00e9\u0301\u0301 \U0001F469\u200D\U0001F4BB\U0001F1EB\U0001F1F7 with a very long name indeed";
    labelled[1].label = std::string("line\nbreak\0and NUL", 18);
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
        ChartInput split = input(statistic("countries"), chartRows);
        std::vector<SplitCount> counts;
        for (const SummaryRow& row : chartRows) {
            counts.push_back({row.key, "Canon", std::max<std::int64_t>(row.value / 2, 0), false});
            counts.push_back({row.key, std::nullopt, std::max<std::int64_t>(row.value - row.value / 2, 0), false});
        }
        split.split = test::split("countries", "brand", chartRows, counts);
        return split;
    }
    if (name.startsWith(u"focal lengths")) {
        ChartInput focal = input(statistic("focalLengths"), chartRows);
        focal.lensPicked = name.endsWith(u"lens");
        focal.lensCropFactor = 1.5;
        return focal;
    }
    ChartInput grid = input(statistic("brands"), chartRows);
    std::vector<std::string> keys;
    for (const SummaryRow& row : chartRows) {
        keys.push_back(row.key);
    }
    grid.overTime = overTime(keys, months(1500), 3);
    return grid;
}

std::unique_ptr<ChartPainter> painterFor(const QString& name, const ChartInput& chart)
{
    const ChartStyle style = name == u"donut"                ? ChartStyle::pie
                             : name.startsWith(u"over time") ? ChartStyle::overTime
                                                             : ChartStyle::bar;
    return chartKindFor(style)->painter(chart);
}

bool finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height()) && rect.width() >= 0 && rect.height() >= 0;
}

/// The places a painter put its marks: none of them may be NaN or of negative size.
std::vector<QRectF> marks(const ChartPainter& painter)
{
    std::vector<QRectF> found;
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

/// Whether every pixel of `image` outside `area` is still white.
bool untouchedOutside(const QImage& image, const QRect& area)
{
    const QRgb white = QColor(Qt::white).rgba();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool inside = y >= area.top() && y <= area.bottom();
        for (int x = 0; x < image.width(); ++x) {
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
        painter->layout(QRectF(area));
        for (const QRectF& mark : marks(*painter)) {
            QVERIFY2(finite(mark), qPrintable(QStringLiteral("a mark is not a number or of negative size")));
        }
        QPainter onScreen(&image);
        painter->paint(onScreen);
        onScreen.end();
        QVERIFY2(untouchedOutside(image, area), "drawn outside the chart");
        // Whatever the pointer hovers is one of the chart's rows.
        for (const QPointF point : {QPointF(60, 60), QPointF(500, 350), QPointF(940, 640), QPointF(-10, -10)}) {
            const ChartHover hover = painter->hoverAt(point);
            QVERIFY(!hover.key || std::any_of(made.rows.begin(), made.rows.end(), [&](const SummaryRow& row) {
                return row.key == *hover.key;
            }));
        }
        // The share card draws the same chart at 960 × 720 scaled into 2400 × 1800.
        QImage card(2400, 1800, QImage::Format_ARGB32_Premultiplied);
        card.fill(Qt::white);
        painter->layout(QRectF(0, 0, 960, 720));
        QPainter onCard(&card);
        onCard.scale(2.5, 2.5);
        painter->paint(onCard);
    }

    void hoverReachesNoRowThatCountsNothing()
    {
        const auto painter = painterFor(
            QStringLiteral("donut"), chartFor(QStringLiteral("donut"), rows({{"24", 0}, {"50", 5}, {"85", 0}})));
        painter->layout(QRectF(0, 0, 400, 400));
        for (int angle = 0; angle < 360; angle += 5) {
            const double radians = angle * M_PI / 180;
            const QPointF point(200 + 150 * std::sin(radians), 200 - 150 * std::cos(radians));
            QCOMPARE(painter->hoverAt(point).key, std::optional<std::string>("50"));
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ChartPaintingTest)
#include "ChartPaintingTest.moc"
