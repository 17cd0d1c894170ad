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

#include "share/ShareClipboard.h"
#include "share/ShareImageSheet.h"
#include "stats/Statistic.h"
#include "support/AppTest.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

namespace fs = std::filesystem;

ShareImage picture(const fs::path& folder)
{
    ShareCard::Input input;
    input.statistic = Statistic::all().front();
    input.rows = {{"canon", "Canon", 3, 0.75}, {"nikon", "Nikon", 1, 0.25}};
    input.chartRows = input.rows;
    input.total = 4;
    return ShareImage::make(ShareCardContent(ShareCard(input), input.statistic), folder);
}

struct Presented {
    QWidget window;
    ShareImageSheet* sheet;

    explicit Presented(ShareImage share)
    {
        window.resize(900, 800);
        window.show();
        sheet = new ShareImageSheet(std::move(share), AccentColors{}, &window);
        sheet->open();
    }

    TileButton* button(const char* name) const { return sheet->findChild<TileButton*>(QString::fromLatin1(name)); }
};

// The lowest row of `area` that holds ink: a capital's baseline.
int lowestInk(const QImage& image, const QRect& area)
{
    const QRgb ground = image.pixel(area.topLeft());
    for (int y = area.bottom(); y >= area.top(); --y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != ground) {
                return y;
            }
        }
    }
    return -1;
}

} // namespace

class ShareImageSheetTest : public test::AppTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppTest::initTestCase();
        // A home of the test's own, with a Pictures folder for the save dialog to open in.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Pictures")));
    }

    void copyPutsThePngOnTheClipboardAndSaysCopied()
    {
        QTemporaryDir temporary;
        Presented presented(picture(fs::path(temporary.path().toStdString()) / "Share image"));
        QVERIFY(QTest::qWaitForWindowExposed(presented.sheet));
        QCOMPARE(presented.sheet->width(), ShareImageSheet::sheetWidth);
        QVERIFY(test::saveScreen(*presented.sheet, QStringLiteral("share"), QStringLiteral("share-sheet")));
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
        QVERIFY(QTest::qWaitForWindowExposed(presented.sheet));
        const QImage drawn = presented.sheet->grab().toImage();
        const auto* title = presented.sheet->findChild<QLabel*>(QStringLiteral("share.title"));
        const auto* size = presented.sheet->findChild<QLabel*>(QStringLiteral("share.size"));
        const int titleBaseline = lowestInk(drawn, title->geometry());
        const int sizeBaseline = lowestInk(drawn, size->geometry());
        QVERIFY(titleBaseline > 0);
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
        const std::unique_ptr<QMimeData> data(presented.sheet->dragData());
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
        QFile(QString::fromStdString(blocker.string())).open(QIODevice::WriteOnly);
        Presented presented(picture(blocker / "Share image"));
        QVERIFY(!presented.button("share.share"));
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
        QCOMPARE(dialog->directory().absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).absolutePath());
        dialog->reject();

        const QString copy = temporary.filePath(QStringLiteral("copy.png"));
        QVERIFY(presented.sheet->saveCopy(copy));
        QFile saved(copy);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), presented.sheet->share().png);

        QVERIFY(!presented.sheet->saveCopy(temporary.filePath(QStringLiteral("missing/copy.png"))));
        QVERIFY(presented.sheet->note().startsWith(QStringLiteral("The copy could not be saved")));
    }

private:
    QTemporaryDir m_home;
};

} // namespace corvel

QTEST_MAIN(corvel::ShareImageSheetTest)
#include "ShareImageSheetTest.moc"
