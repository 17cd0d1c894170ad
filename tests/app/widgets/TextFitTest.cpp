/*
 * Pins down how text is shrunk, elided, wrapped and turned into a tooltip so that it fits a given
 * width. Expected widths are measured from the fonts while the test runs, so the cases do not
 * depend on exact glyph widths. Qt Test calls each slot ending in _data first and then runs the
 * slot of the same name once per row. Most display cases use a font that draws capitals, because
 * text measured in its written case would come out too narrow.
 */
#include "widgets/TextFit.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextDocument>

#include "appearance/Fonts.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

// Capitalization is a property of the font, so metrics made from it measure upper case while the
// string itself keeps its written case.
QFont antonCapitals(int pixelSize)
{
    QFont font = Fonts::antonFont(pixelSize);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

} // namespace

class TextFitTest : public test::AppTest {
    Q_OBJECT

private slots:
    void shrinksBeforeItElides_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("elided");
        const QFont font = antonCapitals(34);
        // Widths are fractions of the full title, so the expected size follows by proportion: 0.8
        // × 34 = 27.2, about 27 px.
        const double lightroom = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Lightroom"));
        QTest::newRow("fits at full size") << QStringLiteral("Lightroom") << lightroom + 1 << 34 << false;
        QTest::newRow("a little too wide") << QStringLiteral("Lightroom") << lightroom * 0.8 << 27 << false;
        // Half the width would need 17 px, below the floor of 0.6 × 34 = 20.4, expected as 21. The
        // text therefore stops shrinking there and is elided.
        QTest::newRow("too wide at 0.6") << QStringLiteral("Lightroom") << lightroom * 0.5 << 21 << true;
        QTest::newRow("no room at all") << QStringLiteral("Lightroom") << 0.0 << 21 << true;
        // Empty text is never too wide, so it keeps the full 34 px and counts as not elided.
        QTest::newRow("empty") << QString() << 10.0 << 34 << false;
    }

    void shrinksBeforeItElides()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, pixelSize);
        QFETCH(bool, elided);
        const TextFit::Line line = TextFit::shrinkToFit(text, antonCapitals(34), width, 0.6, Qt::ElideMiddle);
        // One pixel of tolerance, because advances do not scale exactly with the pixel size.
        QVERIFY(qAbs(line.font.pixelSize() - pixelSize) <= 1);
        QCOMPARE(line.text != text, elided);
        // With no room the result may be empty, and then there is nothing to measure. The half
        // pixel below absorbs fractional advances.
        if (!line.text.isEmpty()) {
            QVERIFY(QFontMetricsF(line.font).horizontalAdvance(line.text) <= std::max(width, 0.0) + 0.5);
        }
    }

    void measuresCapitalsAsDrawn()
    {
        // Lower case is narrower than the capitals drawn: the fit must be measured on the capitals.
        const QFont font = antonCapitals(34);
        const QString lower = QStringLiteral("summer holidays");
        // The reference is upper-cased by hand and measured in the font without capitalization, so
        // it does not rely on the property under test.
        const double capitals = QFontMetricsF(Fonts::antonFont(34)).horizontalAdvance(lower.toUpper());
        QCOMPARE(QFontMetricsF(font).horizontalAdvance(lower), capitals);
    }

    void keepsBothEndsOfALongName()
    {
        const QString name = QStringLiteral("Holiday 2019 Portugal and the long way back home through Spain");
        const TextFit::Line line = TextFit::shrinkToFit(name, antonCapitals(34), 180, 0.6, Qt::ElideMiddle);
        // Exact here: the floor of 20.4 px must become 21, not 20.
        QCOMPARE(line.font.pixelSize(), 21);
        QVERIFY(line.text.startsWith(QStringLiteral("Holi")));
        QVERIFY(line.text.endsWith(QStringLiteral("Spain")));
        QVERIFY(line.text.contains(QStringLiteral("…")));
    }

    void namesFromFilesStayPlainAndFit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("markup") << QStringLiteral("<b>Bold</b> &amp; <img src=x>");
        QTest::newRow("right to left") << QStringLiteral("תמונות מהטיול לאילת 2024");
        // The length is explicit (6 + 1 + 5 = 12), because without it the conversion would stop at
        // the NUL.
        QTest::newRow("NUL") << QString::fromUtf16(u"before\0after", 12);
        QTest::newRow("line breaks") << QStringLiteral("two\nlines\r\nhere");
        QTest::newRow("replacement characters") << QStringLiteral("caf\uFFFD \uFFFD\uFFFD");
        QTest::newRow("very long") << QString(5000, u'W');
    }

    void namesFromFilesStayPlainAndFit()
    {
        QFETCH(QString, name);
        const TextFit::Line line = TextFit::shrinkToFit(name, antonCapitals(34), 180, 0.6, Qt::ElideMiddle);
        QVERIFY(QFontMetricsF(line.font).horizontalAdvance(line.text) <= 180.5);
        QVERIFY(!line.text.contains(u'\n'));
        const QString tip = TextFit::plainToolTip(name);
        // Qt shows a tooltip as rich text only if it looks like it. The tip must pass that check
        // while the name's own tags are escaped, or they would be rendered as markup.
        QVERIFY(Qt::mightBeRichText(tip));
        QVERIFY(!tip.contains(QStringLiteral("<b>")));
        QVERIFY(!tip.contains(QStringLiteral("<img")));
    }

    void wrapsIntoAtMostTheLinesAllowed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximumLines");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one short line") << QStringLiteral("alpha") << 2 << QStringList{QStringLiteral("alpha")};
        QTest::newRow("empty") << QString() << 2 << QStringList{};
        // A maximum of 0 means unlimited lines.
        QTest::newRow("no limit") << QStringLiteral("alpha beta gamma delta") << 0
                                  << QStringList{QStringLiteral("alpha beta"), QStringLiteral("gamma delta")};
        // A newline ends a line even though both words would fit on one.
        QTest::newRow("line break") << QStringLiteral("alpha\nbeta") << 0
                                    << QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
    }

    void wrapsIntoAtMostTheLinesAllowed()
    {
        QFETCH(QString, text);
        QFETCH(int, maximumLines);
        QFETCH(QStringList, lines);
        const QFont font = Fonts::interfaceFont(13);
        // Room for "alpha beta" or "gamma delta" but not for three words.
        const double width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("gamma delta…")) + 1;
        // Both calls get the same arguments, so the count has to agree with the lines really
        // produced, including 0 for empty text.
        QCOMPARE(TextFit::wrap(text, font, width, maximumLines), lines);
        QCOMPARE(TextFit::lineCount(text, font, width, maximumLines), lines.size());
    }

    void wrapsCapitalsAsDrawn()
    {
        const QFont font = antonCapitals(28);
        const QString title = QStringLiteral("Try the sample library");
        const QFontMetricsF metrics(Fonts::antonFont(28));
        // Room for the whole title in lower case, not in capitals.
        const double width = metrics.horizontalAdvance(QStringLiteral("TRY THE SAMPLE LIBRARY")) - 1;
        // Confirms the premise: measured in its written case the title would fit on one line, so
        // only measuring capitals gives two.
        QVERIFY(metrics.horizontalAdvance(title) < width);
        const QStringList lines = TextFit::wrap(title, font, width);
        // The lines come back in their written case; only the measuring uses capitals.
        QCOMPARE(lines, (QStringList{QStringLiteral("Try the sample"), QStringLiteral("library")}));
    }

    void cutsAtTheEndOfTheLastLineAllowed()
    {
        const QFont font = Fonts::interfaceFont(13);
        // Includes the ellipsis, so the last line has room for "gamma delta…" in full.
        const double width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("gamma delta…")) + 1;
        const QStringList lines = TextFit::wrap(QStringLiteral("alpha beta gamma delta epsilon zeta"), font, width, 2);
        QCOMPARE(lines.size(), 2);
        // The count stops at the limit too, although the whole text needs more than two lines.
        QCOMPARE(TextFit::lineCount(QStringLiteral("alpha beta gamma delta epsilon zeta"), font, width, 2), 2);
        QCOMPARE(lines[0], QStringLiteral("alpha beta"));
        QVERIFY(lines[1].startsWith(QStringLiteral("gamma")));
        QVERIFY(lines[1].endsWith(u'…'));
        QVERIFY(QFontMetricsF(font).horizontalAdvance(lines[1]) <= width);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::TextFitTest)
#include "TextFitTest.moc"
