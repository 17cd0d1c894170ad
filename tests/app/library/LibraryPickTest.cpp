/*
 * Drives a Library through opening, picking, adding and removing folders and photo libraries, and
 * checks its folder list, its notices and the bookmarks in the defaults. Each test makes its
 * library from its own LibraryHarness, which also supplies the folders on disk. Scans go on after
 * the call that starts them, so the tests wait for the library to be idle before they rely on a
 * finished scan.
 */
#include <QTest>

#include "library/Bookmark.h"
#include "readers/FolderSource.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"

namespace corvel {

using namespace test;

class LibraryPickTest : public QObject {
    Q_OBJECT

private slots:
    // An empty `title` makes the test skip its notice checks, so those rows only pin down the
    // folder that is added.
    void openedItemsAreRoutedByWhatTheyAre_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("addsFolder");
        QTest::newRow("plain file") << QStringLiteral("notes.txt") << QStringLiteral("Not a library or folder")
                                    << false;
        // The test never creates this path, so it stands for an item that disappeared before it
        // was opened.
        QTest::newRow("vanished") << QStringLiteral("gone") << QStringLiteral("Not a library or folder") << false;
        QTest::newRow("link to a folder") << QStringLiteral("link") << QStringLiteral("") << true;
        QTest::newRow("name not UTF-8") << QStringLiteral("caf\xe9") << QStringLiteral("") << true;
        QTest::newRow("Photos package without database")
            << QStringLiteral("Old.photoslibrary") << QStringLiteral("This Photos library cannot be read") << false;
        QTest::newRow("Lightroom package without catalogue")
            << QStringLiteral("Empty.lrlibrary") << QStringLiteral("No catalog in this library") << false;
    }

    void openedItemsAreRoutedByWhatTheyAre()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(bool, addsFolder);
        LibraryHarness harness;
        const auto photos = harness.photos();
        writeFile(photos / "notes.txt", "hello");
        std::filesystem::create_directories(photos / "Target");
        std::filesystem::create_symlink(photos / "Target", photos / "link");
        std::filesystem::create_directories(photos / "caf\xe9");
        std::filesystem::create_directories(photos / "Old.photoslibrary");
        std::filesystem::create_directories(photos / "Empty.lrlibrary");
        auto library = harness.make();

        // `toLatin1` turns the é of the row back into the single byte 0xE9, the name created
        // above. Going through UTF-8 would give the two bytes 0xC3 0xA9 and miss that folder.
        library->openItem(photos / item.toLatin1().toStdString());
        // Read before the wait: the folder is listed as soon as `openItem` returns, not when its
        // scan ends.
        QCOMPARE(library->folders().size(), addsFolder ? 1U : 0U);
        if (!title.isEmpty()) {
            QCOMPARE(library->notices().size(), 1U);
            QCOMPARE(library->notices()[0].title, title);
        }
        QVERIFY(LibraryHarness::waitIdle(*library));
        // The source takes the path of the link's target as its id, not the path that was opened.
        if (item == QStringLiteral("link")) {
            QCOMPARE(library->folders()[0].id, (photos / "Target").string());
        }
    }

    void aFolderAddedTwiceIsRescannedWithOneBookmark()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        auto library = harness.make();
        library->openItem(trip);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // The added dot spells the same folder differently, so comparing the raw paths would list
        // it twice.
        library->addFolderSource(trip / ".");
        QVERIFY(library->isScanning());
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->folders().size(), 1U);
        QCOMPARE(harness.defaults()->dataArray("folder.bookmarks")->size(), 1U);
        QCOMPARE(library->scanGeneration(), 2);
    }

    void aValidPickDismissesTheWrongPickNotice()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        auto library = harness.make();
        library->pickLightroomLibrary(trip);
        QCOMPARE(library->notices()[0].title, QStringLiteral("Not a Lightroom library"));
        // A refused pick must not leave a bookmark behind.
        QVERIFY(!harness.defaults()->data("lightroom.bookmark"));
        // The valid library comes in through `openItem`, not through the picker that posted the
        // notice, and the notice is gone before the scan has ended.
        library->openItem(harness.lightroomLibrary("Lightroom Library.lrlibrary", 1));
        QVERIFY(library->notices().empty());
        QVERIFY(LibraryHarness::waitIdle(*library));
    }

    void aFolderIsNotRemovedWhileItScans()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        auto library = harness.make();
        library->addFolderSource(trip);
        // Follows the add with no wait in between, so it meets the scan that the add has just
        // started and has no effect.
        library->removeFolder(FolderSource::locationOf(trip));
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->folders().size(), 1U);
        // A removal under way would refuse a new scan of the folder.
        library->scan(FolderSource::locationOf(trip));
        QVERIFY(library->isScanning());
        QVERIFY(LibraryHarness::waitIdle(*library));
        QCOMPARE(library->folders().size(), 1U);
    }

    void removingAFolderKeepsTheOtherBookmarks()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 1);
        const auto gone = harness.photos() / "Gone";
        // Stored before the library is made, which builds its folder list from them. `Gone` is
        // never created on disk, and the last entry is a single byte that yields no folder.
        harness.defaults()->set("folder.bookmarks",
            std::vector<Defaults::Data>{Bookmark::make(gone), Bookmark::make(trip), Defaults::Data{'?'}});
        auto library = harness.make();
        // Three entries give two folders: the missing one is still listed, the single byte is not.
        QCOMPARE(library->folders().size(), 2U);

        library->removeFolder(gone.string());
        QVERIFY(waitFor([&] { return library->folders().size() == 1; }));
        // Only the removed folder's entry goes. The entry that yields no folder is kept, and the
        // order stays the same.
        QCOMPARE(*harness.defaults()->dataArray("folder.bookmarks"),
            (std::vector<Defaults::Data>{Bookmark::make(trip), Defaults::Data{'?'}}));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LibraryPickTest)
#include "LibraryPickTest.moc"
