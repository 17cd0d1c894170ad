/*
 * Checks copying without a window. ShareCopy::copy takes one function that makes the picture and
 * one that puts its bytes on the clipboard; it returns nothing on success and a message for the
 * user when either step fails. Handing in their own functions lets the tests fail one step at a
 * time, while StandardErrorCapture reads what is logged.
 */
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "share/ShareClipboard.h"
#include "share/ShareCopy.h"
#include "stats/Statistic.h"
#include "support/AppTest.h"
#include "support/StandardErrorCapture.h"

namespace corvel {

namespace {

ShareCardContent brandsCard()
{
    ShareCard::Input input;
    input.statistic = Statistic::all().front();
    input.rows = {{"canon", "Canon", 3, 0.75}};
    input.chartRows = input.rows;
    input.total = 3;
    return ShareCardContent(ShareCard(input), input.statistic);
}

// The PNG as another program would paste it; empty when the clipboard holds none.
QByteArray clipboardPng()
{
    return QApplication::clipboard()->mimeData()->data(QString::fromLatin1(ShareClipboard::pngType));
}

} // namespace

class ShareCopyTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aMadePictureReplacesTheClipboard()
    {
        QTemporaryDir folder;
        QByteArray made;
        const auto problem = ShareCopy::copy(
            [&] {
                ShareImage image = ShareImage::make(brandsCard(), folder.filePath(QStringLiteral("s")).toStdString());
                // Kept aside to compare with the clipboard, since the image itself goes to copy().
                made = image.png;
                return image;
            },
            ShareClipboard::copy);
        QVERIFY(!problem);
        QCOMPARE(clipboardPng(), made);
        QImage opened;
        QVERIFY(opened.loadFromData(clipboardPng(), "PNG"));
        QCOMPARE(opened.size(), QSize(2400, 1800));
    }

    void aPictureThatCannotBeMadeLeavesTheClipboardAndIsSaid()
    {
        // A marker that would be gone if the failed copy touched the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        // Has to exist before copy() runs, or the logged line would be missed.
        const test::StandardErrorCapture errors;
        bool clipboardAsked = false;
        const auto problem
            = ShareCopy::copy([]() -> ShareImage { throw ShareImageError(ShareImageError::Cause::cannotEncode); },
                [&](const QByteArray&) { return clipboardAsked = true; });
        QVERIFY(problem);
        QVERIFY(problem->startsWith(QStringLiteral("The picture could not be made")));
        QVERIFY(!clipboardAsked);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QVERIFY(QString::fromStdString(errors.text()).startsWith(QStringLiteral("Corvel: share image not made")));
    }

    void aClipboardThatRefusesIsSaidInAWindowModalMessage()
    {
        QTemporaryDir folder;
        const test::StandardErrorCapture errors;
        const auto problem = ShareCopy::copy(
            [&] { return ShareImage::make(brandsCard(), folder.filePath(QStringLiteral("s")).toStdString()); },
            [](const QByteArray&) { return false; });
        QVERIFY(problem);
        QVERIFY(problem->contains(QStringLiteral("clipboard")));
        QVERIFY(QString::fromStdString(errors.text()).contains(QStringLiteral("clipboard")));
        // The message has no owner here, so the test deletes it.
        const std::unique_ptr<QMessageBox> message(ShareCopy::problemMessage(*problem));
        QCOMPARE(message->text(), *problem);
        // Plain text, so that characters such as < in the message are shown and not read as
        // markup.
        QCOMPARE(message->textFormat(), Qt::PlainText);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ShareCopyTest)
#include "ShareCopyTest.moc"
