/*
 * Feeds pictures, raw files, HEIC files and damaged bytes to the thumbnail maker and checks what
 * comes back. Most tests write a fixture into a temporary folder, ask for its thumbnail, decode
 * the returned JPEG and compare its size. The sizes expected show the rule: the longer side comes
 * down to 480 and a smaller picture keeps its size. A file that can't be used must give an empty
 * optional.
 */
#include "tiles/TileThumbnail.h"

#include "support/TemporaryFolder.h"
#include "support/TileImages.h"

#include <QTest>

namespace corvel {

namespace fs = std::filesystem;

namespace {

// A missing thumbnail gives -1 × -1 and bytes that don't decode give 0 × 0, so neither can pass
// for an expected size.
QSize sizeOf(const std::optional<QByteArray>& jpeg)
{
    return jpeg ? QImage::fromData(*jpeg, "JPEG").size() : QSize();
}

// A JPEG whose frame header claims `side` × `side` pixels over the data of a small picture.
QByteArray claimingSize(int side)
{
    QByteArray bytes = test::jpegBytes(QSize(64, 64));
    // FF C0 starts a baseline frame header. Two length bytes and a precision byte follow, so the
    // height is at offset 5 and the width at 7, high byte first: 20000 is 0x4E20, written as 4E
    // 20.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    bytes[frame + 5] = static_cast<char>(side >> 8);
    bytes[frame + 6] = static_cast<char>(side & 0xFF);
    bytes[frame + 7] = static_cast<char>(side >> 8);
    bytes[frame + 8] = static_cast<char>(side & 0xFF);
    return bytes;
}

} // namespace

class TileThumbnailTest : public QObject {
    Q_OBJECT

private slots:
    void scalesDownAppliesOrientationAndNeverUpscales_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("landscape") << QSize(1200, 800) << 1 << QSize(480, 320);
        // Orientation 6 is a quarter turn, so 480 × 320 comes out as 320 × 480.
        QTest::newRow("turned by its orientation") << QSize(1200, 800) << 6 << QSize(320, 480);
        QTest::newRow("small, kept at its size") << QSize(300, 200) << 1 << QSize(300, 200);
    }

    void scalesDownAppliesOrientationAndNeverUpscales()
    {
        QFETCH(QSize, image);
        QFETCH(int, orientation);
        QFETCH(QSize, thumbnail);
        test::TemporaryFolder folder;
        test::writeJpeg(folder / "photo.jpg", image, orientation);
        QCOMPARE(sizeOf(TileThumbnail::make(folder / "photo.jpg")), thumbnail);
    }

    void rawFilesGiveTheirPreviewTurnedByTheRawOrientation()
    {
        test::TemporaryFolder folder;
        test::writeRaw(folder / "DSC_0001.NEF", QSize(640, 427), 8);
        // 640 × 427 scales to 480 × 320, and orientation 8, also a quarter turn, swaps the sides.
        QCOMPARE(sizeOf(TileThumbnail::make(folder / "DSC_0001.NEF")), QSize(320, 480));
        test::writeRaw(folder / "DSC_0002.NEF", QSize());
        QVERIFY(!TileThumbnail::make(folder / "DSC_0002.NEF"));
    }

    void heicFilesAreReadThroughLibheif()
    {
        test::TemporaryFolder folder;
        // The length is passed because the bytes contain zeros. The literal is split because an f
        // right after \x18 would be read as another hex digit.
        test::writeBytes(folder / "broken.heic", QByteArray("\0\0\0\x18"
                                                            "ftypheic\0\0\0\0mif1heic",
                                                     24));
        QVERIFY(!TileThumbnail::make(folder / "broken.heic"));
        // The broken file is checked before this, so a skip still leaves that part tested.
        if (!heif_have_encoder_for_format(heif_compression_HEVC)) {
            QSKIP("this libheif has no HEVC encoder to make the fixture");
        }
        QVERIFY(test::writeHeic(folder / "IMG_0001.HEIC", QSize(800, 600)));
        QCOMPARE(sizeOf(TileThumbnail::make(folder / "IMG_0001.HEIC")), QSize(480, 360));
    }

    void unreadableFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = test::jpegBytes(QSize(800, 600), Qt::darkCyan);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an image") << QByteArray("notes about a trip\n");
        QTest::newRow("corrupt") << QByteArray("\xFF\xD8\xFF\xE0 garbage that is not a JPEG");
        QTest::newRow("cut inside the header") << jpeg.left(300);
        // The header is whole here and the size can be read, but a partly decoded picture must
        // still be refused.
        QTest::newRow("cut inside the picture") << jpeg.left(jpeg.size() * 3 / 4);
        QTest::newRow("declares 20000 x 20000") << claimingSize(20000);
    }

    void unreadableFilesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        test::TemporaryFolder folder;
        test::writeBytes(folder / "photo.jpg", bytes);
        QVERIFY(!TileThumbnail::make(folder / "photo.jpg"));
        QVERIFY(!TileThumbnail::makeFromData(bytes));
        QVERIFY(!TileThumbnail::make(folder / "missing.jpg"));
    }

    void encodedDataIsScaledAndEncodedAsJpeg()
    {
        const std::optional<QByteArray> jpeg = TileThumbnail::makeFromData(test::jpegBytes(QSize(1024, 768)));
        QVERIFY(jpeg);
        QVERIFY(jpeg->startsWith("\xFF\xD8"));
        // 768 × 480 / 1024 = 360.
        QCOMPARE(sizeOf(jpeg), QSize(480, 360));
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::TileThumbnailTest)
#include "TileThumbnailTest.moc"
