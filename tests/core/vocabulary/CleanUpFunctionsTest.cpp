/*
 * Runs the corvel_ SQL functions on real store connections and calls the memoised C++ entry points
 * of CleanUpFunctions directly. The example table goes through evaluate, which joins a value and
 * its storage class into one string to compare. In-memory stores serve the single-value checks,
 * while a file store filled by insertItems is queried from several threads through runStatistics.
 * The memo caches may hold entries from earlier tests in the same process, so no test here relies
 * on them being empty.
 */
#include "vocabulary/CleanUpFunctions.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <thread>

namespace corvel {
namespace {

// The value of one SQL expression as "type:value", so that the storage class is checked as well.
template <typename... Args>
std::string evaluate(DatabaseConnection& db, const std::string& expression, const Args&... args)
{
    // The subquery names the expression v, so it is written once and used twice. ifnull is needed
    // because || with a NULL operand gives NULL: a NULL result reads "null:" instead of wiping out
    // the whole text.
    return db.fetchText("SELECT typeof(v) || ':' || ifnull(v, '') FROM (SELECT " + expression + " AS v)", args...)
        .value_or("(no row)");
}

struct SqlCase {
    std::string expression;
    std::string expected;
};

// GoogleTest finds this overload through the namespace of SqlCase, so it must stay beside it.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SqlCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.expression);
}

class CleanUpFunctionsSql : public testing::TestWithParam<SqlCase> { };

TEST_P(CleanUpFunctionsSql, GivesResult)
{
    auto store = MediaStore::openInMemory();
    store->writer().read(
        [](DatabaseConnection& db) { EXPECT_EQ(evaluate(db, GetParam().expression), GetParam().expected); });
}

// Arguments are judged by storage class: the blob X'4E494B4F4E' holds the bytes of NIKON and
// counts as text, but the number 123 as make or the text '4.2' as focal length gives NULL. X'FF4E'
// is not UTF-8, so the make counts as missing and the model iPhone 12 supplies Apple. A usable
// stored equivalent (75) is returned as it is; otherwise focal length times crop factor is rounded
// to one decimal, 4.2 x 9.09 = 38.178 giving 38.2, which falls in bucket 35-49. SQLite reads 9e999
// as infinity, hence the label inf.
INSTANTIATE_TEST_SUITE_P(Examples, CleanUpFunctionsSql,
    testing::Values(SqlCase{"corvel_brand('NIKON CORPORATION', 'NIKON D850')", "text:Nikon"},
        SqlCase{"corvel_camera('NIKON CORPORATION', 'NIKON D850')", "text:Nikon \u00B7 D850"},
        SqlCase{"corvel_is_phone('NIKON CORPORATION', 'NIKON D850')", "integer:0"},
        SqlCase{"corvel_brand(NULL, 'iPhone 12')", "text:Apple"},
        SqlCase{"corvel_camera(NULL, 'iPhone 12')", "text:Apple \u00B7 iPhone 12"},
        SqlCase{"corvel_is_phone(NULL, 'iPhone 12')", "integer:1"},
        SqlCase{"corvel_is_phone('Apple', 'iPad Pro')", "integer:0"}, SqlCase{"corvel_brand(NULL, NULL)", "null:"},
        SqlCase{"corvel_camera('Canon', NULL)", "null:"}, SqlCase{"corvel_is_phone(NULL, NULL)", "integer:0"},
        SqlCase{"corvel_brand(123, 'X100V')", "null:"}, SqlCase{"corvel_brand(X'4E494B4F4E', 'D850')", "text:Nikon"},
        SqlCase{"corvel_brand(X'FF4E', 'iPhone 12')", "text:Apple"}, SqlCase{"corvel_camera('Canon', 4.5)", "null:"},
        SqlCase{"corvel_focal35('x', 'y', 50, 75)", "real:75.0"},
        SqlCase{"corvel_focal35('Apple', 'iPhone 4', 4.2, NULL)", "real:38.2"},
        SqlCase{"corvel_focal35('NIKON CORPORATION', 'NIKON D500', 50, NULL)", "real:75.0"},
        SqlCase{"corvel_focal35('Google', 'Pixel 7', 6.8, NULL)", "null:"},
        SqlCase{"corvel_focal35('Apple', 'iPhone 4', 0, NULL)", "null:"},
        SqlCase{"corvel_focal35('Apple', 'iPhone 4', NULL, NULL)", "null:"},
        SqlCase{"corvel_focal35('Apple', 'iPhone 4', '4.2', NULL)", "null:"},
        SqlCase{"corvel_focal35('Apple', 'iPhone 4', 4.2, 0)", "real:38.2"}, SqlCase{"corvel_focal_bucket(0)", "null:"},
        SqlCase{"corvel_focal_bucket(-5)", "null:"}, SqlCase{"corvel_focal_bucket(NULL)", "null:"},
        SqlCase{"corvel_focal_bucket('50')", "null:"}, SqlCase{"corvel_focal_bucket(17.9)", "text:<18"},
        SqlCase{"corvel_focal_bucket(18)", "text:18-23"}, SqlCase{"corvel_focal_bucket(400)", "text:400+"},
        SqlCase{"corvel_focal_bucket(corvel_focal35('Google', 'Pixel 7', 6.8, NULL))", "null:"},
        SqlCase{"corvel_focal_bucket(corvel_focal35('Apple', 'iPhone 4', 4.2, NULL))", "text:35-49"},
        SqlCase{"corvel_focal_length(4.25)", "text:4.3"}, SqlCase{"corvel_focal_length(50)", "text:50"},
        SqlCase{"corvel_focal_length(0)", "null:"}, SqlCase{"corvel_focal_length(NULL)", "null:"},
        SqlCase{"corvel_focal_length(9e999)", "text:inf"},
        SqlCase{"corvel_lens('  EF24-70mm f/2.8L II USM \n')", "text:EF24-70mm f/2.8L II USM"},
        SqlCase{"corvel_lens(' \t ')", "null:"}, SqlCase{"corvel_lens(NULL)", "null:"},
        SqlCase{"corvel_lens(35)", "null:"},
        SqlCase{"corvel_lens('iPhone 12 Pro back triple camera 6mm f/2')", "text:iPhone 12 Pro \u00B7 telephoto"},
        SqlCase{"corvel_phone_camera('Apple', 'iPhone 12 Pro', "
                "'iPhone 12 Pro back triple camera 6mm f/2', 6)",
            "text:backTelephoto"},
        SqlCase{"corvel_phone_camera('Apple', 'iPhone 12 Pro', NULL, 6)", "null:"},
        SqlCase{"corvel_phone_camera('Apple', 'iPhone 12 Pro', '   ', 6)", "null:"},
        SqlCase{"corvel_phone_camera('Canon', 'Canon EOS R5', 'RF50mm back', 50)", "null:"},
        SqlCase{"corvel_phone_camera(NULL, 'iPhone 12', 'Back Camera', 2.5)", "text:backUltraWide"}));

TEST(CleanUpFunctions, WrongArgumentCountFailsAtPreparation)
{
    auto store = MediaStore::openInMemory();
    store->writer().read([](DatabaseConnection& db) {
        // Each call has a wrong number of arguments: brand takes two, focal35 four, lens one and
        // phone_camera four. SQLite resolves a function by name and argument count while
        // compiling, so the error must come before any row is stepped.
        for (const std::string sql : {"SELECT corvel_brand('a')", "SELECT corvel_focal35(1, 2, 3)",
                 "SELECT corvel_lens('a', 'b')", "SELECT corvel_phone_camera()"}) {
            EXPECT_THROW(db.statement(sql), SQLite::Exception) << sql;
        }
    });
}

TEST(CleanUpFunctions, MalformedAndLargeTextsAreHandled)
{
    auto store = MediaStore::openInMemory();
    // C0 AF is an overlong encoding of the slash, which UTF-8 forbids, so the whole text is
    // invalid although the rest is plain ASCII.
    const std::string invalid = "NIKON \xC0\xAF D850";
    const std::vector<std::uint8_t> invalidBlob(invalid.begin(), invalid.end());
    // The explicit length 9 (5 + 1 + 3) keeps the NUL and what follows; built from the bare
    // literal, the string would end at "Canon".
    const std::string withNul("Canon\0EOS", 9);
    const std::string huge = "Canon " + std::string(1 << 20, 'R');
    store->writer().read([&](DatabaseConnection& db) {
        // Bytes that are not UTF-8 count as a missing text, as text and as blob alike.
        EXPECT_EQ(evaluate(db, "corvel_brand(?, 'D850')", invalid), "null:");
        EXPECT_EQ(evaluate(db, "corvel_brand(?, 'D850')", invalidBlob), "null:");
        EXPECT_EQ(evaluate(db, "corvel_camera('Canon', ?)", invalid), "null:");
        EXPECT_EQ(evaluate(db, "corvel_lens(?)", invalid), "null:");
        EXPECT_EQ(evaluate(db, "corvel_lens(?)", " \xFF "), "null:");
        EXPECT_EQ(evaluate(db, "corvel_phone_camera('Apple', 'iPhone 12', ?, 4)", invalid), "null:");
        // A NUL inside a model is a control character: no model. In a lens it is kept whole.
        EXPECT_EQ(evaluate(db, "corvel_camera('Canon', ?)", withNul), "null:");
        // hex shows all nine bytes, with 00 in the middle. Reading the text by length() would not
        // do, since SQLite stops counting at the first NUL.
        EXPECT_EQ(db.fetchText("SELECT hex(corvel_lens(?))", withNul), "43616E6F6E00454F53");
        // The maker's word is cut from the model, leaving 1 << 20 letters R. The key puts "Canon"
        // (5) and the separator with its two spaces (3) in front, hence + 8. length() counts
        // characters, so the two-byte middle dot counts once.
        EXPECT_EQ(db.fetchInt("SELECT length(corvel_camera('Canon', ?))", huge), (1 << 20) + 8);
        EXPECT_EQ(
            db.fetchInt("SELECT length(corvel_lens(?))", " " + huge + " "), static_cast<std::int64_t>(huge.size()));
        EXPECT_EQ(evaluate(db, "corvel_is_phone(?, ?)", huge, huge), "integer:0");
    });
}

TEST(CleanUpFunctions, MemoisedRecordsMatchTheVocabulary)
{
    const auto info = CleanUpFunctions::cameraInfo("SONY", "ILCE-6400");
    EXPECT_EQ(info->brand, "Sony");
    EXPECT_EQ(info->cameraKey, "Sony \u00B7 ILCE-6400");
    EXPECT_EQ(info->deviceClass, DeviceClass::rangefinder);
    EXPECT_EQ(info->cropFactor, 1.5);
    EXPECT_EQ(CleanUpFunctions::cameraInfo("SONY", "ILCE-6400"), info);
    // A maker's name in the model field does not stand in for a missing make, unlike a model such
    // as iPhone 12, which yields Apple.
    EXPECT_EQ(CleanUpFunctions::cameraInfo(std::nullopt, "SONY")->brand, std::nullopt);
    EXPECT_EQ(CleanUpFunctions::phoneCamera("Apple", "iPhone 11", " iPhone 11 front camera 2.71mm f/2.2", 2.71),
        PhoneCamera::front);
    // The lens label does not depend on the device being a phone: an iPad lens gets one too,
    // though iPads are refused a phone camera role.
    EXPECT_EQ(
        CleanUpFunctions::lensName("iPad Pro (12.9-inch) back camera 5.4mm f/1.8"), "iPad Pro (12.9-inch) \u00B7 main");
}

TEST(CleanUpFunctions, MemoCachesStayBoundedAndRight)
{
    const auto sony = CleanUpFunctions::cameraInfo("SONY", "ILCE-6400");
    // Asks for 500 more distinct names than memoCapacity, so entries must be given up on the way.
    // None of these names is a phone lens, so each comes back unchanged. ASSERT ends the test at
    // the first mismatch instead of repeating it thousands of times.
    for (std::size_t i = 0; i < CleanUpFunctions::memoCapacity + 500; ++i) {
        const std::string lens = "Lens " + std::to_string(i) + "mm";
        ASSERT_EQ(CleanUpFunctions::lensName(lens), lens);
    }
    EXPECT_LT(CleanUpFunctions::memoEntryCount(), CleanUpFunctions::memoCapacity);
    EXPECT_EQ(
        CleanUpFunctions::lensName("iPad Pro (12.9-inch) back camera 5.4mm f/1.8"), "iPad Pro (12.9-inch) \u00B7 main");
    // The record was fetched before the flood of names and is read only now, so callers may keep a
    // result while the caches change.
    EXPECT_EQ(sony->brand, "Sony") << "a record handed out outlives its cache entry";
}

void insertItems(MediaStore& store)
{
    store.writer().write([](DatabaseConnection& db) {
        // The media rows below refer to source_id 1, so the source goes in first.
        db.run("INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'Trips', '/p')");
        struct Camera {
            const char* make;
            const char* model;
            const char* lens;
            double focalLength;
        };
        const Camera cameras[] = {{"NIKON CORPORATION", "NIKON D850", "AF-S 24-70mm", 50},
            {"Apple", "iPhone 12 Pro", "iPhone 12 Pro back triple camera 6mm f/2", 6},
            {"Canon", "Canon EOS 80D", "EF-S18-135mm", 35}, {"SONY", "ILCE-6400", "E 35mm F1.8 OSS", 35}};
        // 400 rows over 4 cameras give 100 rows each. The added i % 7 spreads the focal lengths,
        // so the iPhone rows run from 6 to 12 mm. focal_length_35 is not set, which makes the
        // bucket depend on the crop factor.
        for (int i = 0; i < 400; ++i) {
            const Camera& c = cameras[i % 4];
            db.run("INSERT INTO media_item (source_id, source_item_id, media_kind, make_raw, model_raw, lens, "
                   "focal_length) VALUES (1, ?, 'photo', ?, ?, ?, ?)",
                std::to_string(i), c.make, c.model, c.lens, c.focalLength + i % 7);
        }
    });
}

// The numbers in GROUP BY and ORDER BY are column positions. Ordering by every grouped column
// fixes the order of the rows, so two runs can be compared as plain vectors.
const std::string statisticsQuery
    = "SELECT corvel_camera(make_raw, model_raw), corvel_phone_camera(make_raw, model_raw, lens, "
      "focal_length),\n"
      "corvel_focal_bucket(corvel_focal35(make_raw, model_raw, focal_length, focal_length_35)),\n"
      "corvel_lens(lens), COUNT(*) FROM media_item GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4";

std::vector<std::string> runStatistics(MediaStore& store)
{
    return store.writer().read([](DatabaseConnection& db) {
        std::vector<std::string> rows;
        SQLite::Statement& stmt = db.statement(statisticsQuery);
        while (stmt.executeStep()) {
            std::string row;
            for (int column = 0; column < 5; ++column) {
                // A NULL column becomes an empty string, so it shows as two bars side by side.
                row += stmt.getColumn(column).getString() + "|";
            }
            rows.push_back(row);
        }
        // SQLiteCpp refuses to step a finished statement again until it is reset, and this one is
        // only borrowed by reference from the connection.
        stmt.reset();
        return rows;
    });
}

TEST(CleanUpFunctions, EveryConnectionOfAFileStoreKnowsThem)
{
    // Declared before the store, so it is destroyed after it, once the database has been closed.
    test::TemporaryFolder folder;
    auto store = MediaStore::open((folder / "library.sqlite").string());
    insertItems(*store);

    // Readers first, at once, while the memo caches may still be empty; then one query alone.
    std::vector<std::vector<std::string>> results(6);
    // The vector of results has its full size before the first thread starts, so the captured
    // references stay valid. Each thread writes its own element, which needs no lock; the joins
    // must come before the comparison.
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&store, &result] { result = runStatistics(*store); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> alone = runStatistics(*store);
    // Apple sorts first. Its bucket is empty because the model has no crop factor. All 100 rows
    // share one role although their focal lengths differ, since the 6mm in the lens name takes
    // precedence over the column.
    EXPECT_EQ(alone.front(), "Apple \u00B7 iPhone 12 Pro|backTelephoto||iPhone 12 Pro \u00B7 telephoto|100|");
    for (const auto& result : results) {
        EXPECT_EQ(result, alone);
    }
    EXPECT_EQ(store->writer().write(
                  [](DatabaseConnection& db) { return db.fetchText("SELECT corvel_brand('FUJIFILM', 'X100V')"); }),
        "Fujifilm");
}

} // namespace
} // namespace corvel
