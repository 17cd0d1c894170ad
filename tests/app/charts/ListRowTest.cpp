/*
 * Checks the rows of a statistics list from their data to their drawn layout. A row is first made
 * from a statistic and a summary entry, which settles its glyph, device class and camera brand.
 * Optional split and over-time lines are then set on it, and the painter chooses one second line,
 * measures the geometry for a given width and paints. The helpers build such rows by statistic id,
 * so most tests need only a key and a label. Texts are compared exactly, while sizes that depend
 * on fonts are measured with the same fonts or checked as bounds.
 */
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

Q_DECLARE_METATYPE(std::optional<corvel::Glyph>)
Q_DECLARE_METATYPE(std::optional<corvel::DeviceClass>)
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace corvel {

namespace {

// Looks a statistic up by id and throws if there is none, so a misspelt id ends the test instead
// of quietly testing another statistic.
const Statistic& statistic(const std::string& id)
{
    for (const Statistic& candidate : Statistic::all()) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    throw std::out_of_range(id);
}

// The default value and share are the ones the geometry test expects to read as "1,234" and
// "12.3%". The colour is set afterwards because it is not among the values handed to make.
ListRow row(const Statistic& statistic, const std::string& key, const std::string& label, std::int64_t value = 1234,
    double share = 0.1234)
{
    ListRow row = ListRow::make(statistic, {key, label, value, share});
    row.color = Qt::red;
    return row;
}

ListRow row(const std::string& statisticId, const std::string& key, const std::string& label)
{
    return row(statistic(statisticId), key, label);
}

// Builds the row that gathers everything not listed by itself. It is recognised by its key, so the
// label is only for show.
ListRow other(const std::string& statisticId)
{
    return row(statisticId, std::string(AxisTails::other), "Other");
}

} // namespace

class ListRowTest : public test::AppTest {
    Q_OBJECT

private slots:
    void rowsCarryWhatTheirKeysSay_data()
    {
        using Glyphs = std::optional<Glyph>;
        using Device = std::optional<DeviceClass>;
        using Brand = std::optional<std::string>;
        const QByteArray otherKey(AxisTails::other.data(), static_cast<qsizetype>(AxisTails::other.size()));
        // Qt Test stores a string literal streamed into a row as a QString, so this column has
        // that type and is converted back before the lookup.
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<Glyphs>("glyph");
        QTest::addColumn<Device>("device");
        QTest::addColumn<Brand>("brand");

        // The part of the key before the dot is the brand, and the device class is found from the
        // same key.
        QTest::newRow("phone camera") << "cameras" << QByteArray("Apple · iPhone 12 Pro") << Glyphs()
                                      << Device(DeviceClass::phoneModern) << Brand("Apple");
        QTest::newRow("camera with brand") << "cameras" << QByteArray("Canon · EOS 5D Mark IV") << Glyphs()
                                           << Device(DeviceClass::dslr) << Brand("Canon");
        // Without a separator there is no brand, but the device class is present with the value
        // unknown. The row for other cameras below differs: its device class is absent.
        QTest::newRow("camera alone") << "cameras" << QByteArray("Contraption") << Glyphs()
                                      << Device(DeviceClass::unknown) << Brand();
        QTest::newRow("other cameras") << "cameras" << otherKey << Glyphs(Glyph::more) << Device() << Brand();
        QTest::newRow("phone lens role") << "phoneCameras" << QByteArray("backUltraWide") << Glyphs(Glyph::phoneLens)
                                         << Device() << Brand();
        QTest::newRow("prime lens") << "lenses" << QByteArray("EF 50mm f/1.8") << Glyphs(Glyph::prime) << Device()
                                    << Brand();
        QTest::newRow("zoom lens") << "lenses" << QByteArray("EF 24-70mm f/2.8L") << Glyphs(Glyph::zoom) << Device()
                                   << Brand();
        // A range like the 24-70 above, yet it must come out as telephoto and not as zoom.
        QTest::newRow("telephoto zoom") << "lenses" << QByteArray("EF 70-200mm f/2.8L") << Glyphs(Glyph::telephoto)
                                        << Device() << Brand();
        // A single length like the 50mm above, but short enough to be wide instead of prime.
        QTest::newRow("wide lens") << "lenses" << QByteArray("EF 16mm f/2.8") << Glyphs(Glyph::wide) << Device()
                                   << Brand();
        // The word telephoto in the key must not decide here: being a phone's lens comes first.
        QTest::newRow("a phone's lens") << "lenses" << QByteArray("iPhone 12 Pro · telephoto")
                                        << Glyphs(Glyph::phoneLens) << Device() << Brand();
        QTest::newRow("other lenses") << "lenses" << otherKey << Glyphs(Glyph::more) << Device() << Brand();
        // Statistics without glyphs leave their keys alone, even keys that look like cameras.
        QTest::newRow("brand") << "brands" << QByteArray("Canon · EOS R5") << Glyphs() << Device() << Brand();
        QTest::newRow("focal range") << "focalRanges" << QByteArray("24-70") << Glyphs() << Device() << Brand();
        QTest::newRow("year") << "years" << QByteArray("2019") << Glyphs() << Device() << Brand();
        QTest::newRow("country") << "countries" << QByteArray("FR") << Glyphs() << Device() << Brand();
        // The key for other rows brings the "more" glyph for cameras and lenses, but not for a
        // statistic that shows no glyphs.
        QTest::newRow("other countries") << "countries" << otherKey << Glyphs() << Device() << Brand();
    }

    void rowsCarryWhatTheirKeysSay()
    {
        QFETCH(QString, statistic);
        QFETCH(QByteArray, key);
        QFETCH(std::optional<Glyph>, glyph);
        QFETCH(std::optional<DeviceClass>, device);
        QFETCH(std::optional<std::string>, brand);
        const std::string text(key.constData(), static_cast<std::size_t>(key.size()));
        // QFETCH declares a local named statistic, which hides the helper function; the qualified
        // name still reaches it.
        const ListRow made = ListRow::make(corvel::statistic(statistic.toStdString()), {text, "Label", 3, 0.5});
        // The summary entry must come through unchanged, whatever was read from its key.
        QCOMPARE(made.row, (SummaryRow{text, "Label", 3, 0.5}));
        QCOMPARE(made.glyph, glyph);
        QCOMPARE(made.deviceClass, device);
        QCOMPARE(made.cameraBrand, brand);
    }

    void subtitles()
    {
        // An absent subtitle and an empty one are different results, and the checks below tell
        // them apart.
        const std::optional<QString> none;
        QCOMPARE(rowSubtitle(statistic("brands"), row("brands", "Canon", "Canon")), none);
        QCOMPARE(rowSubtitle(statistic("brands"), other("brands")), none);
        QCOMPARE(
            rowSubtitle(statistic("cameras"), other("cameras")), std::optional(QStringLiteral("All other cameras")));
        QCOMPARE(rowSubtitle(statistic("lenses"), other("lenses")), std::optional(QStringLiteral("All other lenses")));
        QCOMPARE(rowSubtitle(statistic("phoneCameras"), other("phoneCameras")),
            std::optional(QStringLiteral("All other phone cameras")));
        // The subtitle joins the brand from the key with the device class, while the label plays
        // no part in it.
        QCOMPARE(rowSubtitle(statistic("cameras"), row("cameras", "Canon · EOS 5D Mark IV", "EOS 5D Mark IV")),
            std::optional(QStringLiteral("Canon · DSLR")));
        // Neither part known: an empty subtitle, still there.
        QCOMPARE(
            rowSubtitle(statistic("cameras"), row("cameras", "Contraption", "Contraption")), std::optional(QString()));
        ListRow lens = row("lenses", "EF 50mm f/1.8", "EF 50mm f/1.8");
        QCOMPARE(rowSubtitle(statistic("lenses"), lens), none);
        // The "EF" in the key names no brand: the line appears only once lensBrand is set.
        lens.lensBrand = "Canon";
        QCOMPARE(rowSubtitle(statistic("lenses"), lens), std::optional(QStringLiteral("On Canon cameras")));
    }

    void theSecondLineIsChosenInOrder()
    {
        using Line = ListRowPainter::SecondLine;
        const Statistic& cameras = statistic("cameras");
        // The same row gains one line after another, and each check shows which one outranks those
        // already there: split first, then a span that has forms, then the subtitle.
        ListRow camera = row(cameras, "Canon · EOS R5", "EOS R5");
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
        const ListRowPainter::Geometry plain = painter.geometry(brands, row(brands, "Canon", "Canon"), 430);
        ListRow split = row(brands, "Canon", "Canon");
        split.split = ListRow::SplitLine{
            {{Qt::blue, 1}}, ListRow::SplitText{std::nullopt, QStringLiteral("RF 50mm"), QStringLiteral("· 100%")}};
        const ListRowPainter::Geometry withSplit = painter.geometry(brands, split, 430);
        const double name = QFontMetricsF(painter.nameFont()).height();
        QCOMPARE(plain.second, ListRowPainter::SecondLine::none);
        // Without a second line the taller of the name and the count's font sets the height, plus
        // 16 px of padding in all.
        QCOMPARE(plain.height, std::max(name, QFontMetricsF(Fonts::antonFont(22)).height()) + 16);
        QCOMPARE(withSplit.secondText, QStringLiteral("RF 50mm · 100%"));
        // With a second line the padding is 8 px in all. This is a lower bound because the text
        // block need not be the tallest part.
        QVERIFY(withSplit.height - 8 >= withSplit.text.height());
        // Whoever asks only for the height must get the same number as the full geometry, or rows
        // would be spaced differently from how they are painted.
        QCOMPARE(painter.height(brands, split, 430), withSplit.height);

        // The count and the one-decimal share stand at the right end, the share 52 px wide.
        QCOMPARE(plain.countText, QStringLiteral("1,234"));
        QCOMPARE(plain.shareText, QStringLiteral("12.3%"));
        // Columns are laid out from the right: the share spans 372 to 424 of 430, so the count
        // must end by 360, and the name at least 32 px before the count.
        QCOMPARE(plain.share.right(), 430.0 - 6);
        QCOMPARE(plain.share.width(), 52.0);
        QVERIFY(plain.count.right() <= plain.share.left() - 12);
        QVERIFY(plain.text.right() <= plain.count.left() - 32);
        QVERIFY(!plain.glyph);
        // Brands leave the glyph's place empty, while a lens row has one.
        QVERIFY(painter.geometry(statistic("lenses"), row("lenses", "EF 50mm", "EF 50mm"), 430).glyph);
    }

    void longNamesWrapToTwoLinesAndNoMore()
    {
        const ListRowPainter painter;
        const Statistic& lenses = statistic("lenses");
        const std::string long_ = "A lens with a remarkably long and winding name that goes on and on and on";
        const ListRowPainter::Geometry g = painter.geometry(lenses, row(lenses, long_, long_), 430);
        QCOMPARE(g.nameLines.size(), 2);
        // The second line is the last one allowed, so the rest of the name is cut there with an
        // ellipsis.
        QVERIFY(g.nameLines.back().endsWith(QStringLiteral("…")));
        // Marks, emoji and right-to-left text are drawn as they are, within their room.
        for (const char* name : {"Cafe\xCC\x81 \xCC\x88\xCC\x88\xCC\x88 lens",
                 "\xF0\x9F\x93\xB7\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88 camera",
                 "\xD7\xA2\xD7\x93\xD7\xA9\xD7\x94 \xD7\x90\xD7\xA8\xD7\x95\xD7\x9B\xD7\x94 "
                 "\xD7\x9E\xD7\x90\xD7\x95\xD7\x93 \xD7\x9E\xD7\x90\xD7\x95\xD7\x93 \xD7\xA9\xD7\x9C "
                 "\xD7\x97\xD7\x91\xD7\xA8\xD7\x94 \xD7\x9B\xD7\x9C\xD7\xA9\xD7\x94\xD7\x99"}) {
            // Each name is measured first, and the height found sizes both the image and the
            // rectangle painted into.
            const ListRowPainter::Geometry named = painter.geometry(lenses, row(lenses, name, name), 430);
            QVERIFY(named.nameLines.size() <= 2);
            QImage image(430, static_cast<int>(named.height), QImage::Format_ARGB32);
            image.fill(Palette::background);
            QPainter p(&image);
            // No pixel is read back; the call only has to get through these names.
            painter.paint(p, lenses, row(lenses, name, name), QRectF(0, 0, 430, named.height), Palette::text);
        }
    }

    void splitWordsTakeTheFirstArrangementThatFits()
    {
        const ListRowPainter painter;
        const ListRow::SplitText text{QStringLiteral("Mostly"), QStringLiteral("Canon"), QStringLiteral("· 62%")};
        QCOMPARE(painter.splitText(text, 1000), QStringLiteral("Mostly Canon · 62%"));
        // Has to match the font the painter uses for split words, letter spacing included, since
        // the width worked out below is meaningful only if both measure alike.
        const QFont small = [] {
            QFont font = Fonts::interfaceFont(11);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.88);
            return font;
        }();
        const QFontMetricsF metrics(small);
        // Room for the name, a 4 px gap and the number, plus 1 px to spare. That is too little for
        // "Mostly" as well, so the lead word is the first thing dropped.
        const double nameOnly = metrics.horizontalAdvance(QStringLiteral("Canon")) + 4
                                + metrics.horizontalAdvance(QStringLiteral("· 62%")) + 1;
        QCOMPARE(painter.splitText(text, nameOnly), QStringLiteral("Canon · 62%"));
        // There is no lead left to drop at 70 px, so the name is shortened while the percentage
        // stays whole.
        const QString cut
            = painter.splitText({std::nullopt, QStringLiteral("Canon EOS 5D Mark IV"), QStringLiteral("· 62%")}, 70);
        QVERIFY(cut.contains(QStringLiteral("…")));
        QVERIFY(cut.endsWith(QStringLiteral("· 62%")));

        const std::vector<QString> forms{QStringLiteral("2015 – 2024 · most in 2019"), QStringLiteral("2015 – 2024")};
        QCOMPARE(painter.spanText(forms, 1000), forms[0]);
        // Nothing fits in 1 px, and the last form is used anyway rather than an empty text. The
        // forms must therefore run from longest to shortest.
        QCOMPARE(painter.spanText(forms, 1), forms[1]);
    }

    void splitLinesSayWhatMostOfARowIs()
    {
        const Statistic& brands = statistic("brands");
        const StatisticSummary summary(
            {{"Canon", 8, false}, {"Nikon", 2, false}}, brands, ChartStyle::bar, std::nullopt);
        // The counts add up to the summary's values: 5 + 3 is Canon's 8, and Nikon's single 2 is
        // its whole.
        const std::vector<SplitCount> counts{{"Canon", "a", 5}, {"Canon", "b", 3}, {"Nikon", "a", 2}};
        // Taking the front requires that brands offer at least one split.
        const Split split = Split::offeredBy(brands).front();
        const SplitSummary splitSummary(brands, summary, counts, SeriesOrder(counts), split);
        // Only the first series is given a colour, so a green first piece in the strip shows that
        // it belongs to that series.
        const std::map<std::string, QColor> colors{{splitSummary.series.front().id, Qt::green}};
        // A reference into the summary, which must therefore outlive every use of it below.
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
        // A copy, so that Canon's own entry keeps its value of 8.
        SummaryRow empty = canon;
        empty.value = 0;
        const SplitSummary::Mostly some{"a", "A", 5, 0.5};
        // 5 photos of a row of 0 would divide by zero. The share of 0.5 handed in must not appear
        // as 50% either.
        QCOMPARE(ListRow::SplitLine::make(empty, splitSummary, colors, std::nullopt, std::nullopt, some).text->number,
            QStringLiteral("· 0%"));
        // Segments of no photos are left out of the strip; without words the line has none.
        const ListRow::SplitLine bare = ListRow::SplitLine::make(
            {"Leica", "Leica", 1, 0}, splitSummary, colors, std::nullopt, std::vector<SplitSummary::Segment>{});
        // Leica has no counts in this split, so there is no largest value to put into words.
        QVERIFY(bare.strip.empty());
        QVERIFY(!bare.text);
    }
};

} // namespace corvel

// Fonts and their metrics need a GUI application object, which QTEST_MAIN creates and the guiless
// variant does not.
QTEST_MAIN(corvel::ListRowTest)
#include "ListRowTest.moc"
