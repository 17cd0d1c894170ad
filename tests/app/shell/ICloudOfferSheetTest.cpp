/*
 * Checks the offer to read camera details for originals kept in iCloud: first its wording, then
 * the sheet by itself, then the sheet inside the main window. The wording comes from a static
 * function fed with made-up counts, the sheet is judged by its labels, keys and signals, and the
 * window by a scan of a generated Photos package. The sheet merely reports an answer by signal; in
 * the window the answer makes the library withdraw its offer, after which the sheet goes and the
 * refusal is stored in the defaults.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "library/Bookmark.h"
#include "shell/ContentView.h"
#include "shell/ICloudOfferSheet.h"
#include "shell/MainWindow.h"
#include "support/AppTest.h"
#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

// Takes the total and derives the local count from it: 23 of 100 gives {77, 23, 0}.
ICloudEstimate estimateOf(int notLocal, int total)
{
    return {total - notLocal, notLocal, 0};
}

// The search goes through nested children too, so a sentence is found wherever the layout puts its
// label.
QStringList labelTexts(const QWidget& sheet)
{
    QStringList texts;
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

} // namespace

class ICloudOfferSheetTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theShareIsShownInStepsOfFiveBelowNinety_data()
    {
        QTest::addColumn<int>("notLocal");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("sentence");
        const QString tail = QStringLiteral(" are in iCloud, not on this computer, and Corvel never downloads them.");
        QTest::newRow("23 %") << 23 << 100 << QStringLiteral("About 25% of your originals") + tail;
        // 126 of 1000 is 12.6 %, which is 2.4 below 15 and 2.6 above 10. Cut to 12 first, it would
        // come out as 10.
        QTest::newRow("12.6 %") << 126 << 1000 << QStringLiteral("About 15% of your originals") + tail;
        // 19 of 40 lies midway between 45 and 50 and goes up. The sentence already says "most",
        // although the true share is just below a half.
        QTest::newRow("47.5 %") << 19 << 40 << QStringLiteral("Most of your originals, about 50%,") + tail;
        // Whole-number division would cut 57.5 to 57, which is nearer to 55, so the half has to
        // survive until the step of five is chosen.
        QTest::newRow("57.5 %, a half in whole numbers")
            << 23 << 40 << QStringLiteral("Most of your originals, about 60%,") + tail;
        QTest::newRow("62 %") << 62 << 100 << QStringLiteral("Most of your originals, about 60%,") + tail;
        QTest::newRow("87.5 %") << 875 << 1000 << QStringLiteral("Most of your originals, about 90%,") + tail;
        QTest::newRow("90 %") << 90 << 100 << QStringLiteral("Most of your originals, about 90%,") + tail;
        // From 90 up the figure is cut to a whole per cent, not rounded: 92.9 gives 92 and, in the
        // next row, 97.6 gives 97.
        QTest::newRow("92.9 %") << 929 << 1000 << QStringLiteral("Most of your originals, about 92%,") + tail;
        QTest::newRow("97.6 %") << 976 << 1000 << QStringLiteral("Most of your originals, about 97%,") + tail;
        // The total is zero here, so the share has to be settled without dividing by it.
        QTest::newRow("nothing sampled") << 0 << 0 << QStringLiteral("About 0% of your originals") + tail;
    }
    void theShareIsShownInStepsOfFiveBelowNinety()
    {
        QFETCH(int, notLocal);
        QFETCH(int, total);
        QFETCH(QString, sentence);
        QCOMPARE(ICloudOfferSheet::shareSentence(estimateOf(notLocal, total)), sentence);
    }

    void theSheetSaysWhatItOffersAndAnswersWithItsKeys()
    {
        ICloudOfferSheet sheet({estimateOf(4, 20)}, AccentColors{});
        sheet.show();
        QVERIFY(waitForExposed(&sheet));
        QCOMPARE(sheet.objectName(), QStringLiteral("iCloudOffer"));
        QCOMPARE(sheet.width(), ICloudOfferSheet::sheetWidth);
        auto* title = sheet.findChild<QLabel*>(QStringLiteral("iCloudOffer.title"));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("Camera details from iCloud"));
        QCOMPARE(title->font().capitalization(), QFont::AllUppercase);
        QCOMPARE(title->font().family(), QStringLiteral("Anton"));
        QVERIFY(labelTexts(sheet).contains(QStringLiteral(
            "About 20% of your originals are in iCloud, not on this computer, and Corvel never downloads them.")));
        QVERIFY(labelTexts(sheet).contains(QStringLiteral("Pick your Photos library file and Corvel reads their camera "
                                                          "details from it, without changing anything.")));
        QCOMPARE(
            sheet.findChild<TileButton*>(QStringLiteral("iCloudOffer.notNow"))->title(), QStringLiteral("Not now"));
        QCOMPARE(sheet.findChild<TileButton*>(QStringLiteral("iCloudOffer.choose"))->title(),
            QStringLiteral("Choose Photos Library"));

        QVERIFY(test::saveScreen(sheet, QStringLiteral("shell"), QStringLiteral("icloud-offer")));

        // The spies are not cleared between the steps, so the counts add up: Return makes the
        // first choice and the click on the button the second.
        QSignalSpy chosen(&sheet, &ICloudOfferSheet::chooseRequested);
        QSignalSpy notNow(&sheet, &ICloudOfferSheet::notNowRequested);
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(notNow.count(), 0);
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QCOMPARE(notNow.count(), 1);
        QTest::mouseClick(sheet.findChild<TileButton*>(QStringLiteral("iCloudOffer.choose")), Qt::LeftButton);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(notNow.count(), 1);
        // Only the library closes the sheet, by taking its offer away.
        QVERIFY(sheet.isVisible());
    }

    void theWindowShowsTheOfferUntilItIsAnswered()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 16, 4);
        // Stored before the library is made, so the scan below has its package without anyone
        // choosing one.
        harness.defaults()->set("applePhotos.package", Bookmark::make(package->package()));
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        QVERIFY(waitForExposed(&window));
        library.photos().scanApplePhotos();
        // The offer may come after scanApplePhotos has returned, so the sheet is waited for.
        QVERIFY(waitFor([&] { return window.content().iCloudOfferSheet() != nullptr; }));
        ICloudOfferSheet* sheet = window.content().iCloudOfferSheet();
        QVERIFY(waitForExposed(sheet));
        QVERIFY(window.content().isModalShowing());

        QTest::keyClick(sheet, Qt::Key_Escape);
        // The offer must be gone once the key has been handled, without waiting. The sheet may go
        // later, and `sheet` may dangle from then on, so the content is asked afresh.
        QVERIFY(!library.photos().iCloudOffer());
        QVERIFY(waitFor([&] { return window.content().iCloudOfferSheet() == nullptr; }));
        QVERIFY(!window.content().isModalShowing());
        QVERIFY(waitFor(
            [&] { return harness.defaults()->boolean("applePhotos.iCloudOfferDeclined") == std::optional(true); }));
        // Declining must not keep the scan from being recorded as completed.
        QVERIFY(waitFor([&] {
            return library->completedFirstScan() == std::optional(CompletedScan{"applePhotos", 1});
        }));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ICloudOfferSheetTest)
#include "ICloudOfferSheetTest.moc"
