/*
 * Checks what a library shows once it is made over defaults and stored rows left by earlier use.
 * Each test plants that state through the harness, or leaves it empty, and then calls
 * harness.make() as the launch. Calling make() again on the same harness acts as a later launch
 * over the same data, which is how the tests see what the first one wrote or left alone.
 */
#include <QTest>

#include "library/Bookmark.h"
#include "platform/DatabaseConnection.h"
#include "readers/FolderSource.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"

namespace corvel {

using namespace test;

namespace {

// Keeps the order and any duplicates, so comparing the result checks both along with membership.
std::vector<std::string> ids(const std::vector<SourceState>& sources)
{
    std::vector<std::string> list;
    for (const SourceState& source : sources) {
        list.push_back(source.id);
    }
    return list;
}

} // namespace

class LibraryStartupTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstLaunchShowsTheThreeFixedSources()
    {
        LibraryHarness harness;
        auto library = harness.make();
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(ids(library->allSources()), (std::vector<std::string>{"lightroom", "applePhotos", "sample"}));
        QVERIFY(library->scannedSources().empty());
        QVERIFY(library->realSources().empty());
        QVERIFY(!library->isScanning());
        QVERIFY(library->notices().empty());
        QVERIFY(!library.photos().hasPhotosLibraryFile());
        QVERIFY(!library->source("nothing"));
        // Starting up must not write anything: a first launch leaves the defaults without a single
        // key.
        QVERIFY(harness.defaults()->keys().empty());
    }

    void aScanLeftRunningIsReportedOnce()
    {
        LibraryHarness harness;
        harness.defaults()->set("scanRunning.lightroom", true);
        // No source has this id, so its flag produces no notice and is left as it was, while the
        // Lightroom flag is reported and reset to false.
        harness.defaults()->set("scanRunning./gone", true);
        {
            // The block destroys this library before the next one is made, so the two launches do
            // not overlap.
            auto library = harness.make();
            QCOMPARE(library->notices().size(), 1U);
            const Notice& notice = library->notices()[0];
            QCOMPARE(notice.id, QStringLiteral("interrupted-lightroom"));
            QCOMPARE(notice.action, std::optional<Notice::Action>(Notice::Resume{"lightroom"}));
            QVERIFY(notice.message.startsWith(QStringLiteral("The last scan of Lightroom stopped")));
        }
        QCOMPARE(harness.defaults()->boolean("scanRunning.lightroom"), std::optional<bool>(false));
        QCOMPARE(harness.defaults()->boolean("scanRunning./gone"), std::optional<bool>(true));
        QVERIFY(harness.make()->notices().empty());
    }

    void foldersComeBackInTheirOrderAndBadEntriesAreLeftOut()
    {
        LibraryHarness harness;
        const auto b = harness.photos() / "B";
        const auto a = harness.photos() / "A";
        std::filesystem::create_directories(b);
        std::filesystem::create_directories(a);
        const auto gone = harness.photos() / "Unplugged";
        // Five entries give three folders: the second B is dropped, the folder that does not exist
        // is kept, and the single byte is skipped because it is no bookmark. The order is that of
        // first appearance, B before A.
        harness.defaults()->set("folder.bookmarks", std::vector<Defaults::Data>{Bookmark::make(b), Bookmark::make(a),
                                                        Bookmark::make(b), Bookmark::make(gone), Defaults::Data{'x'}});
        // Stored as text where a bookmark is binary data, so it is ignored and Lightroom has no
        // url.
        harness.defaults()->set("lightroom.bookmark", std::string("/not/data.lrlibrary"));
        harness.defaults()->set("accent", std::string("orange"));

        auto library = harness.make();
        QCOMPARE(ids(library->folders()), (std::vector<std::string>{b.string(), a.string(), gone.string()}));
        QVERIFY(!library->lightroom().url);
        QCOMPARE(harness.defaults()->text("accent"), std::optional<std::string>("orange"));
        // Bad entries are passed over when reading but not cleaned out of the stored list.
        QCOMPARE(harness.defaults()->dataArray("folder.bookmarks")->size(), 5U);

        harness.defaults()->set("folder.bookmarks", std::string("not a list"));
        QVERIFY(harness.make()->folders().empty());
    }

    void storedRowsAreMatchedAndUnfinishedOnesRemoved()
    {
        LibraryHarness harness;
        const auto trip = harness.jpegFolder("Trip", 2);
        {
            auto library = harness.make();
            library->addFolderSource(trip);
            QVERIFY(LibraryHarness::waitIdle(*library));
        }
        harness.store()->writer().write([](DatabaseConnection& db) {
            // Without imported_at this row counts as an unfinished import and is removed at
            // launch. The next row has a value there, so it stays, although no listed folder
            // matches it and it adds no real source.
            db.execute("INSERT INTO source (kind, name, location) VALUES ('folder', 'Half', '/half')");
            db.execute("INSERT INTO source (kind, name, location, imported_at) VALUES ('folder', 'Old', '/old', 'x')");
        });

        auto library = harness.make();
        // The folder itself comes from its bookmark, but its record is matched after make() has
        // returned, hence the wait.
        QVERIFY(waitFor([&] { return library->folders()[0].record.has_value(); }));
        QCOMPARE(library->folders()[0].photoCount, 2);
        std::vector<std::string> stored;
        for (const SourceRecord& row : harness.store()->sources()) {
            stored.push_back(row.location);
        }
        QCOMPARE(stored, (std::vector<std::string>{FolderSource::locationOf(trip), "/old"}));
        QCOMPARE(library->realSources().size(), 1U);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LibraryStartupTest)
#include "LibraryStartupTest.moc"
