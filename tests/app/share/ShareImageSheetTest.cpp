/*
 * Drives the share sheet through its buttons, menu actions and keys, and checks the clipboard, the
 * drag data, the saved files and the notes it shows. picture() makes a real image in a folder, and
 * Presented opens a sheet for it over a window. Failures come in from outside: a blocked folder,
 * an opener that refuses, or a writer whose disk fills up. HOME is pointed at a temporary folder
 * before the first test, so that the user's own Pictures folder plays no part.
 */
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "FullDisk.h"
#include "share/ShareClipboard.h"
#include "share/ShareImageSheet.h"
#include "stats/Statistic.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

namespace fs = std::filesystem;

// Makes the picture and has it written below `folder` through `writer`. When the writing fails the
// image still comes back with its bytes, which the tests of an unwritten picture rely on.
ShareImage picture(const fs::path& folder, const FileWriter& writer = {})
{
    ShareCard::Input input;
    input.statistic = Statistic::all().front();
    input.rows = {{"canon", "Canon", 3, 0.75}, {"nikon", "Nikon", 1, 0.25}};
    input.chartRows = input.rows;
    input.total = 4;
    return ShareImage::make(ShareCardContent(ShareCard(input), input.statistic), folder, writer);
}

// A sheet open over its window. The window is the sheet's parent and deletes it, hence the plain
// pointer; it is good for as long as this struct lives.
struct Presented {
    QWidget window;
    ShareImageSheet* sheet;

    explicit Presented(ShareImage share, UrlOpener open = openOnDesktop, FileWriter writer = {})
    {
        window.resize(900, 800);
        window.show();
        sheet = new ShareImageSheet(std::move(share), AccentColors{}, &window, std::move(open), std::move(writer));
        // open() returns at once, unlike exec(), so the test can go on and work the sheet.
        sheet->open();
    }

    // Null when the sheet has no such button, which is how the tests check that one isn't offered.
    TileButton* button(const char* name) const { return sheet->findChild<TileButton*>(QString::fromLatin1(name)); }
};

// The lowest row of `area` that holds ink: a capital's baseline.
int lowestInk(const QImage& image, const QRect& area)
{
    // The top left pixel stands for the background, so that corner of the area must be blank.
    const QRgb ground = image.pixel(area.topLeft());
    // Searched from the bottom up, so the first pixel that differs is the lowest. A letter with a
    // descender would give the descender's end instead of the baseline.
    for (int y = area.bottom(); y >= area.top(); --y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != ground) {
                return y;
            }
        }
    }
    // Nothing but background.
    return -1;
}

} // namespace

class ShareImageSheetTest : public test::AppTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This slot hides the one in the base class, so the common set-up has to be called by
        // hand.
        AppTest::initTestCase();
        // A home of the test's own, with a Pictures folder for the save dialog to open in.
        QVERIFY(m_home.isValid());
        // Set before the tests ask QStandardPaths for the Pictures folder, which it looks up from
        // the home folder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Pictures")));
    }

    void copyPutsThePngOnTheClipboardAndSaysCopied()
    {
        QTemporaryDir temporary;
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"));
        QVERIFY(test::waitForExposed(presented.sheet));
        QCOMPARE(presented.sheet->width(), ShareImageSheet::sheetWidth);
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("share"), QStringLiteral("share-sheet")));
        // The second press finds the button already saying Copied and must end in the same state.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(presented.button("share.copy"), Qt::LeftButton);
            QCOMPARE(presented.button("share.copy")->title(), QStringLiteral("Copied"));
            QCOMPARE(QApplication::clipboard()->mimeData()->data(QString::fromLatin1(ShareClipboard::pngType)),
                presented.sheet->share().png);
        }
    }

    void theTitleAndTheSizeLineShareABaseline()
    {
        QTemporaryDir temporary;
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"));
        QVERIFY(test::waitForExposed(presented.sheet));
        // The labels' geometry fits this image only while they are direct children of the sheet
        // and the screen has one pixel per unit.
        const QImage drawn = presented.sheet->grab().toImage();
        const auto* title = presented.sheet->findChild<QLabel*>(QStringLiteral("share.title"));
        const auto* size = presented.sheet->findChild<QLabel*>(QStringLiteral("share.size"));
        const int titleBaseline = lowestInk(drawn, title->geometry());
        const int sizeBaseline = lowestInk(drawn, size->geometry());
        // Without this, two labels with no ink would both give -1 and pass as aligned.
        QVERIFY(titleBaseline > 0);
        // One pixel of difference is allowed for rounding between two font sizes.
        QVERIFY2(std::abs(titleBaseline - sizeBaseline) <= 1,
            qPrintable(QStringLiteral("%1 against %2").arg(titleBaseline).arg(sizeBaseline)));
    }

    void escapeActsAsDone()
    {
        QTemporaryDir temporary;
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"));
        QSignalSpy finished(presented.sheet, &QDialog::finished);
        QTest::keyClick(presented.sheet, Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
    }

    void theDragCarriesTheFileAndTheBytes()
    {
        QTemporaryDir temporary;
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"));
        // The caller owns the drag data, as no drag takes it over here.
        const std::unique_ptr<QMimeData> data(presented.sheet->dragData());
        // The drag offers both forms: a file for programs that take files, and the PNG bytes for
        // those that take images.
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(*presented.sheet->share().filePath)});
        QCOMPARE(data->data(QStringLiteral("image/png")), presented.sheet->share().png);
        QVERIFY(presented.button("share.share"));
        const QStringList items{
            QStringLiteral("Open"), QStringLiteral("Show in Files"), QStringLiteral("Save a Copy…")};
        QStringList shown;
        for (QAction* action : presented.sheet->shareMenu()->actions()) {
            shown << action->text();
        }
        QCOMPARE(shown, items);
    }

    void anUnwrittenPictureOffersNoShareAndDragsTheBytes()
    {
        QTemporaryDir temporary;
        const fs::path blocker = fs::path(temporary.path().toStdString()) / "blocker";
        // A plain file stands where a folder is needed, so "Share image" can't be created below it
        // and the picture stays unwritten.
        QFile(QString::fromStdString(blocker.string())).open(QIODevice::WriteOnly);
        Presented presented(picture(blocker / "Share image"));
        QVERIFY(!presented.button("share.share"));
        // Copying needs only the bytes in memory, so it is still offered.
        QVERIFY(presented.button("share.copy"));
        const std::unique_ptr<QMimeData> data(presented.sheet->dragData());
        QVERIFY(!data->hasUrls());
        QCOMPARE(data->data(QStringLiteral("image/png")), presented.sheet->share().png);
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("share"), QStringLiteral("share-sheet-unwritten")));
    }

    void aCopyIsSavedWholeInPicturesAndAFailureIsSaid()
    {
        QTemporaryDir temporary;
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"));
        QFileDialog* dialog = presented.sheet->openSaveDialog();
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Both sides resolve to the Pictures folder in the test's own home.
        QCOMPARE(dialog->directory().absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).absolutePath());
        // The dialog is only inspected. The copies below are saved by calling saveCopy with a
        // path.
        dialog->reject();

        const QString copy = temporary.filePath(QStringLiteral("copy.png"));
        QVERIFY(presented.sheet->saveCopy(copy));
        QFile saved(copy);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), presented.sheet->share().png);

        // The folder "missing" doesn't exist, so no file can be created in it.
        QVERIFY(!presented.sheet->saveCopy(temporary.filePath(QStringLiteral("missing/copy.png"))));
        QVERIFY(presented.sheet->note().startsWith(QStringLiteral("The copy could not be saved")));
    }

    void aFailedOpeningSaysWhatToDoAndChangesNothingElse_data()
    {
        // `action` is the object name of the menu entry, `asked` tells whether the opener should
        // get the file or its folder, and `said` is the whole note expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("said");
        QTest::newRow("Open") << QStringLiteral("share.open") << QStringLiteral("file")
                              << QStringLiteral("Corvel couldn't open the picture: no program is set to open PNG "
                                                "images. Save a copy and open it from your file manager.");
        QTest::newRow("Show in Files") << QStringLiteral("share.showInFiles") << QStringLiteral("folder")
                                       << QStringLiteral("Corvel couldn't show the picture in Files: no file manager "
                                                         "answered. Save a copy into a folder and open that folder "
                                                         "from your file manager.");
    }

    void aFailedOpeningSaysWhatToDoAndChangesNothingElse()
    {
        QFETCH(QString, action);
        QFETCH(QString, asked);
        QFETCH(QString, said);
        // No session bus: Show in Files goes straight to opening the folder.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        QTemporaryDir temporary;
        QList<QUrl> opened;
        // Records what it is asked to open and answers false, as a desktop with no program for it
        // would.
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"), [&](const QUrl& url) {
            opened << url;
            return false;
        });
        QVERIFY(test::waitForExposed(presented.sheet));
        const QString path = *presented.sheet->share().filePath;
        const QSize size = presented.sheet->size();
        // Taken before the action, to show afterwards that it added no message box or other child
        // to the window.
        const QObjectList before = presented.window.children();
        QSignalSpy finished(presented.sheet, &QDialog::finished);
        // Triggered directly, so the menu need not be open.
        presented.sheet->shareMenu()->findChild<QAction*>(action)->trigger();

        // Waited for, since the failure need not be known by the time trigger() returns.
        CORVEL_TRY_COMPARE(presented.sheet->note(), said);
        // absolutePath() leaves the file name off, which gives the folder that holds the picture.
        const QString file = asked == QStringLiteral("file") ? path : QFileInfo(path).absolutePath();
        // The list has a single entry, so the opener was asked once and not tried again.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        QVERIFY(presented.sheet->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(presented.sheet->width(), size.width());
        QCOMPARE(presented.window.children(), before);
        QVERIFY(presented.sheet->findChildren<QDialog*>().isEmpty());
        QVERIFY(!presented.sheet->copied());
        // The picture's own file is still there, byte for byte.
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), presented.sheet->share().png);
        // Spaces in the tag become hyphens, so that "Show in Files" gives a file name ending in
        // Show-in-Files.
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("share"),
            QStringLiteral("share-sheet-not-opened-")
                + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void aFullDiskLeavesNoPartialCopyAndSaysSo()
    {
        QTemporaryDir temporary;
        // The full disk is given to the sheet and not to picture(), so the picture itself is
        // written and only the copy fails.
        Presented presented(
            picture(fs::path(temporary.path().toStdString()) / "Share image"), openOnDesktop, test::fullDisk());
        // A folder of its own, so that the listing below shows just what saveCopy leaves behind.
        QTemporaryDir target;
        const QString copy = target.filePath(QStringLiteral("copy.png"));
        QFile earlier(copy);
        // An earlier file of the same name, 7 bytes long, which the failed copy must not damage.
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();

        QVERIFY(!presented.sheet->saveCopy(copy));
        // Hidden and system files are listed too, so a leftover temporary file would show up even
        // if its name began with a dot.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("copy.png")});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The old contents survive, although half of the new picture had been written when the
        // disk filled up.
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        QCOMPARE(presented.sheet->note(),
            QStringLiteral("The copy could not be saved: there isn't enough space on the disk. Free some space, or "
                           "choose a folder on another disk, and save again."));
    }

    void aPictureWhoseFileFilledTheDiskSaysSo()
    {
        QTemporaryDir temporary;
        const fs::path folder = fs::path(temporary.path().toStdString()) / "Share image";
        // Here the full disk meets picture() itself, so the sheet opens with its note already set
        // and no file to share.
        Presented presented(picture(folder, test::fullDisk()));
        QVERIFY(!presented.button("share.share"));
        QVERIFY(presented.sheet->note().startsWith(QStringLiteral("There isn't enough space on the disk")));
        // The folder was created, but the half-written file in it has been removed.
        QVERIFY(fs::is_empty(folder));
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("share"), QStringLiteral("share-sheet-disk-full")));
    }

private:
    // A member, so that the folder HOME points to lasts for the whole run; it is deleted with the
    // test object.
    QTemporaryDir m_home;
};

} // namespace corvel

QTEST_MAIN(corvel::ShareImageSheetTest)
#include "ShareImageSheetTest.moc"
