#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/ListRow.h"
#include "charts/ListRowPainter.h"
#include "stats/AxisTails.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

const Statistic& statistic(const std::string& id)
{
    for (const Statistic& candidate : Statistic::all()) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    throw std::out_of_range(id);
}

ListRow row(const std::string& key, const std::string& label, std::int64_t value = 1234, double share = 0.1234)
{
    ListRow row;
    row.row = {key, label, value, share};
    row.color = Qt::red;
    return row;
}

ListRow other()
{
    return row(std::string(AxisTails::other), "Other");
}

} // namespace

class ListRowTest : public test::AppTest {
    Q_OBJECT

private slots:
    void subtitles()
    {
        const std::optional<QString> none;
        QCOMPARE(rowSubtitle(statistic("brands"), row("Canon", "Canon")), none);
        QCOMPARE(rowSubtitle(statistic("brands"), other()), none);
        QCOMPARE(rowSubtitle(statistic("cameras"), other()), std::optional(QStringLiteral("All other cameras")));
        QCOMPARE(rowSubtitle(statistic("lenses"), other()), std::optional(QStringLiteral("All other lenses")));
        QCOMPARE(
            rowSubtitle(statistic("phoneCameras"), other()), std::optional(QStringLiteral("All other phone cameras")));
        QCOMPARE(rowSubtitle(statistic("cameras"), row("Canon · EOS 5D Mark IV", "EOS 5D Mark IV")),
            std::optional(QStringLiteral("Canon · DSLR")));
        // Neither part known: an empty subtitle, still there.
        QCOMPARE(rowSubtitle(statistic("cameras"), row("Contraption", "Contraption")), std::optional(QString()));
        ListRow lens = row("EF 50mm f/1.8", "EF 50mm f/1.8");
        QCOMPARE(rowSubtitle(statistic("lenses"), lens), none);
        lens.lensBrand = "Canon";
        QCOMPARE(rowSubtitle(statistic("lenses"), lens), std::optional(QStringLiteral("On Canon cameras")));
    }

    void theSecondLineIsChosenInOrder()
    {
        using Line = ListRowPainter::SecondLine;
        const Statistic& cameras = statistic("cameras");
        ListRow camera = row("Canon · EOS R5", "EOS R5");
        QCOMPARE(ListRowPainter::secondLine(cameras, camera), Line::subtitle);
        camera.overTime = ListRow::OverTimeLine{{}, {}};
        QCOMPARE(ListRowPainter::secondLine(cameras, camera), Line::subtitle); // no forms: the subtitle rules
        camera.overTime->forms = {QStringLiteral("2015 – 2024")};
        QCOMPARE(ListRowPainter::secondLine(cameras, camera), Line::span);
        camera.split = ListRow::SplitLine{{{Qt::blue, 3}}, std::nullopt};
        QCOMPARE(ListRowPainter::secondLine(cameras, camera), Line::none); // a split without words wins
        camera.split->text
            = ListRow::SplitText{QStringLiteral("Mostly"), QStringLiteral("Canon"), QStringLiteral("· 62%")};
        QCOMPARE(ListRowPainter::secondLine(cameras, camera), Line::split);
    }

    void aRowWithASecondLineHasTheNarrowerPadding()
    {
        const ListRowPainter painter;
        const Statistic& brands = statistic("brands");
        const ListRowPainter::Geometry plain = painter.geometry(brands, row("Canon", "Canon"), 430);
        ListRow split = row("Canon", "Canon");
        split.split = ListRow::SplitLine{
            {{Qt::blue, 1}}, ListRow::SplitText{std::nullopt, QStringLiteral("RF 50mm"), QStringLiteral("· 100%")}};
        const ListRowPainter::Geometry withSplit = painter.geometry(brands, split, 430);
        const double name = QFontMetricsF(painter.nameFont()).height();
        QCOMPARE(plain.second, ListRowPainter::SecondLine::none);
        QCOMPARE(plain.height, std::max(name, QFontMetricsF(Fonts::antonFont(22)).height()) + 16);
        QCOMPARE(withSplit.secondText, QStringLiteral("RF 50mm · 100%"));
        QVERIFY(withSplit.height - 8 >= withSplit.text.height());
        QCOMPARE(painter.height(brands, split, 430), withSplit.height);

        // The count and the one-decimal share stand at the right end, the share 52 px wide.
        QCOMPARE(plain.countText, QStringLiteral("1,234"));
        QCOMPARE(plain.shareText, QStringLiteral("12.3%"));
        QCOMPARE(plain.share.right(), 430.0 - 6);
        QCOMPARE(plain.share.width(), 52.0);
        QVERIFY(plain.count.right() <= plain.share.left() - 12);
        QVERIFY(plain.text.right() <= plain.count.left() - 32);
        QVERIFY(!plain.glyph);
        QVERIFY(painter.geometry(statistic("lenses"), row("EF 50mm", "EF 50mm"), 430).glyph);
    }

    void longNamesWrapToTwoLinesAndNoMore()
    {
        const ListRowPainter painter;
        const Statistic& lenses = statistic("lenses");
        const std::string long_ = "A lens with a remarkably long and winding name that goes on and on and on";
        const ListRowPainter::Geometry g = painter.geometry(lenses, row(long_, long_), 430);
        QCOMPARE(g.nameLines.size(), 2);
        QVERIFY(g.nameLines.back().endsWith(QStringLiteral("…")));
        // Marks, emoji and right-to-left text are drawn as they are, within their room.
        for (const char* name : {"Cafe\xCC\x81 \xCC\x88\xCC\x88\xCC\x88 lens",
                 "\xF0\x9F\x93\xB7\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88 camera",
                 "\xD7\xA2\xD7\x93\xD7\xA9\xD7\x94 \xD7\x90\xD7\xA8\xD7\x95\xD7\x9B\xD7\x94 "
                 "\xD7\x9E\xD7\x90\xD7\x95\xD7\x93 \xD7\x9E\xD7\x90\xD7\x95\xD7\x93 \xD7\xA9\xD7\x9C "
                 "\xD7\x97\xD7\x91\xD7\xA8\xD7\x94 \xD7\x9B\xD7\x9C\xD7\xA9\xD7\x94\xD7\x99"}) {
            const ListRowPainter::Geometry named = painter.geometry(lenses, row(name, name), 430);
            QVERIFY(named.nameLines.size() <= 2);
            QImage image(430, static_cast<int>(named.height), QImage::Format_ARGB32);
            image.fill(Palette::background);
            QPainter p(&image);
            painter.paint(p, lenses, row(name, name), QRectF(0, 0, 430, named.height), Palette::text);
        }
    }

    void splitWordsTakeTheFirstArrangementThatFits()
    {
        const ListRowPainter painter;
        const ListRow::SplitText text{QStringLiteral("Mostly"), QStringLiteral("Canon"), QStringLiteral("· 62%")};
        QCOMPARE(painter.splitText(text, 1000), QStringLiteral("Mostly Canon · 62%"));
        const QFont small = [] {
            QFont font = Fonts::interfaceFont(11);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.88);
            return font;
        }();
        const QFontMetricsF metrics(small);
        const double nameOnly = metrics.horizontalAdvance(QStringLiteral("Canon")) + 4
                                + metrics.horizontalAdvance(QStringLiteral("· 62%")) + 1;
        QCOMPARE(painter.splitText(text, nameOnly), QStringLiteral("Canon · 62%"));
        const QString cut
            = painter.splitText({std::nullopt, QStringLiteral("Canon EOS 5D Mark IV"), QStringLiteral("· 62%")}, 70);
        QVERIFY(cut.contains(QStringLiteral("…")));
        QVERIFY(cut.endsWith(QStringLiteral("· 62%")));

        const std::vector<QString> forms{QStringLiteral("2015 – 2024 · most in 2019"), QStringLiteral("2015 – 2024")};
        QCOMPARE(painter.spanText(forms, 1000), forms[0]);
        QCOMPARE(painter.spanText(forms, 1), forms[1]);
    }

    void splitLinesSayWhatMostOfARowIs()
    {
        const Statistic& brands = statistic("brands");
        const StatisticSummary summary(
            {{"Canon", 8, false}, {"Nikon", 2, false}}, brands, ChartStyle::bar, std::nullopt);
        const std::vector<SplitCount> counts{{"Canon", "a", 5}, {"Canon", "b", 3}, {"Nikon", "a", 2}};
        const Split split = Split::offeredBy(brands).front();
        const SplitSummary splitSummary(brands, summary, counts, SeriesOrder(counts), split);
        const std::map<std::string, QColor> colors{{splitSummary.series.front().id, Qt::green}};
        const SummaryRow& canon = summary.listRows.front();
        const ListRow::SplitLine line = ListRow::SplitLine::make(canon, splitSummary, colors);
        QVERIFY(!line.strip.empty());
        QCOMPARE(line.strip.front().color, QColor(Qt::green));
        QVERIFY(line.text);
        QCOMPARE(line.text->lead, std::optional(QStringLiteral("Mostly")));
        QCOMPARE(line.text->number, QStringLiteral("· 62%")); // 5 of 8: 62.5 to the even 62

        // A hovered segment wins over the largest value.
        const SplitSummary::Segment hovered = splitSummary.barSegments("Canon").back();
        const ListRow::SplitLine pointed = ListRow::SplitLine::make(canon, splitSummary, colors, hovered);
        QCOMPARE(pointed.text->lead, std::nullopt);
        QVERIFY(pointed.text->number.startsWith(QStringLiteral("· ")));

        // A single split value reads 100%; a row of value 0 makes every percentage 0%.
        const SplitSummary::Mostly single{std::nullopt, "Canon", 8, 1.0};
        QCOMPARE(ListRow::SplitLine::make(
                     canon, splitSummary, colors, std::nullopt, std::vector<SplitSummary::Segment>{}, single)
                     .text->number,
            QStringLiteral("· 100%"));
        SummaryRow empty = canon;
        empty.value = 0;
        const SplitSummary::Mostly some{"a", "A", 5, 0.5};
        QCOMPARE(ListRow::SplitLine::make(empty, splitSummary, colors, std::nullopt, std::nullopt, some).text->number,
            QStringLiteral("· 0%"));
        // Segments of no photos are left out of the strip; without words the line has none.
        const ListRow::SplitLine bare = ListRow::SplitLine::make(
            {"Leica", "Leica", 1, 0}, splitSummary, colors, std::nullopt, std::vector<SplitSummary::Segment>{});
        QVERIFY(bare.strip.empty());
        QVERIFY(!bare.text);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ListRowTest)
#include "ListRowTest.moc"
