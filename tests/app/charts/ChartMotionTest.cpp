/*
 * Checks the way a chart moves from one drawing to the next: the blended numbers, the shapes in
 * between, and what happens when a move is interrupted, resized or pointed at. Pairs of inputs
 * from changes() are turned into painters and given to the view in a Card, first without a move
 * and then with one. Card::at() then holds the animation at a chosen time, so no test depends on
 * the speed of the machine. The fault functions read the marks of one layer and return an empty
 * string when the shape is sound, otherwise the reason to print.
 */
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "ChartFixtures.h"
#include "appearance/Palette.h"
#include "charts/BarChartPainter.h"
#include "charts/ChartBlend.h"
#include "charts/ChartKinds.h"
#include "charts/ChartView.h"
#include "charts/DonutGeometry.h"
#include "charts/PieChartPainter.h"
#include "statsmodel/StatisticsModel.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"

namespace corvel {

using namespace test;

namespace {

// Sector angles are in radians, beginning at 0 straight up, so a closed ring ends here.
constexpr double fullTurn = 2 * std::numbers::pi;

/// A scene's rows as "key:count@weight", and a row's pieces or cells after it in brackets.
QString summary(const ChartScene& scene)
{
    QStringList rows;
    for (const ChartScene::Row& row : scene.rows) {
        // QString::number writes six significant digits by default, which keeps tiny
        // floating-point errors out of the compared text.
        QString text = QString::fromStdString(row.key) + QLatin1Char(':') + QString::number(row.value)
                       + QLatin1Char('@') + QString::number(row.weight);
        QStringList parts;
        for (const ChartScene::Piece& piece : row.pieces) {
            parts << QString::fromStdString(piece.key) + QLatin1Char(':') + QString::number(piece.value);
        }
        for (const double cell : row.cells) {
            parts << QString::number(cell);
        }
        if (!parts.isEmpty()) {
            text += QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        rows << text;
    }
    return rows.join(QLatin1Char(' '));
}

// Weight and index keep their defaults; a test that needs an index sets it afterwards.
ChartScene::Row row(const std::string& key, double value, std::vector<ChartScene::Piece> pieces = {})
{
    ChartScene::Row made;
    made.key = key;
    made.value = value;
    made.pieces = std::move(pieces);
    return made;
}

/// Two drawings of one chart: counts that change, keys that come and go, and keys that change places.
struct Change {
    // Names the test row and also ends the file name of the picture saved half way.
    QString name;
    ChartStyle style;
    ChartInput before;
    ChartInput after;
};

// The bars give each row's total and the counts its pieces, so the counts of one country should
// add up to its bar: 400 + 200 + 100 = 700 for France. The split is made from made.rows, so the
// rows have to be there first.
ChartInput splitBars(
    const std::vector<std::pair<std::string, std::int64_t>>& bars, const std::vector<SplitCount>& counts)
{
    ChartInput made = input(statistic("countries"), rows(bars));
    made.split = split("countries", "brand", made.rows, counts);
    return made;
}

ChartInput grid(const std::vector<std::pair<std::string, std::int64_t>>& brands, const std::vector<std::string>& years,
    std::int64_t cell)
{
    // The keys are read back from the rows just made, so that the grid names the same brands in
    // the same order as the rows.
    ChartInput made = input(statistic("brands"), rows(brands));
    std::vector<std::string> keys;
    for (const SummaryRow& row : made.rows) {
        keys.push_back(row.key);
    }
    made.overTime = overTime(keys, years, cell);
    return made;
}

// Tests pick entries by position: the donut must stay first, the bars second and the split bars
// third. Add new changes after these.
std::vector<Change> changes()
{
    std::vector<Change> all;
    // Nikon overtakes Canon, Fujifilm comes and Apple goes.
    const auto brandsBefore = rows({{"Canon", 800}, {"Nikon", 400}, {"Sony", 300}, {"Apple", 100}});
    const auto brandsAfter = rows({{"Nikon", 900}, {"Canon", 500}, {"Sony", 300}, {"Fujifilm", 250}});
    all.push_back({QStringLiteral("donut"), ChartStyle::pie, input(statistic("brands"), brandsBefore),
        input(statistic("brands"), brandsAfter)});
    all.push_back({QStringLiteral("bars"), ChartStyle::bar, input(statistic("brands"), brandsBefore),
        input(statistic("brands"), brandsAfter)});
    // Nikon's series overtakes Canon's, Sony's comes and Leica's goes.
    all.push_back({QStringLiteral("split-bars"), ChartStyle::bar,
        splitBars(
            {{"France", 700}, {"Japan", 420}}, {{"France", "Canon", 400, false}, {"France", "Nikon", 200, false},
                                                   {"France", "Leica", 100, false}, {"Japan", "Canon", 420, false}}),
        splitBars({{"France", 900}, {"Japan", 420}},
            {{"France", "Canon", 300, false}, {"France", "Nikon", 600, false}, {"Japan", "Canon", 100, false},
                {"Japan", "Nikon", 200, false}, {"Japan", "Sony", 120, false}})});
    // Both totals stay as they are, 600 and 420; only the division into pieces is new.
    all.push_back({QStringLiteral("split-from-whole-bars"), ChartStyle::bar,
        input(statistic("countries"), rows({{"France", 600}, {"Japan", 420}})),
        splitBars({{"France", 600}, {"Japan", 420}},
            {{"France", "Canon", 400, false}, {"France", "Nikon", 200, false}, {"Japan", "Canon", 420, false}})});
    // 85 goes and 135 comes, 35 keeps its count, and the largest count rises from 420 to 600.
    all.push_back({QStringLiteral("focal-lengths"), ChartStyle::bar,
        input(statistic("focalLengths"), rows({{"24", 420}, {"35", 260}, {"50", 380}, {"85", 140}})),
        input(statistic("focalLengths"), rows({{"24", 200}, {"35", 260}, {"50", 600}, {"135", 90}}))});
    // Rows and columns change at once: Nikon overtakes Canon, Sony comes, 2019 goes and 2022
    // comes.
    all.push_back({QStringLiteral("over-time"), ChartStyle::overTime,
        grid({{"Canon", 3}, {"Nikon", 2}}, {"2019", "2020", "2021"}, 1),
        grid({{"Nikon", 120}, {"Sony", 90}, {"Canon", 80}}, {"2020", "2021", "2022"}, 40)});
    return all;
}

/// A chart view on the light card, as the panel shows it, moving as the panel's chart moves.
struct Card {
    // Must stay declared before the view, whose initializer takes it as parent. The window also
    // deletes the view, so the Card does not.
    QWidget window;
    ChartView* view = new ChartView(StatisticsModel::countAnimation(), &window);

    Card()
    {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Palette::lightFill);
        window.setPalette(palette);
        window.resize(860, 560);
        // Leaves 20 px of card on every side: 820 + 40 = 860 and 520 + 40 = 560.
        view->setGeometry(20, 20, 820, 520);
    }

    /// Holds the move at `milliseconds` of its way.
    void at(int milliseconds) const
    {
        // Pausing first keeps the clock from running on between two checks. The time is absolute,
        // so a test may also go back. Setting the full duration stops the animation, which is how
        // a test finishes a move.
        QVariantAnimation& animation = view->motion().animation();
        animation.pause();
        animation.setCurrentTime(milliseconds);
    }

    // The vector is a copy, but each layer only points to its painter and marks. Read them before
    // the next setPainter, or copy what has to outlast it.
    std::vector<ChartLayer> layers() const { return view->motion().layers(); }
};

/// The marks of one shape.
std::vector<const ChartMark*> ofShape(const std::vector<ChartMark>& marks, ChartMark::Shape shape)
{
    // The pointers lead into the vector passed in, so it must outlive the result and stay
    // unchanged.
    std::vector<const ChartMark*> found;
    for (const ChartMark& mark : marks) {
        if (mark.shape == shape) {
            found.push_back(&mark);
        }
    }
    return found;
}

bool near(double a, double b)
{
    // An absolute tolerance, because the values compared can be 0, where a relative one would
    // allow no error at all.
    return std::abs(a - b) < 1e-6;
}

/// Why the sectors of one drawing are no whole ring: each begins where the one before ends, the
/// first straight up and the last back there.
QString ringFault(const std::vector<ChartMark>& marks)
{
    std::vector<const ChartMark*> sectors = ofShape(marks, ChartMark::Shape::sector);
    // Marks need not come in ring order, so they are sorted by start before each is held against
    // the end of the one before. Sectors 0 to 2, 2 to 5 and 5 to 2π pass; were the second to start
    // at 2.1, it would be reported.
    std::sort(sectors.begin(), sectors.end(),
        [](const ChartMark* a, const ChartMark* b) { return a->place.start < b->place.start; });
    double end = 0;
    for (const ChartMark* sector : sectors) {
        // All sectors must also share one rectangle; a differing one is reported with the same
        // text.
        if (!near(sector->place.start, end) || sector->place.rect != sectors.front()->place.rect) {
            return QStringLiteral("%1 starts at %2, not at %3")
                .arg(QString::fromStdString(sector->key))
                .arg(sector->place.start)
                .arg(end);
        }
        end = sector->place.end;
    }
    // Without a single sector the end is still 0, so an empty drawing counts as a fault.
    return near(end, fullTurn) ? QString() : QStringLiteral("the ring ends at %1").arg(end);
}

/// Along the count axis, and across it.
struct Extent {
    double from;
    double to;
};

/// Why the bars of one drawing do not stand as bars do: each row's pieces closed up from one base
/// shared by all bars, parted by at most the 2 px between pieces, in a band of the row's own.
QString barsFault(const std::vector<ChartMark>& marks, bool upright)
{
    // For upright bars y grows downwards, so the sign is turned to make the base the smallest
    // value: a bar from top 100 to bottom 400 becomes -400 to -100. The checks below then work the
    // same for both directions.
    const auto along = [upright](const QRectF& rect) {
        return upright ? Extent{-rect.bottom(), -rect.top()} : Extent{rect.left(), rect.right()};
    };
    const auto across = [upright](const QRectF& rect) {
        return upright ? Extent{rect.left(), rect.right()} : Extent{rect.top(), rect.bottom()};
    };
    // The pieces of one bar share its key, so grouping by key rebuilds the stacks.
    std::map<std::string, std::vector<QRectF>> stacks;
    for (const ChartMark& mark : marks) {
        stacks[mark.key].push_back(mark.place.rect);
    }
    std::optional<double> base;
    std::vector<Extent> bands;
    for (auto& [key, pieces] : stacks) {
        const QString name = QString::fromStdString(key);
        std::sort(pieces.begin(), pieces.end(),
            [&](const QRectF& a, const QRectF& b) { return along(a).from < along(b).from; });
        // The first stack sets the base and every later one is held against it.
        base = base.value_or(along(pieces.front()).from);
        if (!near(along(pieces.front()).from, *base)) {
            return name + QStringLiteral(" does not stand on the base");
        }
        for (std::size_t index = 1; index < pieces.size(); ++index) {
            // A negative opening means that two pieces overlap. A piece ending at 120 may be
            // followed by one starting anywhere from 120 to 122.
            const double opening = along(pieces[index]).from - along(pieces[index - 1]).to;
            if (opening < -1e-6 || opening > 2 + 1e-6) {
                return name + QStringLiteral(" opens %1 px between two pieces").arg(opening);
            }
            if (!near(across(pieces[index]).from, across(pieces[0]).from)
                || !near(across(pieces[index]).to, across(pieces[0]).to)) {
                return name + QStringLiteral(" has a piece beside its stack");
            }
        }
        // One piece is enough for the band, since the others were just found to have the same one.
        bands.push_back(across(pieces.front()));
    }
    // Once sorted by their start, only neighbours need comparing. Bands that merely touch are
    // allowed.
    std::sort(bands.begin(), bands.end(), [](const Extent& a, const Extent& b) { return a.from < b.from; });
    for (std::size_t index = 1; index < bands.size(); ++index) {
        if (bands[index].from < bands[index - 1].to - 1e-6) {
            return QStringLiteral("two bars overlap");
        }
    }
    return {};
}

/// Why the cells of one drawing make no grid: every row's cells centred on one line, every column's
/// on one, and no two cells over each other.
QString gridFault(const std::vector<ChartMark>& marks)
{
    const std::vector<const ChartMark*> cells = ofShape(marks, ChartMark::Shape::rect);
    for (const ChartMark* a : cells) {
        for (const ChartMark* b : cells) {
            if (a == b) {
                continue;
            }
            // Rectangles that lie apart intersect in an empty one of area 0. Cells sharing an
            // edge, or still without any size, pass as well.
            const QRectF both = a->place.rect.intersected(b->place.rect);
            if (both.width() * both.height() > 1e-6) {
                return QStringLiteral("two cells overlap");
            }
            // The key names a cell's row and the part its column. Centres are compared rather than
            // edges, so cells of different sizes may share a line.
            if (a->key == b->key && !near(a->place.rect.center().y(), b->place.rect.center().y())) {
                return QString::fromStdString(a->key) + QStringLiteral(" leaves its row");
            }
            if (a->part == b->part && !near(a->place.rect.center().x(), b->place.rect.center().x())) {
                return QString::fromStdString(a->part) + QStringLiteral(" leaves its column");
            }
        }
    }
    return {};
}

QString chartFault(const Change& change, const ChartPainter& painter, const std::vector<ChartMark>& marks)
{
    // The style alone decides for donuts and grids. Bars have two kinds of painter, told apart
    // below by their type, because focal lengths may overlap and would fail the test for separate
    // bands.
    switch (change.style) {
    case ChartStyle::pie:
        return ringFault(marks);
    case ChartStyle::overTime:
        return gridFault(marks);
    case ChartStyle::bar:
        break;
    }
    if (const auto* bars = dynamic_cast<const BarChartPainter*>(&painter)) {
        return barsFault(marks, bars->frame().upright);
    }
    // Focal lengths stand at their lengths, side by side or over each other, all on one base.
    for (const ChartMark& mark : marks) {
        if (!near(mark.place.rect.bottom(), marks.front().place.rect.bottom()) || mark.place.rect.height() < 0) {
            return QString::fromStdString(mark.key) + QStringLiteral(" does not stand on the base");
        }
    }
    return {};
}

} // namespace

class ChartMotionTest : public AppTest {
    Q_OBJECT

private slots:
    void aBlendMovesEveryCountAndKeepsBothOrders()
    {
        ChartScene from;
        from.rows = {row("a", 10, {{"x", 4, {}}, {"y", 6, {}}}), row("b", 20), row("c", 30)};
        ChartScene to;
        to.rows = {row("c", 40), row("a", 10, {{"y", 7, {}}, {"z", 3, {}}}), row("d", 5)};
        for (std::uint32_t index = 0; index < to.rows.size(); ++index) {
            // The index tells where a row leads in the new drawing. Only the target rows get one,
            // so the checks below show that the blend takes it from there.
            to.rows[index].index = index;
        }
        const ChartBlend blend(from, to);
        // A key of one drawing only goes with the key of both before it; c and a change places.
        QVERIFY(blend.reorders());
        // Half way c is (30 + 40) / 2 = 35. A key missing on one side counts as 0 there, so b
        // falls from 20 to 10 and d has risen to 2.5, both at half weight; pieces do the same,
        // with x going from 4 to 2. False asks for the old order, true for the new.
        QCOMPARE(summary(blend.at(0.5, false)), QStringLiteral("a:10@1[x:2 y:6.5 z:1.5] b:10@0.5 d:2.5@0.5 c:35@1"));
        QCOMPARE(summary(blend.at(0.5, true)), QStringLiteral("c:35@1 a:10@1[x:2 y:6.5 z:1.5] b:10@0.5 d:2.5@0.5"));
        // At either end the rows and pieces of the other drawing are still listed, with a count of
        // 0 and, for rows, a weight of 0.
        QCOMPARE(summary(blend.at(0, false)), QStringLiteral("a:10@1[x:4 y:6 z:0] b:20@1 d:0@0 c:30@1"));
        QCOMPARE(summary(blend.at(1, true)), QStringLiteral("c:40@1 a:10@1[x:0 y:7 z:3] b:0@0 d:5@1"));
        // Where a row leads to in the drawing moved to; a row on its way out leads nowhere.
        const ChartScene middle = blend.at(0.5, true);
        QCOMPARE(middle.rows[1].index, std::optional<std::uint32_t>(1));
        QCOMPARE(middle.rows[2].index, std::nullopt);

        // Columns come and go as rows do, and every row's cells go with them.
        ChartScene years;
        years.columns = {{"2019", 1, {}}, {"2020", 1, {}}};
        years.rows = {row("r", 3)};
        years.rows[0].cells = {1, 2};
        ChartScene later;
        later.columns = {{"2020", 1, {}}, {"2021", 1, {}}};
        later.rows = {row("r", 7)};
        later.rows[0].cells = {3, 4};
        const ChartBlend moved(years, later);
        QVERIFY(!moved.reorders());
        const ChartScene half = moved.at(0.5, false);
        // The columns become 2019, 2020 and 2021. The cells are 1 to 0 giving 0.5, 2 to 3 giving
        // 2.5 and 0 to 4 giving 2, while the row goes from 3 to 7.
        QCOMPARE(summary(half), QStringLiteral("r:5@1[0.5 2.5 2]"));
        QCOMPARE(half.columns.size(), std::size_t(3));
        QCOMPARE(half.columns[0].weight, 0.5);
        QCOMPARE(half.columns[2].key, std::string("2021"));
    }

    void everyFrameOfAMoveIsAWholeChart_data()
    {
        // Only a position goes through the table and the test builds the list anew, so changes()
        // must return the same list on each call.
        QTest::addColumn<int>("change");
        const std::vector<Change> all = changes();
        for (std::size_t index = 0; index < all.size(); ++index) {
            QTest::newRow(all[index].name.toUtf8().constData()) << static_cast<int>(index);
        }
    }

    void everyFrameOfAMoveIsAWholeChart()
    {
        QFETCH(int, change);
        const Change drawn = changes().at(static_cast<std::size_t>(change));
        const ChartKind& kind = *chartKindFor(drawn.style);
        Card card;
        // Set without a move, so this drawing stands at once and can be pictured as the starting
        // point.
        card.view->setPainter(kind.painter(coloured(drawn.before, drawn.style)));
        card.window.show();
        QVERIFY(waitForExposed(&card.window));
        const QImage first = card.window.grab().toImage();

        card.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)), true);
        QVERIFY(card.view->motion().running());
        const int duration = card.view->motion().animation().duration();
        // The step is a whole number and must not be 0, so the duration has to be at least 12 ms.
        // A duration of 350 would give steps of 29 and 13 frames, the last at 348. The end itself
        // is left out, as the move is over there.
        for (int milliseconds = 0; milliseconds < duration; milliseconds += duration / 12) {
            card.at(milliseconds);
            // Each layer is checked by itself: while one order fades into another, marks of
            // different layers may lie over each other.
            for (const ChartLayer& layer : card.layers()) {
                const QString fault = chartFault(drawn, *layer.painter, *layer.marks);
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("at %1 ms: ").arg(milliseconds) + fault));
            }
        }
        // A second card that never moves gives the picture the finished move must match pixel by
        // pixel.
        Card still;
        still.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)));
        still.window.show();
        QVERIFY(waitForExposed(&still.window));
        const QImage last = still.window.grab().toImage();
        // Half way the chart is neither of the two drawings; the move ends on the new one, as a chart
        // drawn without a move shows it.
        card.at(duration / 2);
        const QImage frame = card.window.grab().toImage();
        QVERIFY(saveScreen(frame, QStringLiteral("charts"), QStringLiteral("motion-middle-") + drawn.name));
        QVERIFY(frame != first && frame != last);
        // Comes last, because reaching the end stops the motion and no frame in between could be
        // held after it.
        card.at(duration);
        QVERIFY(!card.view->motion().running());
        QCOMPARE(card.window.grab().toImage(), last);
    }

    void aReorderingDonutKeepsItsRingWhole()
    {
        const Change donut = changes().front();
        const ChartKind& kind = *chartKindFor(ChartStyle::pie);
        Card card;
        card.view->setPainter(kind.painter(coloured(donut.before, ChartStyle::pie)));
        card.window.show();
        QVERIFY(waitForExposed(&card.window));
        card.view->setPainter(kind.painter(coloured(donut.after, ChartStyle::pie)), true);
        card.at(card.view->motion().animation().duration() / 2);
        // Canon and Nikon change places, so the old and the new order are drawn as separate
        // layers.
        QVERIFY(card.layers().size() >= 2);
        // Drawn on nothing, every degree round the middle of the ring is covered: nowhere would the
        // card show through.
        QImage frame(card.view->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and leftover alpha would pass for a covered ring.
        frame.fill(Qt::transparent);
        // Empty flags leave out the window background, so any alpha in the image was painted by
        // the chart.
        card.view->render(&frame, QPoint(), QRegion(), QWidget::RenderFlags());
        const auto* painter = dynamic_cast<const PieChartPainter*>(card.view->painter());
        QVERIFY(painter);
        const QPointF centre = painter->plot().center();
        // Half way between the inner and the outer edge of the ring. With an outer radius of 200
        // and a ratio of 0.6 the edges would be 120 and 200, and the radius 160.
        const double radius = painter->plot().width() / 2 * (1 + DonutGeometry::innerRatio) / 2;
        int covered = 0;
        for (int degree = 0; degree < 360; ++degree) {
            const double angle = degree * std::numbers::pi / 180;
            // Degree 0 is straight up and degrees run clockwise; the cosine is negated because y
            // grows downwards.
            const QPoint at = (centre + QPointF(std::sin(angle), -std::cos(angle)) * radius).toPoint();
            // Where two sectors meet, their edges share a pixel and cover three quarters of it at least.
            QVERIFY2(qAlpha(frame.pixel(at)) > 180, qPrintable(QStringLiteral("the ring is open at %1°").arg(degree)));
            // Alpha runs to 255. A pixel on a seam may be a little short of it, so whole cover is
            // counted apart, and up to 30 degrees may miss it.
            covered += qAlpha(frame.pixel(at)) >= 254 ? 1 : 0;
        }
        QVERIFY2(covered >= 330,
            qPrintable(QStringLiteral("the ring is wholly covered at %1 of 360 degrees only").arg(covered)));
    }

    void aChangeOnTheWayStartsFromWhatIsDrawn_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("reordered");
        QTest::newRow("counts on their way") << static_cast<int>(ChartStyle::bar) << false;
        QTest::newRow("keys changing places") << static_cast<int>(ChartStyle::bar) << true;
        QTest::newRow("a chart of another kind fading in") << static_cast<int>(ChartStyle::pie) << false;
    }

    void aChangeOnTheWayStartsFromWhatIsDrawn()
    {
        QFETCH(int, style);
        QFETCH(bool, reordered);
        const auto from = static_cast<ChartStyle>(style);
        const Change bars = changes().at(1);
        ChartInput before = bars.before;
        if (!reordered) {
            // The same keys in the same order as the new bars, so only counts change and one layer
            // is enough.
            before.rows = rows({{"Nikon", 500}, {"Canon", 450}, {"Sony", 100}, {"Fujifilm", 50}});
        }
        Card card;
        card.view->setPainter(chartKindFor(from)->painter(coloured(before, from)));
        card.view->setPainter(chartKindFor(ChartStyle::bar)->painter(coloured(bars.after, ChartStyle::bar)), true);
        card.at(120);
        // What is drawn, as it stands: the painters go with the change.
        struct Drawing {
            QString chart;
            std::vector<ChartMark> marks;
            double weight;
        };
        std::vector<Drawing> shown;
        for (const ChartLayer& layer : card.layers()) {
            // Marks and name are copied here, since the pointers in the layers do not survive the
            // next setPainter.
            shown.push_back({layer.painter->accessibleName(), *layer.marks, layer.weight});
        }
        // Keys changing places or another kind of chart need an old and a new layer; mere counts
        // move within one.
        QCOMPARE(shown.size(), std::size_t(reordered || from != ChartStyle::bar ? 2 : 1));

        // The same names and the same largest count: the chart lies where it lay.
        ChartInput later = bars.after;
        // Canon and Nikon swap again, so this second change reorders too, while 900 stays the
        // largest count and keeps the scale.
        later.rows = rows({{"Canon", 100}, {"Nikon", 900}, {"Sony", 50}, {"Fujifilm", 300}});
        card.view->setPainter(chartKindFor(ChartStyle::bar)->painter(coloured(later, ChartStyle::bar)), true);
        card.at(0);
        // Every drawing is still there, as it was and at the weight it had.
        const std::vector<ChartLayer> continued = card.layers();
        // At 0 ms the second change has added no layer yet, even though it reorders.
        QCOMPARE(continued.size(), shown.size());
        for (const Drawing& drawing : shown) {
            // The order of the layers is left open. Weight, chart name and every mark must agree
            // within one layer, and passing both ends to std::equal makes a differing number of
            // marks fail too.
            QVERIFY(std::any_of(continued.begin(), continued.end(), [&](const ChartLayer& layer) {
                return qFuzzyCompare(layer.weight, drawing.weight) && layer.painter->accessibleName() == drawing.chart
                       && std::equal(layer.marks->begin(), layer.marks->end(), drawing.marks.begin(),
                           drawing.marks.end(),
                           [](const ChartMark& a, const ChartMark& b) { return a.key == b.key && a.place == b.place; });
            }));
        }
    }

    void aMoveGoesOnWhereTheChartNowLies()
    {
        // A donut changing order, changed again on its way: what fades out and what moves in both
        // follow the chart when its area changes, as it does while a row above it comes or goes.
        const Change donut = changes().front();
        const ChartKind& kind = *chartKindFor(ChartStyle::pie);
        Card card;
        card.window.show();
        QVERIFY(waitForExposed(&card.window));
        card.view->setPainter(kind.painter(coloured(donut.before, ChartStyle::pie)));
        card.view->setPainter(kind.painter(coloured(donut.after, ChartStyle::pie)), true);
        card.at(120);
        card.view->setPainter(kind.painter(coloured(donut.before, ChartStyle::pie)), true);
        card.at(60);
        // From 820 × 520 to 620 × 400 in the middle of the second move, when layers of the first
        // are still fading.
        card.view->resize(card.view->width() - 200, card.view->height() - 120);
        QVERIFY(saveScreen(card.window.grab().toImage(), QStringLiteral("charts"), QStringLiteral("motion-resized")));
        const auto* painter = dynamic_cast<const PieChartPainter*>(card.view->painter());
        QVERIFY(painter);
        const std::vector<ChartLayer> layers = card.layers();
        // The second change reorders as well, so its drawing joins the two that were already on
        // their way.
        QVERIFY(layers.size() >= 3);
        for (const ChartLayer& layer : layers) {
            QVERIFY(ringFault(*layer.marks).isEmpty());
            // A layer that kept its old rectangle would differ from the plot, which is read after
            // the resize.
            QCOMPARE(layer.marks->front().place.rect, painter->plot());
        }
    }

    void thePointerAndAssistiveTechnologyMeetTheNewCounts()
    {
        const Change drawn = changes().at(1);
        const ChartKind& kind = *chartKindFor(drawn.style);
        Card card;
        std::vector<ChartHover> written;
        card.view->setHoverHandler([&](const ChartHover& hover) { written.push_back(hover); });
        card.view->setPainter(kind.painter(coloured(drawn.before, drawn.style)));
        card.window.show();
        QVERIFY(waitForExposed(&card.window));
        card.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)), true);
        card.at(20);
        // Fujifilm's bar has barely begun to grow: where it ends the card is still empty, yet points at
        // Fujifilm.
        const auto& marks = card.view->painter()->marks();
        const ChartMark& fujifilm
            = *std::find_if(marks.begin(), marks.end(), [](const ChartMark& mark) { return mark.key == "Fujifilm"; });
        const QRectF& grown = fujifilm.place.rect;
        // The view's painter holds the finished bars, while the layers hold what is drawn now.
        // Going 3 px in from the end keeps the point inside the bar after rounding to whole
        // pixels.
        const QPoint end = QPointF(grown.right() - 3, grown.center().y()).toPoint();
        for (const ChartLayer& layer : card.layers()) {
            for (const ChartMark& mark : *layer.marks) {
                // Makes sure that the point is empty at this moment; otherwise the hover below
                // could come from a bar as drawn.
                QVERIFY(!mark.place.rect.contains(end));
            }
        }
        QTest::mouseMove(card.view, end);
        CORVEL_TRY_VERIFY(!written.empty());
        QCOMPARE(written.back().key, std::optional<std::string>("Fujifilm"));

        const Change split = changes().at(2);
        // Without a move this replaces the chart still on its way, so the next change starts from
        // the split bars alone.
        card.view->setPainter(kind.painter(coloured(split.before, split.style)));
        card.view->setPainter(kind.painter(coloured(split.after, split.style)), true);
        card.at(20);
        QVERIFY(card.view->motion().running());
        // France goes from 700 to 900. The drawing has hardly left 700 after 20 ms, but the new
        // total is already announced.
        QVERIFY(card.view->accessiblePart(0).name.startsWith(QStringLiteral("France, 900 photos.")));
    }

    void aChartOfAnotherKindFadesIn()
    {
        const Change drawn = changes().at(1);
        Card card;
        card.view->setPainter(chartKindFor(ChartStyle::pie)->painter(coloured(drawn.before, ChartStyle::pie)));
        card.window.show();
        QVERIFY(waitForExposed(&card.window));
        card.view->setPainter(chartKindFor(ChartStyle::bar)->painter(coloured(drawn.after, ChartStyle::bar)), true);
        // The old chart lies at the back and the new one in front, and the view already names the
        // new painter as its own.
        card.at(175);
        const std::vector<ChartLayer> layers = card.layers();
        QCOMPARE(layers.size(), std::size_t(2));
        QVERIFY(layers.front().painter->accessibleName().startsWith(QStringLiteral("Donut chart")));
        QVERIFY(layers.back().painter == card.view->painter());
        QVERIFY(
            saveScreen(card.window.grab().toImage(), QStringLiteral("charts"), QStringLiteral("motion-middle-kind")));
        // The time is a fixed number here, not read from the animation: if the duration grew
        // beyond 350 ms, the motion would still be running and this would fail.
        card.at(350);
        QVERIFY(!card.view->motion().running());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ChartMotionTest)
#include "ChartMotionTest.moc"
