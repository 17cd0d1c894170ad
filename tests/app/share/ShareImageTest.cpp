/*
 * Checks how a share picture comes about, from a small made-up card to the PNG bytes and the file
 * on disk. The tests that make pictures take their card from one helper, hand ShareImage::make a
 * folder inside a temporary directory of their own, and compare the returned value with what the
 * folder then holds. A failed write shows as an empty filePath beside a set fileProblem, while png
 * stays filled; both failure tests rest on that split.
 */
#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "FullDisk.h"
#include "share/ShareImage.h"
#include "stats/Statistic.h"
#include "support/AppTest.h"
#include "support/StandardErrorCapture.h"

namespace corvel {

namespace {

namespace fs = std::filesystem;

ShareCardContent brandsCard()
{
    ShareCard::Input input;
    input.statistic = Statistic::all().front();
    // The shares fit the counts and the total below: 3 of 4 is 0.75 and 1 of 4 is 0.25.
    input.rows = {{"canon", "Canon", 3, 0.75}, {"nikon", "Nikon", 1, 0.25}};
    input.chartRows = input.rows;
    input.total = 4;
    ShareCardContent content(ShareCard(input), input.statistic);
    content.webAddress = QStringLiteral("corvel.example");
    return content;
}

// A directory listing comes in no fixed order, so this suits comparisons with an empty list or a
// single name. The iterator throws if the folder does not exist.
QStringList filesIn(const fs::path& folder)
{
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names << QString::fromStdString(entry.path().filename().string());
    }
    return names;
}

} // namespace

class ShareImageTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theFileNameNeverLeavesItsFolder_data()
    {
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("headline") << QStringLiteral("Focal length")
                                  << QStringLiteral("Corvel - Photos by Focal length.png");
        // The slashes and the nul become hyphens while the dots stay, so the result is one plain
        // name with no separator that could lead out of the folder.
        QTest::newRow("slash and nul") << QStringLiteral("a/../b") + QChar(u'\0') + QStringLiteral("c")
                                       << QStringLiteral("Corvel - Photos by a-..-b-c.png");
    }

    void theFileNameNeverLeavesItsFolder()
    {
        QFETCH(QString, headline);
        QFETCH(QString, fileName);
        QCOMPARE(ShareImage::fileNameFor(headline), fileName);
    }

    void makesA2400By1800PngAndKeepsOnlyTheNewestFile()
    {
        QTemporaryDir temporary;
        // Not created here, so make has to create it.
        const fs::path folder = fs::path(temporary.path().toStdString()) / "Share image";
        const ShareImage first = ShareImage::make(brandsCard(), folder);
        ShareCardContent years = brandsCard();
        // Another headline gives another file name; with the same name the second file would
        // simply replace the first and the clean-up would go untested.
        years.card.headline = "Year";
        const ShareImage second = ShareImage::make(years, folder);
        QCOMPARE(second.image.size(), QSize(2400, 1800));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Corvel - Photos by Year.png")});
        QVERIFY(second.filePath);
        QFile written(*second.filePath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), second.png);
        QImage decoded;
        QVERIFY(decoded.loadFromData(second.png, "PNG"));
        QCOMPARE(decoded.size(), QSize(2400, 1800));
        QVERIFY(first.png != second.png);
    }

    void aFailedWriteKeepsThePictureAndSaysWhy()
    {
        QTemporaryDir temporary;
        const fs::path blocker = fs::path(temporary.path().toStdString()) / "blocker";
        // With a plain file in the place of a parent folder, no folder can be made below it,
        // whatever rights the user has.
        QFile(QString::fromStdString(blocker.string())).open(QIODevice::WriteOnly);
        const test::StandardErrorCapture errors;
        const ShareImage made = ShareImage::make(brandsCard(), blocker / "Share image");
        QVERIFY(!made.filePath);
        QVERIFY(!made.png.isEmpty());
        QVERIFY(QString::fromStdString(errors.text()).startsWith(QStringLiteral("Corvel: share image not written: ")));
        QVERIFY(made.fileProblem);
    }

    void aFullDiskLeavesNoPartOfTheFile()
    {
        QTemporaryDir temporary;
        const fs::path folder = fs::path(temporary.path().toStdString()) / "Share image";
        const test::StandardErrorCapture errors;
        const ShareImage made = ShareImage::make(brandsCard(), folder, test::fullDisk());
        QVERIFY(!made.filePath);
        QVERIFY(made.fileProblem);
        QCOMPARE(made.fileProblem->cause, FileWriteError::Cause::diskFull);
        // Listing a missing folder would throw, so the folder itself must be there, with nothing
        // left in it.
        QCOMPARE(filesIn(folder), QStringList{});
        QVERIFY(!made.png.isEmpty());
        QVERIFY(QString::fromStdString(errors.text()).contains(QStringLiteral("No space left on device")));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ShareImageTest)
#include "ShareImageTest.moc"
