/*
 * Runs the header pass against an in-memory item store and a scripted photo library, then checks
 * the state counts taken from a real in-memory database. A pass test fills the store, scripts the
 * answers, calls run() and reads the outcome from the returned Progress, the collected reports,
 * the recorded header calls and the stored items. The coverage tests insert rows by SQL and check
 * that the counts agree with isPending. Progress lists done, total, not local and failed; Coverage
 * lists read, pending, not local, failed and from the library.
 */
#include "readers/photos/ApplePhotosHeaderPass.h"

#include <gtest/gtest.h>

#include "platform/DatabaseConnection.h"
#include "readers/photos/MemoryPhotoItemStore.h"
#include "readers/photos/ScriptedPhotoLibrary.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

using ApplePhotosHeaderPass::Coverage;
using ApplePhotosHeaderPass::Progress;
using Result = PhotoLibrary::HeaderResult;

// Pads to four digits, so 7 becomes P0007 and text order equals number order. Use 0 to 9999 only:
// with five digits the unsigned 4 - digits.size() wraps around to a huge length.
std::string photoId(int i)
{
    const std::string digits = std::to_string(i);
    return "P" + std::string(4 - digits.size(), '0') + digits;
}

// Without a state the item gets no photos.header attribute at all, which for a photo means
// pending.
MediaItem photo(
    const std::string& id, std::optional<const char*> state = std::nullopt, MediaKind kind = MediaKind::photo)
{
    MediaItem item(id, kind);
    item.attributes.insert_or_assign("photos.modified", AttributeValue::text("1.0"));
    if (state) {
        item.attributes.insert_or_assign("photos.header", AttributeValue::text(*state));
    }
    return item;
}

class HeaderPassTest : public ::testing::Test {
protected:
    // Works on source 1 with a country fill that does nothing. The reports are not cleared here,
    // so a test that runs twice has to clear them in between.
    Progress run(const IsCancelled& isCancelled = [] { return false; })
    {
        return ApplePhotosHeaderPass::run(
            store, 1, library.headersFunction(), isCancelled, [this](const Progress& p) { reports.push_back(p); },
            [](MediaItem&) {});
    }

    std::optional<AttributeValue> stateOf(const std::string& id) const
    {
        const MediaItem* item = store.find(id);
        if (item == nullptr || !item->attributes.contains("photos.header")) {
            return std::nullopt;
        }
        return item->attributes.at("photos.header");
    }

    test::MemoryPhotoItemStore store;
    test::ScriptedPhotoLibrary library;
    std::vector<Progress> reports;
};

TEST_F(HeaderPassTest, NothingPendingMeansOneReportAndNoHeaders)
{
    store.items = {photo("R", "read"), photo("F", "failed"), photo("L", "library"),
        photo("V", std::nullopt, MediaKind::video), photo("S", std::nullopt, MediaKind::screenshot)};

    EXPECT_EQ(run(), Progress{});
    EXPECT_EQ(reports, std::vector<Progress>{Progress{}});
    EXPECT_TRUE(library.headerCalls.empty());
    EXPECT_TRUE(store.chunkSizes.empty());
}

TEST_F(HeaderPassTest, WorksOffPendingPhotosChunkByChunk)
{
    // 450 photos make chunks of 200, 200 and 50. Photo 7 starts as notLocal and is still pending;
    // Z-read is final and stays out of the total.
    for (int i = 0; i < 450; ++i) {
        store.items.push_back(photo(photoId(i), i == 7 ? std::optional("notLocal") : std::nullopt));
    }
    store.items.push_back(photo("Z-read", "read"));
    MediaItem header(photoId(0), MediaKind::photo);
    header.modelRaw = "iPhone 15 Pro";
    library.script.insert_or_assign(photoId(0), Result::header(header));
    // This header carries the id of photo 0, yet the result lands on photo 7: the written item
    // keeps its stored id.
    library.script.insert_or_assign(photoId(7), Result::header(header));
    library.script.insert_or_assign(photoId(1), Result::notLocal());
    library.script.insert_or_assign(photoId(2), Result::failed());

    const Progress result = run();

    // Photos 0 and 7 are read, 1 is not local, 2 failed, and the 446 without an answer count as
    // failed too, giving 447. Read photos have no field of their own: 450 - 1 - 447 = 2.
    EXPECT_EQ(result, (Progress{450, 450, 1, 447}));
    ASSERT_EQ(library.headerCalls.size(), 3u);
    EXPECT_EQ(library.headerCalls[0].size(), 200u);
    EXPECT_EQ(library.headerCalls[0].front(), photoId(0));
    EXPECT_EQ(library.headerCalls[2].size(), 50u);
    std::vector<std::int64_t> done;
    for (const Progress& p : reports) {
        done.push_back(p.done);
    }
    EXPECT_EQ(done, (std::vector<std::int64_t>{0, 200, 400, 450}));
    EXPECT_EQ(store.chunkSizes, (std::vector<std::size_t>{200, 200, 50}));

    EXPECT_EQ(store.find(photoId(0))->modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(stateOf(photoId(0)), AttributeValue::text("read"));
    EXPECT_EQ(stateOf(photoId(7)), AttributeValue::text("read")) << "not local is tried again";
    EXPECT_EQ(stateOf(photoId(1)), AttributeValue::text("notLocal"));
    EXPECT_EQ(stateOf(photoId(2)), AttributeValue::text("failed"));
    EXPECT_EQ(stateOf(photoId(3)), AttributeValue::text("failed")) << "no answer counts as failed";
    EXPECT_EQ(store.find(photoId(3))->attributes.size(), 2u);
}

TEST_F(HeaderPassTest, CancellationIsCheckedBeforeEachChunk)
{
    for (int i = 0; i < 450; ++i) {
        store.items.push_back(photo(photoId(i)));
    }
    EXPECT_EQ(run([] { return true; }), (Progress{0, 450, 0, 0}));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(library.headerCalls.empty());

    // The cancelled run left the store untouched, so the total is 450 again. The first check lets
    // one chunk through and the second stops the run; all 200 fail because nothing is scripted.
    reports.clear();
    int checks = 0;
    EXPECT_EQ(run([&] { return ++checks > 1; }), (Progress{200, 450, 0, 200}));
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(HeaderPassTest, NeverBringsBackOrOverwritesWhatARescanChanged)
{
    store.items = {photo("A"), photo("B"), photo("C")};
    MediaItem header("A", MediaKind::photo);
    header.modelRaw = "X100V";
    for (const char* id : {"A", "B", "C"}) {
        library.script.insert_or_assign(id, Result::header(header));
    }
    MediaItem rebuilt = photo("B");
    rebuilt.attributes.insert_or_assign("photos.modified", AttributeValue::text("2.0"));
    // Plays a rescan between the header fetch and the write: A is unchanged, B has a newer
    // photos.modified, C is gone. The hook clears itself so that this happens just once.
    store.beforeWrite = [&](test::MemoryPhotoItemStore& s) {
        s.items = {photo("A"), rebuilt};
        s.beforeWrite = nullptr;
    };

    run();

    ASSERT_EQ(store.items.size(), 2u) << "the deleted photo stays deleted";
    EXPECT_EQ(store.find("A")->modelRaw, "X100V");
    // Equal in full, so B got neither the camera model nor a state and is still pending.
    EXPECT_EQ(*store.find("B"), rebuilt);
    EXPECT_FALSE(store.find("C"));
}

// Adds the item to source 1. lastInsertRowId has to be read before another insert changes it.
void insertPhoto(DatabaseConnection& db, const std::string& id, const char* kind, std::optional<std::string> state)
{
    db.run("INSERT INTO media_item (source_id, source_item_id, media_kind) VALUES (1, ?, ?)", id, std::string(kind));
    if (state) {
        db.run("INSERT INTO item_attribute (item_id, key, value) VALUES (?, 'photos.header', ?)", db.lastInsertRowId(),
            *state);
    }
}

TEST(HeaderPassCoverage, CountsPhotosByState)
{
    auto store = MediaStore::openInMemory();
    store->writer().write([](DatabaseConnection& db) {
        db.execute("INSERT INTO source (id, kind, name, location) VALUES (1, 'applePhotos', 'Apple Photos', 'x'),"
                   " (2, 'folder', 'f', 'y')");
        // These are p0 to p7; the two photos without a state bring the total to 10. The video and
        // the failed screenshot are not counted, which is why failed is 0 below.
        const std::pair<const char*, int> states[] = {{"read", 4}, {"library", 1}, {"notLocal", 3}};
        int n = 0;
        for (const auto& [state, count] : states) {
            for (int i = 0; i < count; ++i) {
                insertPhoto(db, "p" + std::to_string(n++), "photo", std::string(state));
            }
        }
        insertPhoto(db, "p8", "photo", std::nullopt);
        insertPhoto(db, "p9", "photo", std::nullopt);
        insertPhoto(db, "v1", "video", std::nullopt);
        insertPhoto(db, "s1", "screenshot", std::string("failed"));
    });

    const Coverage coverage = ApplePhotosHeaderPass::coverage(*store, 1);

    // 4 read and 1 from the library make 5 of 10 with details. The 5 remaining are 2 pending and 3
    // not local.
    EXPECT_EQ(coverage, (Coverage{4, 2, 3, 0, 1}));
    EXPECT_EQ(coverage.total(), 10);
    EXPECT_EQ(coverage.withCameraDetails(), 5);
    EXPECT_EQ(coverage.percent(), 50);
    EXPECT_DOUBLE_EQ(coverage.fraction(), 0.5);
    EXPECT_FALSE(coverage.isLow()) << "0.5 is not below 0.5";
    EXPECT_EQ(ApplePhotosHeaderPass::remainingCount(*store, 1), 5);
    EXPECT_EQ(ApplePhotosHeaderPass::coverage(*store, 2), Coverage{});
}

// remainingCount works from the database, isPending from an item in memory. If the two rules
// drifted apart, the count shown as remaining would not be the work the pass does. Here no state,
// notLocal, Later and the integer are pending, so both give 4.
TEST(HeaderPassCoverage, PendingInTheCountsIsPendingForThePass)
{
    auto store = MediaStore::openInMemory();
    const std::optional<std::string> values[] = {std::nullopt, "read", "notLocal", "failed", "library", "Later"};
    store->writer().write([&](DatabaseConnection& db) {
        db.execute("INSERT INTO source (id, kind, name, location) VALUES (1, 'applePhotos', 'Apple Photos', 'x')");
        int n = 0;
        for (const auto& value : values) {
            insertPhoto(db, "p" + std::to_string(n++), "photo", value);
        }
        db.run("INSERT INTO media_item (source_id, source_item_id, media_kind) VALUES (1, 'int', 'photo')");
        db.run("INSERT INTO item_attribute (item_id, key, value) VALUES (?, 'photos.header', 1)", db.lastInsertRowId());
    });
    std::int64_t pendingForThePass = 0;
    for (const auto& value : values) {
        pendingForThePass
            += ApplePhotosHeader::isPending(photo("x", value ? std::optional(value->c_str()) : std::nullopt));
    }
    MediaItem integerState("int", MediaKind::photo);
    integerState.attributes.insert_or_assign("photos.header", AttributeValue::integer(1));
    pendingForThePass += ApplePhotosHeader::isPending(integerState);

    EXPECT_EQ(ApplePhotosHeaderPass::remainingCount(*store, 1), pendingForThePass);
}

TEST(HeaderPassCoverage, DerivedValuesOfEmptyAndThinLibraries)
{
    const Coverage empty;
    EXPECT_EQ(empty.percent(), 100);
    EXPECT_EQ(empty.fraction(), 1.0);
    EXPECT_FALSE(empty.isLow());
    EXPECT_FALSE(empty.canAddICloudDetails(false, false));

    // 1 of 4 photos has details and 3 are in iCloud; either flag alone rules the offer out.
    const Coverage thin{1, 0, 3, 0, 0};
    EXPECT_EQ(thin.percent(), 25);
    EXPECT_TRUE(thin.isLow());
    EXPECT_TRUE(thin.canAddICloudDetails(false, false));
    EXPECT_FALSE(thin.canAddICloudDetails(true, false));
    EXPECT_FALSE(thin.canAddICloudDetails(false, true));
    EXPECT_FALSE((Coverage{0, 5, 0, 0, 0}).isLow()) << "nothing in iCloud is never low";
    EXPECT_EQ((Coverage{2, 1, 0, 0, 0}).percent(), 66);
}

TEST(HeaderPassCoverage, PercentIsExactForSharesThatFloatingPointMisses)
{
    // Cutting those products to whole numbers would give 28 and 56, so percent cannot simply cut
    // fraction() * 100. The third case reaches 29 with 20 read and 9 from the library.
    struct Case {
        Coverage coverage;
        std::int64_t percent;
    };
    // 0.29 * 100 and 0.57 * 100 fall just short of 29 and 57 in doubles.
    const Case cases[] = {
        {{29, 0, 71, 0, 0}, 29},
        {{57, 0, 43, 0, 0}, 57},
        {{20, 0, 71, 0, 9}, 29},
        {{1, 0, 2, 0, 0}, 33},
        {{99, 0, 0, 1, 0}, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.coverage.percent(), c.percent) << c.coverage.read << " + " << c.coverage.fromLibrary;
    }
}

} // namespace
} // namespace corvel
