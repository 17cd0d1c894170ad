/*
 * Opens the save sheet over a real window, works it with keys, mouse, clipboard and input method
 * events, and then checks both the sheet and the list behind it. Presented connects the two
 * through callbacks: one asks whether a name is taken, the other saves and reports what happened.
 * Controls are found by object name. Each test declares the defaults, then the list, then the
 * sheet, an order to keep because each uses the one before it.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "appearance/Palette.h"
#include "platform/MemoryDefaults.h"
#include "saved/DrawnNameField.h"
#include "saved/NameField.h"
#include "saved/SaveViewSheet.h"
#include "support/AppTest.h"
#include "support/FailingDefaults.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

SaveViewRequest request(const std::string& suggested = "Brands · 2019 – 2024")
{
    // The state has an empty name since the name is handed to save() separately. Its other values
    // give the line of kept settings that the first test expects, "Brands · Bars · 2019 – 2024".
    const SavedView state = SavedView::make(
        "", "brands", ChartStyle::bar, std::nullopt, DateRange{Month::of(2019, 1), Month::of(2024, 12)}, std::nullopt);
    return SaveViewRequest{state, suggested, state.keptText({})};
}

/// A sheet over a shown window, saving into `list`.
struct Presented {
    QWidget window;
    // Owned by the window, which is its Qt parent, so it is not deleted here.
    SaveViewSheet* sheet;

    explicit Presented(SavedViewList& list, SaveViewRequest asked = request(), bool drawnForRender = false)
    {
        window.resize(800, 600);
        window.show();
        // The list is captured by reference and has to outlive the sheet. The state is copied into
        // the callback because the request is a constructor parameter and is gone by the time a
        // name is saved.
        sheet = new SaveViewSheet(
            asked, [&list](const std::string& name) { return list.views().contains(name); },
            [&list, state = asked.state](const std::string& name) { return list.save(state, name); }, AccentColors{},
            SaveViewSheet::Rendering{drawnForRender}, &window);
        // open() returns at once, unlike exec(), so the test can go on working the sheet while it
        // is up.
        sheet->open();
        QVERIFY(test::waitForExposed(sheet));
    }

    // A sheet drawn for render has no line edit, so this and type() are for sheets opened without
    // that flag.
    NameField& field() const { return *sheet->findChild<NameField*>(QStringLiteral("saveView.name")); }
    TileButton& saveButton() const { return *sheet->findChild<TileButton*>(QStringLiteral("saveView.save")); }
    QLabel& problem() const { return *sheet->findChild<QLabel*>(QStringLiteral("saveView.problem")); }

    void type(const QString& text) const
    {
        // Selecting everything first makes the typed keys replace the suggestion instead of adding
        // to it.
        field().selectAll();
        QTest::keyClicks(&field(), text);
    }
};

} // namespace

class SaveViewSheetTest : public test::AppTest {
    Q_OBJECT

private slots:
    void opensWithTheSuggestionFocusedAndReturnSavesIt()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        // The spaces around the suggestion are shown in the field as given, but the saved name
        // comes out without them.
        Presented presented(list, request("  Brands · 2019 – 2024  "));
        QCOMPARE(presented.field().text(), QStringLiteral("  Brands · 2019 – 2024  "));
        // Focus arrives through the event loop after the sheet is shown, so this check is retried.
        CORVEL_TRY_VERIFY(presented.field().hasFocus());
        QCOMPARE(presented.sheet->findChild<QLabel*>(QStringLiteral("saveView.kept"))->text(),
            QStringLiteral("Brands · Bars · 2019 – 2024"));
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("saved"), QStringLiteral("save-sheet")));
        QSignalSpy finished(presented.sheet, &QDialog::finished);
        QTest::keyClick(&presented.field(), Qt::Key_Return);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(list.views().views.size(), 1u);
        QCOMPARE(list.views().views.front().name, std::string("Brands · 2019 – 2024"));
    }

    void drawnForRenderTheNameIsTextOnABand()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        // Saved under the suggested name beforehand, so the sheet opens on a name that is already
        // taken.
        list.save(SavedView::make("", "lenses", {}, {}, {}, {}), "Brands · 2019 – 2024");
        Presented presented(list, request(), true);
        QVERIFY(presented.sheet->findChild<QLineEdit*>() == nullptr);
        auto* drawn = presented.sheet->findChild<DrawnNameField*>(QStringLiteral("saveView.name"));
        QVERIFY(drawn != nullptr);
        QCOMPARE(drawn->name(), QStringLiteral("Brands · 2019 – 2024"));
        QCOMPARE(drawn->focusPolicy(), Qt::NoFocus);
        // The name's row keeps the field's place: the sheet's width inside its margins, 44 high.
        QCOMPARE(drawn->size(), QSize(SaveViewSheet::sheetWidth - 2 * 28, NameField::fieldHeight));
        // The title follows the name drawn, as it follows the name typed.
        QCOMPARE(presented.saveButton().title(), QStringLiteral("Replace"));
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("saved"), QStringLiteral("save-sheet-drawn")));

        // Image pixels are compared with widget coordinates below, which holds as long as the
        // picture has one pixel for each widget unit.
        const QImage image = drawn->grab().toImage();
        // The band lies just behind the text, from the field's inset; the text is drawn on it.
        const QRect band = drawn->band();
        QCOMPARE(band.left(), NameField::inset);
        // Font heights can be fractional. Rounding up keeps the band from cutting into the text.
        QCOMPARE(band.height(), qCeil(QFontMetricsF(drawn->font()).height()));
        QCOMPARE(test::colorBounds(image, image.rect(), Palette::rule), band);
        const QRect ink = test::inkBounds(image, band, Palette::rule);
        QVERIFY(!ink.isEmpty());
        QVERIFY(band.contains(ink));
        // Ink is whatever differs from the band's colour, which could be dark smudges. This asks
        // for at least one light pixel, so the text must really be drawn light on the band.
        QVERIFY(test::pixelBounds(image, band, [](QRgb pixel) { return qGray(pixel) > 200; }).isValid());
        // The field's outline all round, and nothing else outside the band.
        const int middle = image.height() / 2;
        QCOMPARE(test::colorAt(image, {0, middle}), Palette::text);
        QCOMPARE(test::colorAt(image, {image.width() - 1, middle}), Palette::text);
        QCOMPARE(test::colorAt(image, {image.width() / 2, 0}), Palette::text);
        QCOMPARE(test::colorAt(image, {image.width() / 2, image.height() - 1}), Palette::text);
        // Two pixels are trimmed from each side to leave out the outline. What then differs from
        // the background must be exactly the band.
        QCOMPARE(test::inkBounds(image, image.rect().adjusted(2, 2, -2, -2), Palette::background), band);
    }

    void anExistingNameInAnyCaseReadsReplaceAndReplacesInPlace()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        list.save(SavedView::make("", "lenses", {}, {}, {}, {}), "Street");
        list.save(SavedView::make("", "years", {}, {}, {}, {}), "Travel");
        Presented presented(list);
        QCOMPARE(presented.saveButton().title(), QStringLiteral("Save"));
        // Upper case and stray spaces still match "Street", so the button changes while the name
        // is being typed.
        presented.type(QStringLiteral("  STREET "));
        QCOMPARE(presented.saveButton().title(), QStringLiteral("Replace"));
        QTest::mouseClick(&presented.saveButton(), Qt::LeftButton);
        // Still two views, and the first place is kept. The entry takes the new spelling without
        // the spaces, and its statistic changes from lenses to the brands of the request.
        QCOMPARE(list.views().views.size(), 2u);
        QCOMPARE(list.views().views.front().name, std::string("STREET"));
        QCOMPARE(list.views().views.front().statistic, std::string("brands"));
    }

    void aBlankNameCannotBeSaved()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        list.save(SavedView::make("", "lenses", {}, {}, {}, {}), "Street");
        Presented presented(list);
        presented.type(QStringLiteral("   "));
        QVERIFY(!presented.saveButton().isEnabled());
        QCOMPARE(presented.saveButton().title(), QStringLiteral("Save"));
        // Return does not go through the button, so disabling the button is not enough: the key
        // must be refused as well.
        QTest::keyClick(&presented.field(), Qt::Key_Return);
        QVERIFY(presented.sheet->isVisible());
        QCOMPARE(list.views().views.size(), 1u);
    }

    void escapeClosesWithoutSaving()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        Presented presented(list);
        QSignalSpy finished(presented.sheet, &QDialog::finished);
        QTest::keyClick(&presented.field(), Qt::Key_Escape);
        // The finished signal also comes when a dialog is rejected, so it shows that the sheet
        // closed. The empty list shows that nothing was saved.
        QCOMPARE(finished.count(), 1);
        QVERIFY(list.views().views.empty());
    }

    void aSaveThatDoesNotHappenKeepsTheSheetOpenWithTheReason()
    {
        // Writes fail until failing is set to false further down, so the first Return reaches the
        // list and is turned down there.
        test::FailingDefaults defaults;
        SavedViewList list(defaults);
        Presented presented(list);
        QTest::keyClick(&presented.field(), Qt::Key_Return);
        QVERIFY(presented.sheet->isVisible());
        QVERIFY(presented.problem().isVisible());
        QVERIFY(presented.problem().text().contains(QStringLiteral("could not be written")));
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("saved"), QStringLiteral("save-sheet-write-failed")));

        defaults.failing = false;
        // Fills the list to its limit of twenty now that writes work. The name typed next is new,
        // since replacing an existing view would not need another place.
        for (int i = 0; i < 20; ++i) {
            list.save(SavedView::make("", "lenses", {}, {}, {}, {}), "View " + std::to_string(i));
        }
        presented.type(QStringLiteral("One more"));
        QTest::keyClick(&presented.field(), Qt::Key_Return);
        QVERIFY(presented.sheet->isVisible());
        QCOMPARE(presented.problem().text(), QStringLiteral("Twenty views are saved. Remove one to save another."));
    }

    void typedAndPastedNamesKeepFortyCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // One visible character built from several joined code points. Counting units of the
        // string would cut far too early or split an emoji, so the limit has to count whole
        // characters.
        const QString family = QStringLiteral("👨‍👩‍👧‍👦");
        QTest::newRow("fifty letters") << QString(50, u'x') << QString(40, u'x');
        QTest::newRow("ten thousand") << QString(10000, u'y') << QString(40, u'y');
        QTest::newRow("emoji are one character each") << family.repeated(45) << family.repeated(40);
        // Five characters with the space, so ten repeats make 50 and eight make exactly 40. The
        // space at the end is kept.
        QTest::newRow("right to left") << QStringLiteral("שלום ").repeated(10) << QStringLiteral("שלום ").repeated(8);
        QTest::newRow("markup is plain text") << QStringLiteral("<b>Bold</b>") << QStringLiteral("<b>Bold</b>");
    }

    void typedAndPastedNamesKeepFortyCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        Presented presented(list);
        // Pasting over the selection brings the whole text in one step, so the limit must handle a
        // single large change as well as one key at a time.
        presented.field().selectAll();
        QApplication::clipboard()->setText(typed);
        presented.field().paste();
        QCOMPARE(presented.field().text(), kept);
    }

    void aLongSuggestionIsShownWholeUntilEdited()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        Presented presented(list, request(std::string(45, 'a')));
        QCOMPARE(presented.field().text().size(), 45);
        presented.field().end(false);
        QTest::keyClick(&presented.field(), Qt::Key_B);
        // The new letter makes 46 characters and the cut keeps the first 40, so the letter itself
        // and the last five of the suggestion are lost.
        QCOMPARE(presented.field().text(), QString(40, u'a'));
    }

    void compositionIsNotCutUntilItIsCommitted()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        Presented presented(list, request(std::string(39, 'a')));
        presented.field().end(false);
        // Text still being composed is not part of text(), which stays at 39. Cutting at this
        // point, with 39 + 4 over the limit, would disturb the input method.
        QInputMethodEvent composing(QStringLiteral("にほんご"), {});
        QApplication::sendEvent(&presented.field(), &composing);
        QCOMPARE(presented.field().text(), QString(39, u'a'));
        // Committing adds three characters to 39. There is room for one, so the first is kept and
        // the other two are dropped.
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("日本語"));
        QApplication::sendEvent(&presented.field(), &committed);
        QCOMPARE(presented.field().text(), QString(39, u'a') + QStringLiteral("日"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SaveViewSheetTest)
#include "SaveViewSheetTest.moc"
