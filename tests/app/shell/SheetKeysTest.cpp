/*
 * Opens the app's sheets one at a time over a plain window and drives each with the keyboard: Tab
 * until a button has the focus, a look at the pixels of the focus ring, then Escape. The number in
 * the data row goes to make, which builds the sheet directly or through one of the helpers above
 * the class, and from there on the rows share the same checks. An Appearance is set up before each
 * row and dropped after it, because the about dialog is built with one.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "appearance/Appearance.h"
#include "appearance/DarkTheme.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "saved/SaveViewSheet.h"
#include "settings/Acknowledgement.h"
#include "settings/AcknowledgementsSheet.h"
#include "share/ShareImageSheet.h"
#include "shell/AboutDialog.h"
#include "shell/ICloudOfferSheet.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

Sheet* saveViewSheet(QWidget* window)
{
    return new SaveViewSheet(
        SaveViewRequest{SavedView::make("", "brands", ChartStyle::bar, {}, {}, {}), "Brands", "Brands · bar"},
        [](const std::string&) { return false; }, [](const std::string&) { return SavedViewList::Outcome{}; },
        AccentColors{}, {}, window);
}

Sheet* shareImageSheet(QWidget* window)
{
    QImage picture(ShareImage::pixelWidth, ShareImage::pixelHeight, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill has to come before the picture is
    // encoded.
    picture.fill(Qt::white);
    return new ShareImageSheet(
        ShareImage{picture, ShareImage::encode(picture), QStringLiteral("card.png"), std::nullopt, std::nullopt},
        AccentColors{}, window);
}

Sheet* iCloudOfferSheet(QWidget* window)
{
    // The sheet is also the context of the connection below, so the lambda cannot run once the
    // sheet is gone.
    auto* sheet = new ICloudOfferSheet({ICloudEstimate{4, 20}}, AccentColors{}, window);
    // The library closes the sheet once it has its answer.
    QObject::connect(sheet, &ICloudOfferSheet::notNowRequested, sheet, [sheet] { sheet->done(QDialog::Rejected); });
    return sheet;
}

} // namespace

class SheetKeysTest : public test::AppTest {
    Q_OBJECT

private slots:
    void everySheetIsWalkedWithTabAndClosedWithEscape_data()
    {
        // These numbers are the cases of make. 4 falls to its default branch, so a new row without
        // a case of its own would open the about dialog again.
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("firstButton");
        QTest::newRow("save view") << 0 << QStringLiteral("saveView.cancel");
        QTest::newRow("share image") << 1 << QStringLiteral("share.copy");
        QTest::newRow("acknowledgements") << 2 << QStringLiteral("acknowledgements.done");
        QTest::newRow("iCloud offer") << 3 << QStringLiteral("iCloudOffer.notNow");
        QTest::newRow("about") << 4 << QStringLiteral("about.done");
    }

    void everySheetIsWalkedWithTabAndClosedWithEscape()
    {
        QFETCH(int, sheet);
        QFETCH(QString, firstButton);
        QWidget window;
        window.resize(1000, 800);
        window.show();
        Sheet* made = make(sheet, &window);
        // The sheet deletes itself after closing, so neither made nor focused may be used after
        // the Escape below. The spy is a separate object and can still be read.
        made->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy finished(made, &QDialog::finished);
        made->open();
        QVERIFY(waitForExposed(made));
        // If a button had the focus already, the loop below would press no key and the test would
        // pass without trying Tab.
        QVERIFY(qobject_cast<QAbstractButton*>(made->focusWidget()) == nullptr);

        // Tab reaches the sheet's first button, past its texts and fields, and the ring marks it.
        for (int presses = 0; presses < 40 && qobject_cast<QAbstractButton*>(made->focusWidget()) == nullptr;
             ++presses) {
            // The limit of 40 presses ends the loop for a sheet whose buttons Tab cannot reach,
            // and the null check after it then reports the failure.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QAbstractButton* focused = qobject_cast<QAbstractButton*>(made->focusWidget());
        QVERIFY(focused != nullptr);
        QCOMPARE(focused->objectName(), firstButton);
        // On the accent's fill the ring lies inside, in the title's colour; elsewhere on the edge.
        auto* button = qobject_cast<TileButton*>(focused);
        QVERIFY(button != nullptr);
        const QImage picture = button->grab().toImage();
        if (button->style() == TileButton::Style::accent) {
            const QColor ink = TileButton::look(TileButton::Style::accent, AccentColors{}).ink;
            // Row 0 is the button's top edge. The ring's colour has to be found at row 3 and must
            // be absent at row 0, so a ring drawn on the edge would fail here.
            QCOMPARE(picture.pixelColor(picture.width() / 2, 3), ink);
            QVERIFY(picture.pixelColor(picture.width() / 2, 0) != ink);
        } else {
            QCOMPARE(picture.pixelColor(picture.width() / 2, 0), DarkTheme::focus);
        }
        // Spaces in the row's name become hyphens: "save view" is stored as "sheet-save-view".
        QVERIFY(saveScreen(*made, QStringLiteral("keyboard"),
            QStringLiteral("sheet-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));

        QTest::keyClick(focused, Qt::Key_Escape);
        CORVEL_TRY_COMPARE(finished.count(), 1);
    }

    // QTest calls init and cleanup around each data row, so a row starts with a new Appearance,
    // though the choices beneath it are shared.
    void init() { m_appearance = std::make_unique<Appearance>(m_choices); }
    void cleanup() { m_appearance.reset(); }

private:
    Sheet* make(int sheet, QWidget* window)
    {
        switch (sheet) {
        case 0:
            return saveViewSheet(window);
        case 1:
            return shareImageSheet(window);
        case 2:
            return new AcknowledgementsSheet(Acknowledgements::all(), AccentColors{}, window);
        case 3:
            return iCloudOfferSheet(window);
        default:
            return new AboutDialog(
                *m_appearance, QUrl(), [] {}, window);
        }
    }

    // Declared before m_appearance, which is built on it, so that it is destroyed later.
    StoredChoices m_choices{std::make_shared<MemoryDefaults>()};
    std::unique_ptr<Appearance> m_appearance;
};

} // namespace corvel

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(corvel::SheetKeysTest)
#include "SheetKeysTest.moc"
