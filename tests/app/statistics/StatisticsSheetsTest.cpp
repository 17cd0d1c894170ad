/*
 * Opens the share and save sheets over one counted source and checks when they appear, what they
 * write and when they go. The Screen stands in for the window: its present callback records each
 * dialog, so a test can tell from the number of recorded dialogs whether a call opened one. Its
 * second callback reports whether a recorded dialog is still up, which the sheets can ask before
 * opening another. Views saved through the list end up in the defaults held in memory, where they
 * can be read back.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "saved/SaveViewSheet.h"
#include "share/ShareImageSheet.h"
#include "statistics/StatisticsSheets.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

namespace {

/// The sheets of a screen over one counted source, shown over a window that counts what it presents.
struct Screen {
    // The sheets are declared last and so are destroyed first, before the cache, the model and the
    // fixture they were built on. The list likewise needs the defaults above it.
    StatisticsFixture fixture;
    std::unique_ptr<StatisticsModel> model;
    MemoryDefaults defaults;
    SavedViewList list{defaults};
    QTemporaryDir folder;
    QWidget window;
    // The dialogs delete themselves when closed. A QPointer then turns null while its entry stays,
    // so the size goes on counting everything that was ever presented.
    std::vector<QPointer<QDialog>> presented;
    std::unique_ptr<ShownStatisticCache> shown;
    std::unique_ptr<StatisticsSheets> sheets;

    explicit Screen(bool empty = false)
    {
        model = fixture.model(empty ? fixture.addItems("folder", "Empty", {}) : fixture.addSample());
        // The count is complete before the cache and the sheets are made, so a test can open a
        // sheet at once.
        fixture.loaded(*model);
        shown = std::make_unique<ShownStatisticCache>(*model, AccentColors{});
        sheets = std::make_unique<StatisticsSheets>(*model, *shown, sharing());
        window.resize(1280, 820);
        window.show();
    }

    // Both callbacks hold this, so the result must not outlive the Screen. The pictures go below a
    // temporary folder that is removed with it.
    ScreenSharing sharing()
    {
        return ScreenSharing{list, folder.filePath(QStringLiteral("Share image")).toStdString(),
            QStringLiteral("corvel.example"),
            [this](QDialog* dialog) {
                // The window flags are passed along because setParent with a parent alone would
                // clear them and turn the dialog into a plain child inside the window.
                dialog->setParent(&window, dialog->windowFlags());
                dialog->setWindowModality(Qt::WindowModal);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                presented.emplace_back(dialog);
                // open() returns at once, where exec() would hold the test until the dialog was
                // closed. Parent and modality are set before it, as modality has no effect on a
                // window already shown.
                dialog->open();
            },
            [this] { return modalShowing(); }};
    }

    bool modalShowing() const
    {
        return std::any_of(
            presented.begin(), presented.end(), [](const QPointer<QDialog>& up) { return up && up->isVisible(); });
    }
};

} // namespace

class StatisticsSheetsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theShareSheetShowsTheWrittenPictureAndOpensOnce()
    {
        Screen screen;
        screen.sheets->openShareSheet(AccentColors{});
        ShareImageSheet* sheet = screen.sheets->shareSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(screen.presented.size(), std::size_t(1));
        // The picture has its own size, whatever the window measures (1280 by 820 here).
        QCOMPARE(sheet->share().image.size(), QSize(2400, 1800));
        QVERIFY(sheet->share().filePath);
        QVERIFY(QFile::exists(*sheet->share().filePath));

        // With the share sheet up, neither a second share sheet nor a save sheet is presented, so
        // the count stays at 1.
        screen.sheets->openShareSheet(AccentColors{});
        screen.sheets->openSaveSheet(AccentColors{});
        QCOMPARE(screen.presented.size(), std::size_t(1));
        QVERIFY(test::saveScreen(*sheet, QStringLiteral("share"), QStringLiteral("sheet")));
        // A dialog that deletes itself on close does so from the event loop, which is why the next
        // line waits.
        sheet->done(QDialog::Accepted);
        CORVEL_TRY_VERIFY(screen.sheets->shareSheet() == nullptr);
    }

    void nothingOpensOrIsCopiedWithoutCountedPhotos()
    {
        Screen screen(true);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // A known text on the clipboard shows that the copy without counted photos left it
        // untouched, rather than emptying it.
        clipboard->setText(QStringLiteral("kept"));
        screen.sheets->openShareSheet(AccentColors{});
        screen.sheets->openSaveSheet(AccentColors{});
        StatisticsSheets::copyShareImage(*screen.model, AccentColors{}, screen.sharing());
        QVERIFY(screen.presented.empty());
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
    }

    void theCopyPutsThePictureOnTheClipboard()
    {
        Screen screen;
        StatisticsSheets::copyShareImage(*screen.model, AccentColors{}, screen.sharing());
        QVERIFY(screen.presented.empty());
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        QVERIFY(held != nullptr);
        QImage copied;
        // The bytes are decoded again, so the check covers a readable PNG of full size and not
        // just the presence of the format.
        QVERIFY(copied.loadFromData(held->data(QStringLiteral("image/png")), "PNG"));
        QCOMPARE(copied.size(), QSize(2400, 1800));
    }

    void aSaveUnderAnExistingNameReplacesItInPlace()
    {
        Screen screen;
        screen.list.save(screen.model->currentState(), "First");
        screen.list.save(screen.model->currentState(), "Trips");
        // The state now differs from the one saved twice above. That way the entry at index 1
        // shows by its statistic that it was really replaced.
        screen.model->setSelected(statistic("lenses"));
        screen.sheets->openSaveSheet(AccentColors{});
        SaveViewSheet* sheet = screen.sheets->saveSheet();
        QVERIFY(sheet != nullptr);
        QVERIFY(!sheet->name().isEmpty());
        QVERIFY(test::saveScreen(*sheet, QStringLiteral("saved"), QStringLiteral("sheet-from-screen")));
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("saveView.name"));
        // The field already holds a suggested name; selecting it lets the typed text take its
        // place.
        field->selectAll();
        // Spaces around the name and its case don't count when looking for an existing view, so
        // this matches "Trips". It is saved without the spaces but in the new case, as "TRIPS".
        QTest::keyClicks(field, QStringLiteral("  TRIPS "));
        QVERIFY(sheet->replacing());
        QTest::keyClick(sheet, Qt::Key_Return);
        CORVEL_TRY_VERIFY(screen.sheets->saveSheet() == nullptr);
        QCOMPARE(screen.list.views().views.size(), std::size_t(2));
        QCOMPARE(screen.list.views().views[1].name, std::string("TRIPS"));
        QCOMPARE(screen.list.views().views[1].statistic, std::string("lenses"));
        // A second reader over the same defaults must find the same views, so the change was
        // stored and not just held by the list.
        QCOMPARE(SavedViewMemory(screen.defaults).load(), screen.list.views());
    }

    void noSaveSheetOnceTwentyViewsAreSaved()
    {
        Screen screen;
        // Fills the list exactly to its limit; with no room for one more, the sheet is not even
        // presented.
        for (std::size_t i = 0; i < SavedViews::limit; ++i) {
            screen.list.save(screen.model->currentState(), "View " + std::to_string(i));
        }
        screen.sheets->openSaveSheet(AccentColors{});
        QVERIFY(screen.presented.empty());
    }

    void theSaveSheetGoesWithItsScreen()
    {
        Screen screen;
        screen.sheets->openSaveSheet(AccentColors{});
        const QPointer<SaveViewSheet> sheet = screen.sheets->saveSheet();
        QVERIFY(sheet);
        // The dialog's parent is the window, which lives on here. It goes only because the sheets
        // take it with them, and the QPointer turns null to show it.
        screen.sheets.reset();
        QVERIFY(!sheet);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsSheetsTest)
#include "StatisticsSheetsTest.moc"
