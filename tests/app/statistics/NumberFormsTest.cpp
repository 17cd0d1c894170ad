#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <tuple>

#include "charts/BarGeometry.h"
#include "charts/ListRowPainter.h"
#include "share/ShareCardContents.h"
#include "share/ShareCardPainter.h"
#include "statistics/ListRows.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticList.h"
#include "statistics/StatisticsView.h"
#include "stats/NumberText.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/PaintedTexts.h"
#include "support/Patience.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

/// How numbers read under one locale setting of the environment: the digit grouping of counts and
/// the whole patterns of counts, percentages and one-decimal shares.
struct Forms {
    const char* setting;
    QChar group;
    QRegularExpression count;
    QRegularExpression percent;
    QRegularExpression share;
};

const Forms& formsOf(std::string_view setting)
{
    static const Forms english{"C.UTF-8", u',', QRegularExpression(QStringLiteral(R"(^\d{1,3}(,\d{3})*$)")),
        QRegularExpression(QStringLiteral(R"(^\d{1,3}%$)")), QRegularExpression(QStringLiteral(R"(^\d{1,3}\.\d%$)"))};
    static const Forms german{"de_DE.UTF-8", u'.', QRegularExpression(QStringLiteral(R"(^\d{1,3}(\.\d{3})*$)")),
        QRegularExpression(QStringLiteral("^\\d{1,3}\u00A0%$")),
        QRegularExpression(QStringLiteral("^\\d{1,3},\\d\u00A0%$"))};
    return setting == german.setting ? german : english;
}

/// The environment's setting, as the number text reads it.
std::string_view environmentSetting()
{
    return NumberText::numericSetting(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG"));
}

const Forms& forms()
{
    return formsOf(environmentSetting());
}

/// `count` (not negative) with the grouping of `forms`, three digits to a group.
QString grouped(std::int64_t count)
{
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, forms().group);
    }
    return digits;
}

/// A year label of the date band or the year axis: plain digits, never grouped.
bool isYear(const QString& text)
{
    static const QRegularExpression year(QStringLiteral(R"(^(19[7-9]\d|20\d\d)$)"));
    return year.match(text).hasMatch();
}

/// Every painted text made only of digits, separators and a percent sign is a count, a percentage
/// or a share in the locale's forms, or a year.
void checkNumbers(const QStringList& texts)
{
    static const QRegularExpression number(QStringLiteral("^[\\d.,\u00A0%]*\\d[\\d.,\u00A0%]*$"));
    for (const QString& text : texts) {
        if (!number.match(text).hasMatch() || isYear(text)) {
            continue;
        }
        const bool inForm = forms().count.match(text).hasMatch() || forms().percent.match(text).hasMatch()
                            || forms().share.match(text).hasMatch();
        QVERIFY2(inForm, qPrintable(QStringLiteral("\"%1\" is not in the locale's form").arg(text)));
    }
}

/// Photos in the thousands from two cameras: 1,500 from a Canon, 300 from a Fujifilm, so that the
/// list, the donut's centre and the bars' axis all show counts past a thousand.
std::vector<MediaItem> manyPhotos()
{
    std::vector<MediaItem> items;
    for (const auto& [make, model, count] : {std::tuple("Canon", "Canon EOS R5", 1500), {"FUJIFILM", "X-T5", 300}}) {
        for (int i = 0; i < count; ++i) {
            MediaItem item("photo-" + std::to_string(items.size()), MediaKind::photo);
            item.captureDate = "2021-03-04T10:00:00";
            item.makeRaw = make;
            item.modelRaw = model;
            items.push_back(std::move(item));
        }
    }
    return items;
}

} // namespace

/// The window and the share card write every number through one formatter: under Debian's default
/// locale in the English forms ("1,448", "62%"), under a German one in German forms ("1.448",
/// "62 %"). The test runs once under each (see the test list).
class NumberFormsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppTest::initTestCase();
        const std::string_view setting = environmentSetting();
        QVERIFY2(setting == "C.UTF-8" || setting == "de_DE.UTF-8",
            "run with LC_ALL=C.UTF-8 or LC_ALL=de_DE.UTF-8, as the test list does");
    }

    void theStatisticsScreenWritesEveryCountAlike()
    {
        StatisticsFixture fixture;
        const std::int64_t source = fixture.addItems("folder", "Many", manyPhotos());
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{source}), QStringLiteral("Synthetic"),
            false, fixture.store->itemCount(source, MediaKind::photo), fixture.defaults, fixture.environment());
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        model.load();
        QVERIFY(test::showWindow(view, QSize(1280, 820)));
        QVERIFY(showsSelected(view, model, fixture));
        const Statistic& brands = statistic("brands");
        QCOMPARE(model.selected().id, brands.id);

        // The header, the list and the donut's centre.
        QCOMPARE(model.drawnChartStyle(brands), ChartStyle::pie);
        QCOMPARE(view.findChild<TextLine*>(QStringLiteral("statistics.photoCount"))->text(),
            grouped(model.photoCount()) + QStringLiteral(" photos"));
        const auto summary = model.summary(brands);
        QVERIFY(summary && summary->summary.total >= 1000);
        checkRows(view);
        QStringList texts = test::paintedTexts(view);
        QVERIFY2(texts.contains(grouped(summary->summary.total)), qPrintable(texts.join(QLatin1Char('|'))));
        checkNumbers(texts);

        // The same counts as bars, whose axis reaches past a thousand.
        model.setChartStyle(ChartStyle::bar, brands);
        QVERIFY(test::waitFor([&] {
            fixture.drain();
            return model.drawnChartStyle(brands) == ChartStyle::bar
                   && view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr;
        }));
        const std::vector<std::int64_t> ticks = BarGeometry::valueAxis(summary->summary.chartRows).ticks();
        QVERIFY(!ticks.empty() && ticks.back() >= 1000);
        checkRows(view);
        texts = test::paintedTexts(view);
        for (const std::int64_t tick : ticks) {
            QVERIFY2(texts.contains(grouped(tick)), qPrintable(grouped(tick)));
        }
        checkNumbers(texts);
    }

    void theShareCardWritesThemAlike()
    {
        StatisticsFixture fixture;
        StatisticsModel model(*fixture.store, SourceRecordId{fixture.addItems("folder", "Many", manyPhotos())},
            QStringLiteral("Synthetic"), false, 0, fixture.defaults, fixture.environment());
        fixture.loaded(model);
        const Statistic& brands = statistic("brands");
        for (const ChartStyle style : {ChartStyle::pie, ChartStyle::bar}) {
            model.setChartStyle(style, brands);
            fixture.drain();
            QCOMPARE(model.drawnChartStyle(brands), style);
            const AccentColors accent;
            const std::optional<ShareCardContent> content
                = shareCardContent(model, ShownStatistic::of(model, accent), accent, QStringLiteral("corvel.example"));
            QVERIFY(content);
            const QString total = grouped(content->card.total);
            QVERIFY(QString::fromStdString(content->card.context).contains(total + QStringLiteral(" photos")));
            const QStringList texts = test::paintedTexts(
                QSize(960, 720), [&](QPainter& painter) { ShareCardPainter::paint(painter, *content); });
            QVERIFY2(texts.join(QLatin1Char(' ')).contains(total + QStringLiteral(" photos")),
                qPrintable(texts.join(QLatin1Char('|'))));
            checkNumbers(texts);
        }
    }

private:
    static bool showsSelected(const StatisticsView& view, const StatisticsModel& model, StatisticsFixture& fixture)
    {
        return test::waitFor([&] {
            fixture.drain();
            return view.mainRow() != nullptr && view.mainRow()->statistic() == model.selected()
                   && view.mainRow()->list().rows().rowCount() > 0
                   && view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr;
        });
    }

    /// The list's rows write their counts grouped and their shares in the locale's percent form.
    static void checkRows(const StatisticsView& view)
    {
        const ListRows& rows = view.mainRow()->list().rows();
        for (int i = 0; i < rows.rowCount(); ++i) {
            const ListRowPainter::Geometry geometry
                = rows.painter().geometry(rows.content().statistic, rows.row(i), rows.width());
            QCOMPARE(geometry.countText, grouped(rows.row(i).row.value));
            QVERIFY2(forms().share.match(geometry.shareText).hasMatch(), qPrintable(geometry.shareText));
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::NumberFormsTest)
#include "NumberFormsTest.moc"
