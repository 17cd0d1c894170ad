/*
 * Tests how an account folder is found in a Lightroom package, how its catalogue is copied to a
 * work folder and how documents are read from there. The fixture gives each test a fresh package
 * and a work path beside it, both inside one temporary folder. Account folders hold plain files of
 * a chosen size where only their weight matters, and SQLite catalogues where documents are read.
 * Two checks recur: the package is the same after a read as before, and nothing stays in the work
 * folder, whether the read returned or threw.
 */
#include "readers/LightroomLibrary.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Exception.h>
#include <sys/stat.h>

#include <vector>

#include "platform/RandomUuid.h"
#include "readers/WorkFolder.h"
#include "support/LightroomPackage.h"
#include "support/MessagePackWriter.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Cause = LightroomError::Cause;

class LightroomLibraryTest : public testing::Test {
protected:
    // Only the package is created here. The work folder is left missing, so the code under test
    // has to create it.
    LightroomLibraryTest() { fs::create_directory(package()); }

    fs::path package() const { return m_folder / "Lightroom Library.lrlibrary"; }
    fs::path work() const { return m_folder / "work"; }
    fs::path account(int number) const { return package() / accountName(number); }

    // An account folder whose catalogue (and write-ahead file) are plain files of the given sizes.
    void addSizedAccount(const std::string& name, std::size_t catalog, std::size_t wal = 0) const
    {
        fs::create_directory(package() / name);
        writeFile(package() / name / LightroomLibrary::catalogFileName, std::string(catalog, 'c'));
        // A size of zero leaves the write-ahead file out altogether instead of writing an empty
        // one.
        if (wal > 0) {
            writeFile(package() / name / "Managed Catalog.mcat-wal", std::string(wal, 'w'));
        }
    }

    // Runs a whole read and gathers the documents in the order they are handed out. The total is
    // set only if the count callback runs, and the summary only if the read returns; an exception
    // goes straight through to the test.
    std::vector<LightroomDocument> read(
        std::optional<std::int64_t>* total = nullptr, LightroomReadSummary* summary = nullptr) const
    {
        std::vector<LightroomDocument> documents;
        const LightroomReadSummary result = LightroomLibrary::read(
            package(), work(),
            [&](std::int64_t count) {
                if (total) {
                    *total = count;
                }
            },
            [&](LightroomDocument document) { documents.push_back(std::move(document)); });
        if (summary) {
            *summary = result;
        }
        return documents;
    }

    // A read that is refused early may never create the work folder, so a missing one counts as
    // empty. The existence test must come first because fs::is_empty throws on a missing path.
    bool workIsEmpty() const { return !fs::exists(work()) || fs::is_empty(work()); }

    TemporaryFolder m_folder;
};

struct WeightCase {
    const char* name;
    std::vector<std::pair<std::size_t, std::size_t>> sizes; // catalogue and write-ahead bytes, by folder name
    // Index into sizes, which is also the number given to accountName for that folder.
    int chosen;
    std::vector<int> others;
};

TEST_F(LightroomLibraryTest, LocatesTheHeaviestAccountFolder)
{
    // An account weighs its catalogue and write-ahead file together. In the last case folder 0 has
    // 5000 + 6000 = 11000 bytes and beats the 10000 of folder 1, although its catalogue is the
    // smaller one.
    const WeightCase cases[] = {
        {"heavier_wins", {{10, 0}, {12, 0}}, 1, {0}},
        {"tie_goes_to_first_name", {{7, 0}, {7, 0}}, 0, {1}},
        {"others_sorted_by_name", {{5, 0}, {9, 0}, {7, 0}}, 1, {0, 2}},
        {"write_ahead_log_counts", {{5, 6}, {10, 0}}, 0, {1}},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh package, folder 2 of the third case would still be there in the fourth
        // and turn up among the other accounts.
        fs::remove_all(package());
        fs::create_directory(package());
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            addSizedAccount(accountName(static_cast<int>(i)), c.sizes[i].first * 1000, c.sizes[i].second * 1000);
        }
        const LightroomLibrary::Location location = LightroomLibrary::locate(package());
        EXPECT_EQ(location.accountFolder, account(c.chosen));
        std::vector<fs::path> others;
        for (int other : c.others) {
            others.push_back(account(other));
        }
        // Vectors compare element by element, so this checks the order by name as well as the
        // contents.
        EXPECT_EQ(location.otherAccountFolders, others);
    }
}

TEST_F(LightroomLibraryTest, AcceptsFullWidthDigitsInAccountNames)
{
    // Sixteen pairs make 32 characters but 96 bytes in UTF-8, at three bytes each. The name is
    // accepted only if its length is counted in characters and full-width forms pass as
    // hexadecimal digits.
    std::string fullWidth;
    for (int i = 0; i < 16; ++i) {
        fullWidth += "\xEF\xBC\x91" // U+FF11 FULLWIDTH DIGIT ONE
                     "\xEF\xBD\x86"; // U+FF46 FULLWIDTH LATIN SMALL LETTER F
    }
    addSizedAccount(fullWidth, 1);
    EXPECT_EQ(LightroomLibrary::locate(package()).accountFolder, package() / fullWidth);
}

TEST_F(LightroomLibraryTest, IgnoresChildrenThatAreNotAccountFoldersWithACatalog)
{
    // The first name has the right length, 32, but ends in a letter that is no hexadecimal digit.
    // The next two miss the length by one on either side, and the folder after them has a good
    // name but no catalogue.
    addSizedAccount(std::string(31, 'a') + "g", 1);
    addSizedAccount(std::string(31, 'a'), 1);
    addSizedAccount(std::string(33, 'a'), 1);
    fs::create_directory(package() / accountName(1));
    // A catalogue that only a link places in the package, but that lies outside it.
    TemporaryFolder elsewhere;
    writeFile(elsewhere / "Managed Catalog.mcat", "x");
    fs::create_directory_symlink(elsewhere.path(), package() / accountName(2));

    // A package that does not exist and one with no children at all must fail with the same cause
    // as one whose children are all unsuitable.
    for (const fs::path& library : {package(), m_folder / "missing.lrlibrary", package() / accountName(1)}) {
        try {
            LightroomLibrary::locate(library);
            ADD_FAILURE() << library << " was located";
        } catch (const LightroomError& error) {
            EXPECT_EQ(error.cause(), Cause::noAccountFolder);
        }
    }
}

TEST_F(LightroomLibraryTest, CopyStableCopiesWhatExistsReadOnlyAndLeavesTheSource)
{
    const fs::path source = m_folder / "db.sqlite";
    writeFile(source, "main");
    // Only the -shm companion exists, so the copy must bring that one along under the new name and
    // must not make up a -wal.
    writeFile(m_folder / "db.sqlite-shm", "shm");
    const auto before = snapshot(m_folder.path());

    const fs::path folder = work() / "copy";
    const fs::path copy = LightroomLibrary::copyStable(m_folder.path(), "db.sqlite", folder, "Copy.sqlite", 3);

    EXPECT_EQ(copy, folder / "Copy.sqlite");
    EXPECT_EQ(readFile(copy), "main");
    EXPECT_EQ(readFile(folder / "Copy.sqlite-shm"), "shm");
    EXPECT_FALSE(fs::exists(folder / "Copy.sqlite-wal"));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read);
    // The work folder lies inside the folder that was snapshotted, so it has to go before the
    // comparison.
    fs::remove_all(work());
    EXPECT_EQ(snapshot(m_folder.path()), before);
}

TEST_F(LightroomLibraryTest, CopyStableRetriesWhileTheWriteAheadFileChanges)
{
    const fs::path source = m_folder / "db.sqlite";
    writeFile(source, "main");
    struct Case {
        int changingAttempts;
        int attempts;
        bool succeeds;
    };
    // With three changes in three attempts no copy ever settles. With one change the second
    // attempt succeeds, and with zero attempts the call fails without copying anything.
    for (const Case c : {Case{3, 3, false}, Case{1, 3, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.changingAttempts);
        // Each case must begin without a write-ahead file, or the one from the case before would
        // hide the first change.
        fs::remove(m_folder / "db.sqlite-wal");
        int mainCopies = 0;
        const auto copyFile = [&](const fs::path& from, const fs::path& to) {
            fs::copy_file(from, to);
            // The first comparison keeps companion files out of the count. The log written here is
            // as many bytes long as the number of the attempt, so every change also alters its
            // size.
            if (from == source && ++mainCopies <= c.changingAttempts) {
                // Lightroom writes a page while the copy runs.
                writeFile(m_folder / "db.sqlite-wal", std::string(static_cast<std::size_t>(mainCopies), 'w'));
            }
        };
        try {
            const fs::path copy
                = LightroomLibrary::copyStable(m_folder.path(), "db.sqlite", work(), "c", c.attempts, copyFile);
            EXPECT_TRUE(c.succeeds);
            // In the case that succeeds, the one byte written during the first attempt must be in
            // the copy made by the second.
            EXPECT_EQ(readFile(copy.string() + "-wal"), readFile(m_folder / "db.sqlite-wal"));
        } catch (const LightroomError& error) {
            EXPECT_FALSE(c.succeeds);
            EXPECT_EQ(error.cause(), Cause::catalogChangedDuringCopy);
        }
        // For the three cases this gives min(3, 4) = 3, min(3, 2) = 2 and min(0, 1) = 0, so
        // copying stops as soon as an attempt sees no change.
        EXPECT_EQ(mainCopies, std::min(c.attempts, c.changingAttempts + 1));
    }
}

TEST_F(LightroomLibraryTest, CopyStableTakesAVanishingWriteAheadFileAsAChange)
{
    const fs::path source = m_folder / "db.sqlite";
    writeFile(source, "main");
    writeFile(m_folder / "db.sqlite-wal", "frames");
    int walCopies = 0;
    const auto copyFile = [&](const fs::path& from, const fs::path& to) {
        if (from.string().ends_with("-wal") && ++walCopies == 1) {
            // Lightroom checkpoints and closes between the look and the copy.
            fs::remove(from);
        }
        // Throws when the file was removed just above. copyStable must take that as a change and
        // start again, not pass the error on.
        fs::copy_file(from, to);
    };

    const fs::path copy = LightroomLibrary::copyStable(m_folder.path(), "db.sqlite", work(), "c", 3, copyFile);

    EXPECT_EQ(readFile(copy), "main");
    EXPECT_FALSE(fs::exists(copy.string() + "-wal"));
    // The second attempt finds no write-ahead file and does not ask for one, so the count stays at
    // 1.
    EXPECT_EQ(walCopies, 1);
}

TEST_F(LightroomLibraryTest, ReadsALiveCatalogAndAccountsForEveryDocument)
{
    fs::create_directory(account(1));
    // One byte is enough to make this a second account while leaving it lighter than the real
    // catalogue, so account 1 is the one read.
    addSizedAccount(accountName(0), 1);
    // Has to stay open during the read: SQLite normally deletes the write-ahead file when the last
    // connection closes, and this test needs a live one.
    CatalogFixture catalog(account(1) / LightroomLibrary::catalogFileName, /*wal=*/true);
    const std::string photo = pack::map({{"captureDate", pack::text("2024-05-01T10:00:00")}}).bytes;
    // Fields that are not named keep the fixture's defaults, which make a live image with a
    // revision. Each later entry changes only what its case needs.
    catalog.add({.fullDocId = "img-1", .content = photo});
    catalog.add({.fullDocId = "vid-1", .subtype = "video", .content = pack::map({}).bytes});
    catalog.add({.fullDocId = "deleted", .deleted = 1, .content = photo});
    catalog.add({.fullDocId = "deleted-null", .deleted = std::nullopt, .content = photo});
    catalog.add({.fullDocId = "raw-stack", .subtype = "stack", .content = photo});
    catalog.add({.fullDocId = "no-subtype", .subtype = std::nullopt, .deleted = 1, .content = photo});
    catalog.add({.fullDocId = "album", .type = "album", .subtype = std::nullopt, .content = photo});
    catalog.add({.fullDocId = "untyped", .type = std::nullopt, .content = photo});
    catalog.add({.fullDocId = "no-revision", .content = photo, .withRevision = false});
    catalog.add({.fullDocId = "null-content", .subtype = "video", .content = std::nullopt});
    catalog.add({.fullDocId = "broken", .content = std::string("\x92\x01", 2)});
    catalog.add({.fullDocId = "img-2", .content = photo});
    ASSERT_TRUE(fs::exists(account(1) / "Managed Catalog.mcat-wal"));
    const auto before = snapshot(package());

    std::optional<std::int64_t> total;
    LightroomReadSummary summary;
    const std::vector<LightroomDocument> documents = read(&total, &summary);

    ASSERT_EQ(documents.size(), 3U);
    EXPECT_EQ(documents[0].fullDocId, "img-1");
    EXPECT_EQ(documents[0].subtype, LightroomAssetSubtype::image);
    EXPECT_EQ(documents[0].content.member("captureDate").stringValue(), "2024-05-01T10:00:00");
    EXPECT_EQ(documents[1].fullDocId, "vid-1");
    EXPECT_EQ(documents[1].subtype, LightroomAssetSubtype::video);
    EXPECT_EQ(documents[2].fullDocId, "img-2");
    // This was the twelfth document added. Skipped and broken rows before it do not shift its
    // number.
    EXPECT_EQ(documents[2].localDocId, 12);
    EXPECT_EQ(total, 6); // the three above, the two failures and the one without a revision

    LightroomReadSummary expected;
    expected.accountFolder = account(1);
    expected.otherAccountFolders = {account(0)};
    expected.schemaVersion = "1.2";
    expected.images = 2;
    expected.videos = 1;
    expected.deletedAssetsSkipped = 1;
    expected.otherAssetsSkipped = 2;
    // These are "album" and "untyped": a document with no type counts as a non-asset too.
    expected.nonAssetDocsSkipped = 2;
    // A document that cannot be decoded is recorded by its id and the read goes on, which is why
    // "img-2", added after both failures, is still handed out.
    expected.decodeFailures = {{"null-content", MessagePackError(MessagePackError::Cause::truncated, 0)},
        {"broken", MessagePackError(MessagePackError::Cause::truncated, 1)}};
    EXPECT_EQ(summary, expected);
    EXPECT_EQ(snapshot(package()), before);
    EXPECT_TRUE(workIsEmpty());
    // The work folder itself outlives the read, only its contents are removed. The mask drops the
    // file type bits and leaves the permissions, which must shut out everyone but the owner.
    struct stat info { };
    ASSERT_EQ(::stat(work().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST_F(LightroomLibraryTest, SeesOnlyCommittedDocumentsWhileLightroomWrites)
{
    fs::create_directory(account(1));
    CatalogFixture catalog(account(1) / LightroomLibrary::catalogFileName, /*wal=*/true);
    catalog.add({.fullDocId = "committed", .content = pack::map({}).bytes});
    // Size of the log with only the committed document in it, used below to show that the open
    // transaction has really reached the file.
    const auto committedLog = fs::file_size(account(1) / "Managed Catalog.mcat-wal");
    // A tiny page cache makes the open transaction spill its pages into the write-ahead file.
    catalog.database().exec("PRAGMA cache_size = 10; BEGIN IMMEDIATE");
    // About 800,000 bytes of content in all, far more than ten cached pages can hold.
    for (int i = 0; i < 200; ++i) {
        catalog.add({.fullDocId = "pending-" + std::to_string(i), .content = std::string(4000, '\xc0')});
    }
    // If nothing had spilled, the pending documents would exist only in this connection's memory
    // and the test would pass without proving anything.
    ASSERT_GT(fs::file_size(account(1) / "Managed Catalog.mcat-wal"), committedLog);

    const std::vector<LightroomDocument> documents = read();

    // The pending pages are in the write-ahead file, but no commit record follows them, so SQLite
    // leaves them out when it reads.
    ASSERT_EQ(documents.size(), 1U);
    EXPECT_EQ(documents[0].fullDocId, "committed");
    catalog.database().exec("ROLLBACK");
}

TEST_F(LightroomLibraryTest, EmptyCatalogAnnouncesZero)
{
    fs::create_directory(account(1));
    // The temporary fixture is destroyed at the end of this statement, so the database is closed
    // before the read begins.
    CatalogFixture(account(1) / LightroomLibrary::catalogFileName);
    std::optional<std::int64_t> total;
    LightroomReadSummary summary;
    EXPECT_TRUE(read(&total, &summary).empty());
    // Zero rather than an unset optional shows that the count callback runs even when there is
    // nothing to hand out.
    EXPECT_EQ(total, 0);
    EXPECT_EQ(summary.images + summary.videos + summary.deletedAssetsSkipped + summary.otherAssetsSkipped
                  + summary.nonAssetDocsSkipped,
        0);
}

TEST_F(LightroomLibraryTest, RefusesCatalogsItCannotReadAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        LightroomError expected;
    };
    // Version 1.3 is refused and named in the error, while the other three cases count as no
    // catalogue at all. SQLite opens a zero-byte file as a valid empty database, so "empty_file"
    // has to be caught by the absence of the schema table and not by a failure to open.
    const Case cases[] = {
        {"newer_version", [](const fs::path& file) { CatalogFixture(file, false, "1.3"); },
            LightroomError(Cause::unsupportedSchemaVersion, "1.3")},
        {"empty_schema_table", [](const fs::path& file) { CatalogFixture(file, false, nullptr); },
            LightroomError(Cause::notACatalog)},
        {"other_database",
            [](const fs::path& file) {
                SQLite::Database(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                    .exec("CREATE TABLE t (x)");
            },
            LightroomError(Cause::notACatalog)},
        {"empty_file", [](const fs::path& file) { writeFile(file, ""); }, LightroomError(Cause::notACatalog)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(package());
        fs::create_directories(account(1));
        c.make(account(1) / LightroomLibrary::catalogFileName);
        // Taken after the catalogue is made, so the comparison covers only what the read does.
        const auto before = snapshot(package());
        bool totalCalled = false;
        try {
            LightroomLibrary::read(
                package(), work(), [&](std::int64_t) { totalCalled = true; }, [](LightroomDocument) {});
            ADD_FAILURE() << "read succeeded";
        } catch (const LightroomError& error) {
            EXPECT_EQ(error, c.expected) << error.what();
        }
        // The catalogue has to be accepted before a total is announced, so a caller never sees a
        // count for a read that is then refused on these grounds.
        EXPECT_FALSE(totalCalled);
        EXPECT_EQ(snapshot(package()), before);
        EXPECT_TRUE(workIsEmpty());
    }
}

TEST_F(LightroomLibraryTest, ACallbackErrorEndsTheReadAndRemovesTheCopy)
{
    fs::create_directory(account(1));
    CatalogFixture catalog(account(1) / LightroomLibrary::catalogFileName);
    for (int i = 0; i < 8; ++i) {
        catalog.add({.fullDocId = "doc-" + std::to_string(i), .content = pack::nil().bytes});
    }
    // Not derived from std::exception, so the read must clean up and let through whatever type a
    // callback throws.
    struct Stop { };
    int handed = 0;
    EXPECT_THROW(LightroomLibrary::read(
                     package(), work(), [](std::int64_t) {},
                     [&](LightroomDocument) {
                         // Throws on the fifth of eight documents, while rows are still waiting,
                         // so the copy is removed from the middle of a read and not after its end.
                         if (++handed == 5) {
                             throw Stop{};
                         }
                     }),
        Stop);
    EXPECT_EQ(handed, 5);
    EXPECT_TRUE(workIsEmpty());
}

TEST_F(LightroomLibraryTest, ALiveDocumentWithoutAnIdIsSkippedAndCounted)
{
    fs::create_directory(account(1));
    CatalogFixture catalog(account(1) / LightroomLibrary::catalogFileName);
    catalog.add({.fullDocId = "a", .content = pack::nil().bytes});
    catalog.add({.fullDocId = "b", .content = pack::nil().bytes});
    // The id is cleared in the table after the insert. The document is live and its content
    // decodes, yet it must count only as one without an id, leaving images at 1.
    catalog.database().exec("UPDATE docs SET fullDocId = NULL WHERE fullDocId = 'a'");
    LightroomReadSummary summary;
    const std::vector<LightroomDocument> documents = read(nullptr, &summary);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].fullDocId, "b");
    EXPECT_EQ(summary.images, 1);
    EXPECT_EQ(summary.documentsWithoutIdSkipped, 1);
    EXPECT_TRUE(workIsEmpty());
}

// A catalogue that is a folder or a pipe, or whose write-ahead file is a link to a file outside the
// library, is refused with an error of its own; the outside file is never copied.
TEST_F(LightroomLibraryTest, CatalogFilesThatAreNotRegularFilesInsideTheLibraryAreRefused)
{
    const fs::path outside = m_folder / "outside";
    fs::create_directories(outside);
    {
        CatalogFixture secret(outside / "secret.mcat", true);
        secret.add({.fullDocId = "SENTINEL", .content = pack::nil().bytes});
        // Copied while the fixture is still open, because SQLite normally removes the write-ahead
        // file on closing. The copy is what the link in the third case points to.
        fs::copy_file(outside / "secret.mcat-wal", outside / "kept-wal");
    }
    const fs::path catalog = account(1) / LightroomLibrary::catalogFileName;
    struct Case {
        const char* name;
        // Runs after the package has been rebuilt with an empty account folder. It returns void
        // because the ASSERT macros of GoogleTest need that.
        std::function<void()> make;
        Cause expected;
    };
    // Opening a pipe for reading blocks until a writer appears, so the file type must be checked
    // before the catalogue is opened. The last case has a different cause because a linked
    // catalogue is turned down while accounts are being located, whereas a linked write-ahead file
    // is found only after its account was chosen.
    const Case cases[] = {
        {"folder", [&] { fs::create_directory(catalog); }, Cause::catalogNotAFile},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(catalog.c_str(), 0600), 0); }, Cause::catalogNotAFile},
        {"write-ahead link",
            [&] {
                // The fixture is closed at the end of this statement, so its own connection never
                // meets the link that is made next.
                CatalogFixture(catalog).add({.fullDocId = "inside", .content = pack::nil().bytes});
                fs::create_symlink(outside / "kept-wal", catalog.string() + "-wal");
            },
            Cause::catalogNotAFile},
        {"catalogue link", [&] { fs::create_symlink(outside / "secret.mcat", catalog); }, Cause::noAccountFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(package());
        fs::create_directories(account(1));
        c.make();
        std::vector<std::string> handed;
        try {
            LightroomLibrary::read(
                package(), work(), [](std::int64_t) {},
                [&](LightroomDocument document) { handed.push_back(document.fullDocId); });
            ADD_FAILURE() << "read succeeded";
        } catch (const LightroomError& error) {
            EXPECT_EQ(error.cause(), c.expected) << error.what();
        }
        // If a linked file had been followed, "SENTINEL" could turn up here.
        EXPECT_TRUE(handed.empty());
        EXPECT_TRUE(workIsEmpty());
    }
}

TEST_F(LightroomLibraryTest, RemovesWorkFoldersThatCrashedReadsLeftBehind)
{
    fs::create_directory(account(1));
    CatalogFixture(account(1) / LightroomLibrary::catalogFileName);
    // Held in an optional so that the test can release it halfway. Its prefix is not the one
    // Lightroom reads use, yet it must still hold back their sweep.
    std::optional<WorkFolder> running(std::in_place, work(), "photos-");
    const fs::path leftover = work() / ("lightroom-" + randomUuid());
    const fs::path photosLeftover = work() / ("photos-" + randomUuid());
    // Shares the "lightroom-" prefix but has no UUID after it, so it must not be taken for a
    // leftover.
    const fs::path unrelated = work() / "lightroom-notes";
    for (const fs::path& folder : {leftover, photosLeftover, unrelated}) {
        fs::create_directories(folder);
        writeFile(folder / "Managed Catalog.mcat", "old copy");
    }

    // While another read holds its folder, nothing is swept: the leftover might be that read's.
    read();
    EXPECT_TRUE(fs::exists(leftover));
    running.reset();
    // With no folder held any more, this read sweeps, but only names made of "lightroom-" and a
    // UUID. The Photos leftover stays although nobody holds it.
    read();

    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(photosLeftover));
    EXPECT_TRUE(fs::exists(unrelated));
}

} // namespace
} // namespace corvel
