#include <QTest>
#include <QVariantAnimation>

#include <algorithm>

#include "ChartFixtures.h"
#include "appearance/Palette.h"
#include "charts/ChartKinds.h"
#include "charts/ChartMark.h"
#include "charts/ChartPalette.h"
#include "charts/ChartView.h"
#include "common/EaseInOut.h"
#include "support/AppTest.h"
#include "support/PictureChecks.h"

namespace corvel {

using namespace test;

namespace {

const Motion countMotion{350, easeInOut()};

ChartMark bar(const std::string& key, QRectF rect, QColor color = Qt::black)
{
    return {key, {}, ChartMark::Shape::rect, {rect}, {QRectF(rect.left(), rect.bottom(), rect.width(), 0)}, color};
}

/// The mark of a row, or of a piece of one.
const ChartMark* find(const std::vector<ChartMark>& marks, const std::string& key, const std::string& part = {})
{
    const auto found = std::find_if(
        marks.begin(), marks.end(), [&](const ChartMark& mark) { return mark.key == key && mark.part == part; });
    return found == marks.end() ? nullptr : &*found;
}

/// The mark that is `mark` in another drawing.
const ChartMark* find(const std::vector<ChartMark>& marks, const ChartMark& mark)
{
    return find(marks, mark.key, mark.part);
}

/// Whether every edge of `middle` lies between (or on) the same edge of `from` and `to`, and some
/// edge strictly between where the two differ.
bool liesBetween(const ChartMark::Place& from, const ChartMark::Place& middle, const ChartMark::Place& to)
{
    const double edges[][3] = {{from.rect.left(), middle.rect.left(), to.rect.left()},
        {from.rect.top(), middle.rect.top(), to.rect.top()}, {from.rect.right(), middle.rect.right(), to.rect.right()},
        {from.rect.bottom(), middle.rect.bottom(), to.rect.bottom()}, {from.start, middle.start, to.start},
        {from.end, middle.end, to.end}};
    bool moved = false;
    for (const auto& [a, m, b] : edges) {
        if (m < std::min(a, b) - 1e-9 || m > std::max(a, b) + 1e-9) {
            return false;
        }
        moved = moved || (a != b && m != a && m != b);
    }
    return moved;
}

/// Two drawings of one chart: counts that change, a key that comes and one that goes.
struct Change {
    QString name;
    ChartStyle style;
    ChartInput before;
    ChartInput after;
    std::pair<std::string, std::string> kept; ///< the row and piece of a mark of both drawings that moves
};

std::vector<Change> changes()
{
    std::vector<Change> all;
    const auto brandsBefore = rows({{"Canon", 800}, {"Nikon", 400}, {"Sony", 300}, {"Apple", 100}});
    const auto brandsAfter = rows({{"Canon", 500}, {"Nikon", 700}, {"Sony", 300}, {"Fujifilm", 250}});
    all.push_back({QStringLiteral("donut"), ChartStyle::pie, input(statistic("brands"), brandsBefore),
        input(statistic("brands"), brandsAfter), {"Nikon", ""}});
    all.push_back({QStringLiteral("bars"), ChartStyle::bar, input(statistic("brands"), brandsBefore),
        input(statistic("brands"), brandsAfter), {"Canon", ""}});

    ChartInput splitBefore = input(statistic("countries"), rows({{"France", 600}, {"Japan", 420}}));
    splitBefore.split = split("countries", "brand", splitBefore.rows,
        {{"France", "Canon", 400, false}, {"France", "Nikon", 200, false}, {"Japan", "Canon", 420, false}});
    ChartInput splitAfter = input(statistic("countries"), rows({{"France", 900}, {"Japan", 420}}));
    splitAfter.split = split("countries", "brand", splitAfter.rows,
        {{"France", "Canon", 400, false}, {"France", "Nikon", 500, false}, {"Japan", "Canon", 300, false},
            {"Japan", "Sony", 120, false}});
    all.push_back({QStringLiteral("split-bars"), ChartStyle::bar, splitBefore, splitAfter,
        {"France", splitAfter.split->barSegments("France").at(1).series}});

    all.push_back({QStringLiteral("focal-lengths"), ChartStyle::bar,
        input(statistic("focalLengths"), rows({{"24", 420}, {"35", 260}, {"50", 380}, {"85", 140}})),
        input(statistic("focalLengths"), rows({{"24", 200}, {"35", 260}, {"50", 600}, {"135", 90}})), {"50", ""}});

    ChartInput gridBefore = input(statistic("brands"), brandsBefore);
    gridBefore.overTime = overTime({"Canon", "Nikon"}, {"2019", "2020", "2021"}, 1);
    ChartInput gridAfter = input(statistic("brands"), brandsAfter);
    gridAfter.overTime = overTime({"Canon", "Nikon", "Sony"}, {"2019", "2020", "2021"}, 40);
    all.push_back({QStringLiteral("over-time"), ChartStyle::overTime, gridBefore, gridAfter, {"Canon", "2020"}});
    return all;
}

/// A chart view on the light card, as the panel shows it.
struct Card {
    QWidget window;
    ChartView* view = new ChartView(countMotion, &window);

    Card()
    {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Palette::lightFill);
        window.setPalette(palette);
        window.resize(860, 560);
        view->setGeometry(20, 20, 820, 520);
    }

    /// Holds the move at `milliseconds` of its way.
    void at(int milliseconds) const
    {
        QVariantAnimation& animation = view->motion().animation();
        animation.pause();
        animation.setCurrentTime(milliseconds);
    }
};

} // namespace

class ChartMotionTest : public AppTest {
    Q_OBJECT

private slots:
    void marksMoveGrowAndShrinkBetweenTwoDrawings()
    {
        const ChartMark kept = bar("kept", QRectF(0, 50, 10, 50), QColor(0, 0, 0));
        ChartMark keptAfter = bar("kept", QRectF(20, 0, 10, 100), QColor(200, 100, 0));
        const ChartMark gone = bar("gone", QRectF(40, 60, 10, 40));
        const ChartMark arriving = bar("new", QRectF(60, 20, 10, 80));
        ChartMark reshaped = bar("cell", QRectF(80, 80, 10, 10));
        ChartMark reshapedAfter = reshaped;
        reshapedAfter.shape = ChartMark::Shape::ellipse;

        const std::vector<ChartMark> frame
            = marksBetween({kept, gone, reshaped}, {keptAfter, arriving, reshapedAfter}, 0.5);
        QCOMPARE(frame.size(), std::size_t(5));
        // What leaves is drawn first, under what stays and comes.
        QCOMPARE(frame[0].key, std::string("gone"));
        QVERIFY(frame[0].leaving && !find(frame, "kept")->leaving && !find(frame, "new")->leaving);
        QCOMPARE(frame[0].place.rect, QRectF(40, 80, 10, 20));
        QCOMPARE(frame[1].key, std::string("cell"));
        QCOMPARE(frame[1].shape, ChartMark::Shape::rect);
        QCOMPARE(find(frame, "kept")->place.rect, QRectF(10, 25, 10, 75));
        QCOMPARE(find(frame, "kept")->color, QColor(100, 50, 0));
        QCOMPARE(find(frame, "new")->place.rect, QRectF(60, 60, 10, 40));
        QCOMPARE(frame.back().shape, ChartMark::Shape::ellipse);

        const std::vector<ChartMark> ended = marksBetween({kept, gone}, {keptAfter, arriving}, 1);
        QCOMPARE(find(ended, "gone")->place.rect.height(), 0.0);
        QCOMPARE(find(ended, "kept")->place, keptAfter.place);
    }

    void aMiddleFrameDrawsBetweenTheTwoCounts_data()
    {
        QTest::addColumn<int>("change");
        const std::vector<Change> all = changes();
        for (std::size_t index = 0; index < all.size(); ++index) {
            QTest::newRow(all[index].name.toUtf8().constData()) << static_cast<int>(index);
        }
    }

    void aMiddleFrameDrawsBetweenTheTwoCounts()
    {
        QFETCH(int, change);
        const Change drawn = changes().at(static_cast<std::size_t>(change));
        const ChartKind& kind = *chartKindFor(drawn.style);
        Card card;
        card.view->setPainter(kind.painter(coloured(drawn.before, drawn.style)));
        card.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card.window));
        const std::vector<ChartMark> before = card.view->painter()->marks();
        const QImage first = card.window.grab().toImage();

        card.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)), true);
        QVERIFY(card.view->motion().running());
        const std::vector<ChartMark>& after = card.view->painter()->marks();
        card.at(175);
        const std::vector<ChartMark>& middle = card.view->motion().marks();
        const auto& [key, part] = drawn.kept;
        QVERIFY(find(before, key, part) && find(after, key, part));
        QVERIFY(
            liesBetween(find(before, key, part)->place, find(middle, key, part)->place, find(after, key, part)->place));
        // A key that comes has grown part of its way; one that goes is still there, shrinking.
        for (const ChartMark& mark : after) {
            if (!find(before, mark)) {
                QVERIFY(liesBetween(mark.empty, find(middle, mark)->place, mark.place));
            }
        }
        for (const ChartMark& mark : before) {
            if (!find(after, mark)) {
                QVERIFY(liesBetween(mark.place, find(middle, mark)->place, mark.empty));
            }
        }
        const QImage frame = card.window.grab().toImage();
        QVERIFY(saveScreen(frame, QStringLiteral("charts"), QStringLiteral("motion-middle-") + drawn.name));
        QVERIFY(frame != first);

        // The move ends on the new drawing, as a chart drawn without a move shows it.
        card.at(350);
        QVERIFY(!card.view->motion().running());
        Card still;
        still.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)));
        still.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&still.window));
        QCOMPARE(card.window.grab().toImage(), still.window.grab().toImage());
    }

    void aChangeOnTheWayStartsFromWhatIsDrawn()
    {
        const Change drawn = changes().at(1);
        const ChartKind& kind = *chartKindFor(drawn.style);
        Card card;
        card.view->setPainter(kind.painter(coloured(drawn.before, drawn.style)));
        card.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)), true);
        card.at(120);
        const std::vector<ChartMark> shown = card.view->motion().marks();

        ChartInput later = drawn.after;
        later.rows = rows({{"Canon", 100}, {"Nikon", 900}, {"Sony", 50}});
        card.view->setPainter(kind.painter(coloured(later, drawn.style)), true);
        card.at(0);
        for (const ChartMark& mark : shown) {
            const ChartMark* continued = find(card.view->motion().marks(), mark);
            QVERIFY(continued);
            QCOMPARE(continued->place, mark.place);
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
        QVERIFY(QTest::qWaitForWindowExposed(&card.window));
        card.view->setPainter(kind.painter(coloured(drawn.after, drawn.style)), true);
        card.at(20);
        // Nikon's bar has barely begun to grow: its new end is still empty card, yet points at Nikon.
        const ChartMark& nikon = *find(card.view->painter()->marks(), "Nikon");
        const QRectF& grown = nikon.place.rect;
        const bool upright = nikon.empty.rect.height() == 0;
        const QPoint end
            = (upright ? QPointF(grown.center().x(), grown.top() + 3) : QPointF(grown.right() - 3, grown.center().y()))
                  .toPoint();
        QVERIFY(!find(card.view->motion().marks(), "Nikon")->place.rect.contains(end));
        QTest::mouseMove(card.view, end);
        QTRY_VERIFY(!written.empty());
        QCOMPARE(written.back().key, std::optional<std::string>("Nikon"));

        const Change split = changes().at(2);
        card.view->setPainter(kind.painter(coloured(split.before, split.style)));
        card.view->setPainter(kind.painter(coloured(split.after, split.style)), true);
        card.at(20);
        QVERIFY(card.view->motion().running());
        QVERIFY(card.view->accessiblePart(0).name.startsWith(QStringLiteral("France, 900 photos.")));
    }

    void aChartOfAnotherKindFadesIn()
    {
        const Change drawn = changes().at(1);
        Card card;
        card.view->setPainter(chartKindFor(ChartStyle::pie)->painter(coloured(drawn.before, ChartStyle::pie)));
        card.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card.window));
        card.view->setPainter(chartKindFor(ChartStyle::bar)->painter(coloured(drawn.after, ChartStyle::bar)), true);
        QVERIFY(card.view->motion().leaving());
        card.at(175);
        QVERIFY(
            saveScreen(card.window.grab().toImage(), QStringLiteral("charts"), QStringLiteral("motion-middle-kind")));
        card.at(350);
        QVERIFY(!card.view->motion().leaving());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ChartMotionTest)
#include "ChartMotionTest.moc"
