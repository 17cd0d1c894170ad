/*
 * Checks how camera details are taken out of a Photos database and put into stored items. The
 * first tests run the schema check and the query on small in-memory databases, then the version
 * file is parsed by itself. The parameterised tests read a package on disk through a copy
 * function, which they swap to provoke failures, and look at the work folder afterwards. The last
 * tests hand a map of details, keyed by uuid, to the step that fills pending photos in a store
 * held in memory.
 */
#include "readers/photos/PhotosDatabase.h"

#include <gtest/gtest.h>

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQueue.h"
#include "readers/LightroomError.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/MemoryPhotoItemStore.h"
#include "readers/photos/PhotosDatabaseError.h"
#include "store/StoredText.h"
#include "support/FileAccessOverride.h"
#include "support/PhotosPackageFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::PhotosNaming;

// Holds all the columns the schema check asks for. It ends without a semicolon, so a caller that
// appends more statements has to add one first.
const char* fullExtendedTable = "CREATE TABLE ZEXTENDEDATTRIBUTES (Z_PK INTEGER PRIMARY KEY, ZASSET INTEGER,"
                                " ZCAMERAMAKE VARCHAR, ZCAMERAMODEL VARCHAR, ZLENSMODEL VARCHAR, ZFOCALLENGTH FLOAT,"
                                " ZFOCALLENGTHIN35MM FLOAT, ZAPERTURE FLOAT, ZISO INTEGER, ZSHUTTERSPEED FLOAT,"
                                " ZFLASHFIRED INTEGER, ZEXPOSUREBIAS FLOAT)";

// Runs `body` on a fresh in-memory database made by `schema`.
template <typename Body> auto onDatabase(const std::string& schema, Body body)
{
    // The database lives in memory and goes with the queue at the end of this function, so `body`
    // has to return values and nothing that refers to the connection.
    DatabaseQueue queue(":memory:", DatabaseConfiguration{});
    queue.writeWithoutTransaction([&](DatabaseConnection& db) { db.execute(schema); });
    return queue.read(body);
}

// Turns the outcome of the schema check into text: the detail of the error, or "accepted" when
// nothing is thrown. Another cause fails the test but still returns its detail.
std::string schemaError(const std::string& schema)
{
    try {
        onDatabase(schema, [](DatabaseConnection& db) { PhotosDatabase::checkSchema(db); });
    } catch (const PhotosDatabaseError& error) {
        EXPECT_EQ(error.cause(), PhotosDatabaseError::Cause::unknownSchema);
        return error.detail();
    }
    return "accepted";
}

TEST(PhotosDatabase, SchemaCheckNamesWhatIsMissing)
{
    const std::string asset = "CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUUID VARCHAR);";
    EXPECT_EQ(schemaError(asset + fullExtendedTable), "accepted");
    EXPECT_EQ(schemaError(asset), "ZASSET or ZEXTENDEDATTRIBUTES missing");
    EXPECT_EQ(schemaError(fullExtendedTable), "ZASSET or ZEXTENDEDATTRIBUTES missing");
    // Two columns are left out here, and the detail must list both rather than stop at the first.
    EXPECT_EQ(schemaError(asset
                          + "CREATE TABLE ZEXTENDEDATTRIBUTES (ZASSET INTEGER, ZCAMERAMAKE, ZCAMERAMODEL, ZLENSMODEL,"
                            " ZFOCALLENGTH, ZFOCALLENGTHIN35MM, ZAPERTURE, ZSHUTTERSPEED, ZEXPOSUREBIAS)"),
        "missing ZISO, ZFLASHFIRED");
    // ZUUIDS begins with the wanted name, so this case would be accepted if columns were matched
    // by prefix instead of by their full name.
    EXPECT_EQ(
        schemaError(std::string("CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUUIDS VARCHAR);") + fullExtendedTable),
        "ZASSET.ZUUID missing");
}

TEST(PhotosDatabase, QueryTakesCameraDetailsByTheirRules)
{
    // Asset 1 has a lens with white space around it, a zero 35 mm focal length and a flash value
    // of 2. Asset 2 has neither model nor lens nor focal length. Asset 3 has two rows, asset 4 has
    // a model and otherwise NULLs, and asset 5 has details but no uuid to file them under.
    const std::string schema = std::string("CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUUID VARCHAR);")
                               + fullExtendedTable + ";\n"
                               + "INSERT INTO ZASSET VALUES (1, 'U1'), (2, 'U2'), (3, 'U3'), (4, 'U4'), (5, NULL);\n"
                                 "INSERT INTO ZEXTENDEDATTRIBUTES (ZASSET, ZCAMERAMAKE, ZCAMERAMODEL, ZLENSMODEL,"
                                 " ZFOCALLENGTH, ZFOCALLENGTHIN35MM, ZAPERTURE, ZISO, ZSHUTTERSPEED, ZFLASHFIRED,"
                                 " ZEXPOSUREBIAS) VALUES"
                                 " (1, 'SONY', 'ILCE-7M4', ' FE 24-70mm F2.8 GM II\n', 35.0, 0, 2.8, 100, 0.004, 2, 0),"
                                 " (2, NULL, NULL, NULL, 0, 26, 1.8, 50, 0.01, 1, 0.3),"
                                 " (3, 'Apple', 'iPhone 15 Pro', '   ', 0, NULL, 0, 0, 0, 0, NULL),"
                                 " (3, 'Apple', 'iPhone 15 Pro Max', NULL, 6.86, 24, NULL, NULL, NULL, NULL, -0.7),"
                                 " (4, NULL, 'X100V', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                                 " (5, NULL, 'orphan', NULL, 23, NULL, NULL, NULL, NULL, NULL, NULL);";

    const auto details = onDatabase(schema, [](DatabaseConnection& db) { return PhotosDatabase::queryDetails(db); });

    // U1, U3 and U4 are left: U2 lacks the three values that make a row worth keeping, and the row
    // of asset 5 has no key.
    ASSERT_EQ(details.size(), 3u);
    EXPECT_FALSE(details.contains("U2")) << "no model, no lens and no focal length";
    const MediaItem& sony = details.at("U1");
    EXPECT_EQ(sony.sourceItemId, "U1");
    EXPECT_EQ(sony.kind, MediaKind::photo);
    EXPECT_EQ(sony.makeRaw, "SONY");
    EXPECT_EQ(sony.lens, "FE 24-70mm F2.8 GM II");
    EXPECT_EQ(sony.focalLength, 35.0);
    // A stored focal length of 0 means no value, while the exposure bias of 0 below is a real
    // reading and is kept.
    EXPECT_FALSE(sony.focalLength35);
    EXPECT_EQ(sony.aperture, 2.8);
    EXPECT_EQ(sony.iso, 100);
    EXPECT_EQ(sony.exposureTime, 0.004);
    // The stored value is 2, so a comparison with 1 would lose this flash.
    EXPECT_EQ(sony.flashFired, true);
    EXPECT_EQ(sony.attributes.at("exposureBias"), AttributeValue::real(0.0));

    const MediaItem& phone = details.at("U3");
    EXPECT_EQ(phone.modelRaw, "iPhone 15 Pro Max") << "the later row wins";
    EXPECT_EQ(phone.focalLength35, 24.0);
    EXPECT_EQ(phone.attributes.at("exposureBias"), AttributeValue::real(-0.7));

    const MediaItem& fuji = details.at("U4");
    // NULL leaves the flash unknown, which differs from the false that a stored 0 gives in the
    // next test.
    EXPECT_FALSE(fuji.flashFired);
    EXPECT_FALSE(fuji.iso);
    EXPECT_TRUE(fuji.attributes.empty());
}

TEST(PhotosDatabase, QueryRulesForBlankLensesFlashAndIso)
{
    const std::string schema = std::string("CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUUID VARCHAR);")
                               + fullExtendedTable + ";\n"
                               + "INSERT INTO ZASSET VALUES (1, 'U1');\n"
                                 "INSERT INTO ZEXTENDEDATTRIBUTES (ZASSET, ZCAMERAMODEL, ZLENSMODEL, ZFOCALLENGTH,"
                                 " ZISO, ZFLASHFIRED) VALUES (1, 'M', '  ', 0, 0, 0);";

    const auto details = onDatabase(schema, [](DatabaseConnection& db) { return PhotosDatabase::queryDetails(db); });

    // The model "M" keeps this row in the result; with a blank lens and a zero focal length it
    // would otherwise be dropped as U2 is above.
    const MediaItem& item = details.at("U1");
    EXPECT_FALSE(item.lens);
    EXPECT_FALSE(item.focalLength);
    EXPECT_FALSE(item.iso);
    EXPECT_EQ(item.flashFired, false);
}

// A text longer than the bound is left out of the item; the asset's other details are kept.
TEST(PhotosDatabase, QueryLeavesOutTextsLongerThanTheBound)
{
    // zeroblob(n) is n zero bytes, hex() writes each as "00", and replace() turns each pair into
    // one x, so the text has exactly n characters: for n = 3, "000000" becomes "xxx". SQLite
    // builds the long text itself, which keeps the statement short.
    const std::string longer = "replace(hex(zeroblob(" + std::to_string(StoredText::longest + 1) + ")), '00', 'x')";
    const std::string longest = "replace(hex(zeroblob(" + std::to_string(StoredText::longest) + ")), '00', 'x')";
    // One row each has an overlong make, model and lens. The fourth has a model and a lens of
    // exactly the longest length, so both sides of the bound are covered.
    const std::string schema
        = std::string("CREATE TABLE ZASSET (Z_PK INTEGER PRIMARY KEY, ZUUID VARCHAR);") + fullExtendedTable + ";\n"
          + "INSERT INTO ZASSET VALUES (1, 'U1'), (2, 'U2'), (3, 'U3'), (4, 'U4');\n"
            "INSERT INTO ZEXTENDEDATTRIBUTES (ZASSET, ZCAMERAMAKE, ZCAMERAMODEL, ZLENSMODEL,"
            " ZFOCALLENGTH) VALUES"
            " (1, "
          + longer + ", 'ILCE-7M4', 'FE 35mm F1.4 GM', 35)," + " (2, 'SONY', " + longer + ", 'FE 35mm F1.4 GM', 35),"
          + " (3, 'SONY', 'ILCE-7M4', " + longer + ", 35)," + " (4, 'SONY', " + longest + ", " + longest + ", 35);";

    const auto details = onDatabase(schema, [](DatabaseConnection& db) { return PhotosDatabase::queryDetails(db); });

    const struct {
        const char* id;
        std::optional<std::string> make;
        std::optional<std::string> model;
        std::optional<std::string> lens;
    } table[] = {
        {"U1", std::nullopt, "ILCE-7M4", "FE 35mm F1.4 GM"},
        {"U2", "SONY", std::nullopt, "FE 35mm F1.4 GM"},
        {"U3", "SONY", "ILCE-7M4", std::nullopt},
        {"U4", "SONY", std::string(StoredText::longest, 'x'), std::string(StoredText::longest, 'x')},
    };
    for (const auto& [id, make, model, lens] : table) {
        SCOPED_TRACE(id);
        const MediaItem& item = details.at(id);
        EXPECT_EQ(item.makeRaw, make);
        EXPECT_EQ(item.modelRaw, model);
        EXPECT_EQ(item.lens, lens);
        EXPECT_EQ(item.focalLength, 35.0);
    }
}

TEST(PhotosDatabase, SchemaVersionIsThePlainTextOfTheVersionFile)
{
    test::TemporaryFolder folder;
    fs::create_directories(folder / "database");
    const fs::path file = folder / "database" / "DataModelVersion.plist";
    const auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
    };
    // The number may be an integer or a string, and both come back as plain text. A missing key, a
    // root that is not a dictionary, text that is no property list and an empty file give no
    // version instead of an error.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {plist("<dict><key>LibrarySchemaVersion</key><integer>5001</integer></dict>"), "5001"},
        {plist("<dict><key>LibrarySchemaVersion</key><string>4025</string></dict>"), "4025"},
        {plist("<dict><key>Other</key><integer>1</integer></dict>"), std::nullopt},
        {plist("<array><integer>5001</integer></array>"), std::nullopt},
        {"not a property list", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [contents, version] : cases) {
        test::writeFile(file, contents);
        EXPECT_EQ(PhotosDatabase::schemaVersion(folder.path()), version) << contents;
    }
    fs::remove(file);
    EXPECT_FALSE(PhotosDatabase::schemaVersion(folder.path()));
}

// Gives each test a package of its own, made with the naming passed as parameter, so each one runs
// once with the older and once with the newer naming.
class PhotosDatabaseReadTest : public ::testing::TestWithParam<PhotosNaming> {
protected:
    // The error a read of the fixture's package ends with; any other exception fails the test.
    PhotosDatabaseError readError(const fs::path& work, const DatabaseCopy& copy)
    {
        try {
            PhotosDatabase::read(m_fixture.package(), work, copy);
        } catch (const PhotosDatabaseError& error) {
            return error;
        }
        ADD_FAILURE() << "the read succeeded";
        // ADD_FAILURE lets the function go on, so something must be returned; FAIL cannot be used
        // in a function that returns a value.
        return PhotosDatabaseError(PhotosDatabaseError::Cause::unknownSchema, "none");
    }

    // Declared before the fixture, because members are initialised in this order and the fixture
    // needs the folder's path. On destruction the fixture goes first.
    test::TemporaryFolder m_folder;
    test::PhotosPackageFixture m_fixture{m_folder.path(), GetParam()};
};

TEST_P(PhotosDatabaseReadTest, ReadsAPrivateCopyAndLeavesNothingBehind)
{
    m_fixture.add({.uuid = "U1", .model = "ILCE-7M4", .lens = "FE 35mm F1.4 GM", .focalLength = 35});
    m_fixture.add({.uuid = "U2"});
    const auto before = m_fixture.contents();
    const fs::path work = m_folder / "work";

    const PhotosDatabase::Result result = PhotosDatabase::read(m_fixture.package(), work, &test::copyDatabaseFiles);

    EXPECT_EQ(result.schemaVersion, "5001");
    ASSERT_EQ(result.details.size(), 1u);
    EXPECT_EQ(result.details.at("U1").lens, "FE 35mm F1.4 GM");
    EXPECT_EQ(m_fixture.contents(), before);
    // is_empty throws on a path that does not exist, so this also shows that the work folder
    // itself stays and just its contents are removed.
    EXPECT_TRUE(fs::is_empty(work));

    // The version is optional: without its file the details are still read.
    fs::remove(m_fixture.package() / "database" / "DataModelVersion.plist");
    const PhotosDatabase::Result unversioned
        = PhotosDatabase::read(m_fixture.package(), work, &test::copyDatabaseFiles);
    EXPECT_FALSE(unversioned.schemaVersion);
    EXPECT_EQ(unversioned.details.size(), 1u);
}

TEST_P(PhotosDatabaseReadTest, DetailsCarryTheCaptureTimeAsTheCameraClockReadIt)
{
    // Dates count seconds from 2001-01-01 UTC. 700000000 is 2023-03-08T20:26:40 in UTC, and nine
    // hours more give 05:26:40 on the next day.
    m_fixture.add({.uuid = "T1", .created = 700000000, .zoneOffset = 9 * 3600, .model = "ILCE-7M4"});
    m_fixture.add({.uuid = "T2", .created = 700000000, .model = "ILCE-7M4"});

    const auto details = PhotosDatabase::read(m_fixture.package(), m_folder / "work", &test::copyDatabaseFiles).details;

    EXPECT_EQ(details.at("T1").captureDate, "2023-03-09T05:26:40");
    // 978307200 seconds lie between the start of 1970 and the start of 2001, so the sum is the
    // stored date as Unix time.
    EXPECT_EQ(details.at("T2").captureDate, ApplePhotosSource::captureDateText(700000000 + 978307200.0))
        << "without an offset, this computer's zone";
}

TEST_P(PhotosDatabaseReadTest, ADatabaseFolderThatCannotBeReadIsNotAMissingDatabase)
{
    const fs::path database = m_fixture.package() / "database";
    // The folder exists but cannot be listed, which must be told apart from a package without a
    // database: the cause is unreadable and not notAPhotosLibrary.
    fs::permissions(database, fs::perms::none);

    // The lambda ends the life of `obey` right after the read, before the permissions are put
    // back.
    const PhotosDatabaseError error = [&] {
        const test::ObeyFilePermissions obey;
        return readError(m_folder / "work", &test::copyDatabaseFiles);
    }();

    fs::permissions(database, fs::perms::owner_all);
    EXPECT_EQ(error.cause(), PhotosDatabaseError::Cause::unreadable);
    EXPECT_NE(error.detail().find("Permission denied"), std::string::npos) << error.detail();
}

TEST_P(PhotosDatabaseReadTest, FailuresLeaveNoWorkFolder)
{
    const fs::path work = m_folder / "work";
    try {
        PhotosDatabase::read(m_folder / "Empty.photoslibrary", work, &test::copyDatabaseFiles);
        ADD_FAILURE() << "read a package without a database";
    } catch (const PhotosDatabaseError& error) {
        EXPECT_EQ(error.cause(), PhotosDatabaseError::Cause::notAPhotosLibrary);
    }
    EXPECT_FALSE(fs::exists(work)) << "nothing is made before the database is found";

    // Acts as a full disk: the filesystem error of the copy has to arrive as unreadable, with the
    // system's own words in the detail.
    const DatabaseCopy failing = [](const fs::path&, const fs::path&, const fs::path&, const std::string&) -> fs::path {
        throw fs::filesystem_error("cannot copy", std::make_error_code(std::errc::no_space_on_device));
    };
    EXPECT_EQ(readError(work, failing).cause(), PhotosDatabaseError::Cause::unreadable);
    EXPECT_NE(readError(work, failing).detail().find("No space left on device"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(work));

    // This copy succeeds but hands over 4096 bytes that are no SQLite file, so the failure comes
    // when the database is used. The work folder has contents by then and must still end up empty.
    const DatabaseCopy garbled = [](const fs::path&, const fs::path&, const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        test::writeFile(folder / name, std::string(4096, 'x'));
        return folder / name;
    };
    EXPECT_EQ(readError(work, garbled).cause(), PhotosDatabaseError::Cause::databaseFailed);
    EXPECT_TRUE(fs::is_empty(work));

    // The copy reports a changing source with the error type of the Lightroom reader; callers of
    // this read get it as a PhotosDatabaseError with the matching cause.
    const DatabaseCopy restless
        = [](const fs::path&, const fs::path&, const fs::path&, const std::string&) -> fs::path {
        throw LightroomError(LightroomError::Cause::catalogChangedDuringCopy);
    };
    try {
        PhotosDatabase::read(m_fixture.package(), work, restless);
        ADD_FAILURE() << "read a database that kept changing";
    } catch (const PhotosDatabaseError& error) {
        EXPECT_EQ(error.cause(), PhotosDatabaseError::Cause::changedDuringCopy);
    }
    EXPECT_TRUE(fs::is_empty(work));

    // Kept for last because it changes the fixture's database for good. The copy itself works here
    // and the schema is what fails, so this covers the cleanup after a complete copy.
    m_fixture.database().exec("DROP TABLE ZEXTENDEDATTRIBUTES");
    EXPECT_THROW(PhotosDatabase::read(m_fixture.package(), work, &test::copyDatabaseFiles), PhotosDatabaseError);
    EXPECT_TRUE(fs::is_empty(work));
}

INSTANTIATE_TEST_SUITE_P(BothNamings, PhotosDatabaseReadTest,
    ::testing::Values(PhotosNaming::older, PhotosNaming::newer),
    [](const auto& info) { return info.param == PhotosNaming::older ? "Older" : "Newer"; });

// Builds a stored item with the given header state. Without a state the attribute is absent, which
// is how a photo looks before its header was tried.
MediaItem stored(
    const std::string& id, std::optional<const char*> state = std::nullopt, MediaKind kind = MediaKind::photo)
{
    MediaItem item(id, kind);
    if (state) {
        item.attributes.insert_or_assign("photos.header", AttributeValue::text(*state));
    }
    return item;
}

MediaItem details(const std::string& uuid, const char* model)
{
    MediaItem item(uuid, MediaKind::photo);
    item.modelRaw = model;
    return item;
}

TEST(PhotosDatabaseApply, FillsPendingPhotosByTheirUuid)
{
    test::MemoryPhotoItemStore store;
    // No state and notLocal are pending, while read, failed and library are settled. U7 is a
    // video, and U8 gets no entry in `found`. Stored ids may carry a suffix: "U1/L0/001" is looked
    // up by the part before the first slash, "U1".
    store.items = {stored("U1/L0/001"), stored("U2"), stored("U3/L0/001", "notLocal"), stored("U4", "read"),
        stored("U5", "failed"), stored("U6", "library"), stored("U7", std::nullopt, MediaKind::video), stored("U8")};
    std::unordered_map<std::string, MediaItem> found;
    for (const char* uuid : {"U1", "U2", "U3", "U4", "U5", "U6", "U7"}) {
        found.insert_or_assign(uuid, details(uuid, "from library"));
    }
    const std::vector<MediaItem> before = store.items;

    EXPECT_EQ(PhotosDatabase::apply(store, 1, found, [](MediaItem&) {}), 3);

    for (const char* id : {"U1/L0/001", "U2", "U3/L0/001"}) {
        EXPECT_EQ(store.find(id)->modelRaw, "from library") << id;
        EXPECT_EQ(store.find(id)->attributes.at("photos.header"), AttributeValue::text("library")) << id;
    }
    // Index 3 is U4, so this covers the five items that must come out exactly as they went in.
    for (std::size_t i = 3; i < before.size(); ++i) {
        EXPECT_EQ(*store.find(before[i].sourceItemId), before[i]) << before[i].sourceItemId;
    }
}

TEST(PhotosDatabaseApply, WritesInChunksOfAThousandAndCountsWhatWasWritten)
{
    test::MemoryPhotoItemStore store;
    std::unordered_map<std::string, MediaItem> found;
    for (int i = 0; i < 2500; ++i) {
        const std::string uuid = "U" + std::to_string(i);
        store.items.push_back(stored(uuid));
        found.insert_or_assign(uuid, details(uuid, "m"));
    }

    EXPECT_EQ(PhotosDatabase::apply(store, 1, found, [](MediaItem&) {}), 2500);
    EXPECT_EQ(store.chunkSizes, (std::vector<std::size_t>{1000, 1000, 500}));

    store.chunkSizes.clear();
    // The first run marked the items "library", so they are no longer pending and the store is not
    // asked to write.
    EXPECT_EQ(PhotosDatabase::apply(store, 1, found, [](MediaItem&) {}), 0);
    EXPECT_TRUE(store.chunkSizes.empty()) << "nothing pending, nothing written";

    store.items = {stored("U1"), stored("U2")};
    // Removes U2 after its item was picked and before it is written. The store no longer finds it,
    // so the result is 1 and not the 2 that were sent: the count comes from the store's answer.
    store.beforeWrite = [](test::MemoryPhotoItemStore& s) { s.items.pop_back(); };
    EXPECT_EQ(PhotosDatabase::apply(store, 1, found, [](MediaItem&) {}), 1)
        << "a photo removed meanwhile is not filled";
    EXPECT_EQ(store.items.size(), 1u);
}

} // namespace
} // namespace corvel
