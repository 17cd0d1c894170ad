/*
 * Checks the list rows that ShareCardList::rows makes from a card's content: how many come out,
 * and which colour, split, device or time cells they carry. A test builds a card from fixture
 * rows, fills in the optional part of the content it is about (split, colors or overTime) and
 * reads the result, mostly at the first row and at the last, where the folded rows are gathered.
 * Nothing is painted; the values are compared directly.
 */
#include <QTest>

#include <algorithm>

#include "appearance/RGB.h"
#include "charts/ChartFixtures.h"
#include "charts/ChartPalette.h"
#include "share/ShareCardList.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

/// A countries card of nine rows counting 9, 8, … 1: the card prints six and folds the last three.
ShareCardContent nineCountries()
{
    ShareCard::Input input;
    input.statistic = test::statistic("countries");
    input.rows = test::manyRows(9);
    input.chartRows = input.rows;
    // The sum of the nine counts, 9 + 8 + … + 1 = 45, so the total agrees with the rows.
    input.total = 45;
    return ShareCardContent(ShareCard(input), input.statistic);
}

// The counts in a row's split strip, for a row that has a split.
std::vector<std::int64_t> stripValues(const ListRow& row)
{
    std::vector<std::int64_t> values;
    for (const ColorCells::Piece& piece : row.split->strip) {
        values.push_back(piece.value);
    }
    // Sorted so that a comparison holds whatever order the strip lays its pieces in.
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

class ShareCardListTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theSmallerItemsRowCarriesTheSplitOfEveryRowItFolds()
    {
        ShareCardContent content = nineCountries();
        // Keys count from 0: Row 0 to Row 5 are printed and Row 6 to Row 8 folded. The split below
        // relies on this.
        QCOMPARE(content.card.foldedKeys, (std::vector<std::string>{"Row 6", "Row 7", "Row 8"}));
        // Rows 6 and 8 (3 and 1 photos) are Canon, row 7 (2 photos) is Nikon, row 0 is all Nikon.
        content.split = test::split("countries", "brand", content.card.chartRows,
            {{"Row 0", "Nikon", 9}, {"Row 6", "Canon", 3}, {"Row 7", "Nikon", 2}, {"Row 8", "Canon", 1}});

        const std::vector<ListRow> rows = ShareCardList::rows(content);
        // Six printed rows and one that stands for the folded three.
        QCOMPARE(rows.size(), std::size_t(7));
        const ListRow& smaller = rows.back();
        QVERIFY(smaller.row.isOther());
        QVERIFY(smaller.split);
        // Canon has 3 + 1 = 4 photos among the folded rows and Nikon 2, which makes Canon 4 of 6,
        // or 67% when rounded.
        QCOMPARE(stripValues(smaller), (std::vector<std::int64_t>{2, 4}));
        QCOMPARE(smaller.split->text, std::optional(ListRow::SplitText{
                                          QStringLiteral("Mostly"), QStringLiteral("Canon"), QStringLiteral("· 67%")}));
        QCOMPARE(stripValues(rows.front()), (std::vector<std::int64_t>{9}));
        // Every other row speaks for itself alone.
        QVERIFY(rows.front().split->text);
        QCOMPARE(rows.front().split->text->name, QStringLiteral("Nikon"));
        QCOMPARE(rows.front().split->text->number, QStringLiteral("· 100%"));
    }

    void aCardOfCamerasDrawsEachRowsDevice()
    {
        ShareCard::Input input;
        input.statistic = test::statistic("cameras");
        input.rows = test::rows({{"Canon · EOS 5D Mark IV", 3}, {"Apple · iPhone 12 Pro", 2}});
        input.chartRows = input.rows;
        input.total = 5;
        const std::vector<ListRow> rows = ShareCardList::rows(ShareCardContent(ShareCard(input), input.statistic));
        // Two rows are too few to fold, so the last row is a camera and not the folded one.
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows.front().deviceClass, std::optional(DeviceClass::dslr));
        QCOMPARE(rows.front().cameraBrand, std::optional<std::string>("Canon"));
        QCOMPARE(rows.back().deviceClass, std::optional(DeviceClass::phoneModern));
        QCOMPARE(rows.back().cameraBrand, std::optional<std::string>("Apple"));
    }

    void aKeyWithoutAColourTakesTheFoldedRowsColour()
    {
        ShareCardContent content = nineCountries();
        // Row 1 is printed but has no colour here, so it must fall back just as the folded row
        // does.
        content.colors = {{"Row 0", QColor(10, 20, 30)}};
        const std::vector<ListRow> rows = ShareCardList::rows(content);
        QCOMPARE(rows.front().color, QColor(10, 20, 30));
        const QColor other = RGBs::color(ChartPalette::otherColor());
        QCOMPARE(rows.at(1).color, other);
        QCOMPARE(rows.back().color, other);
        QVERIFY(!rows.front().split && !rows.front().overTime);
    }

    void overTimeEveryRowCarriesItsCellsAndTheSmallerItemsRowTheRest()
    {
        ShareCardContent content = nineCountries();
        std::vector<OverTimeSummary::RowInput> inputs;
        for (const SummaryRow& row : content.card.chartRows) {
            // Row 0 has photos in 2021 only; the folded rows in 2020 only.
            const bool folded = row.key >= "Row 6";
            // Each pair adds up to its row's count: Row 1 counts 8 and gets {1, 7}, Row 6 counts 3
            // and gets {3, 0}. Comparing keys as text works while their numbers have one digit.
            const std::vector<std::int64_t> cells = row.key == "Row 0"
                                                        ? std::vector<std::int64_t>{0, 9}
                                                        : (folded ? std::vector<std::int64_t>{row.value, 0}
                                                                  : std::vector<std::int64_t>{1, row.value - 1});
            inputs.push_back({row, cells, 0});
        }
        content.overTime
            = OverTimeSummary::assemble({{"2020", "2020", "2020"}, {"2021", "2021", "2021"}}, inputs, false);

        const std::vector<ListRow> rows = ShareCardList::rows(content);
        const auto ramp = ChartPalette::ramp(content.accent.rgb);
        QVERIFY(rows.front().overTime);
        QCOMPARE(rows.front().overTime->cells.size(), std::size_t(2));
        // A period without photos has no colour at all, not the palest step. The 9 in 2021 is the
        // largest cell, so it takes the last step of the ramp.
        QCOMPARE(rows.front().overTime->cells.front(), std::nullopt);
        QCOMPARE(rows.front().overTime->cells.back(), std::optional(ramp.back()));
        QVERIFY(!rows.front().overTime->forms.empty());
        const ListRow& smaller = rows.back();
        QVERIFY(smaller.overTime);
        // The folded rows add up to {6, 0}, the reverse of Row 0: the first cell is filled and the
        // second empty.
        QVERIFY(smaller.overTime->cells.front().has_value());
        QCOMPARE(smaller.overTime->cells.back(), std::nullopt);
    }
};

} // namespace corvel

// The test class is declared in a source file, so its moc file has to be included below; without
// it the meta-object code is missing and the test doesn't link.
QTEST_MAIN(corvel::ShareCardListTest)
#include "ShareCardListTest.moc"
