/*
 * Checks the two steps that surround the choice of tile photos. The first, candidates, reads a
 * source's items from the store, drops those that may not be shown and marks the preferred ones.
 * The second, readThumbnails, walks the chosen slots and loads one image per slot through a
 * callback, asking another callback before each load whether to stop. An in-memory store and
 * recording callbacks stand in for real photos.
 */
#include "tiles/TilePhotoPicker.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvel {
namespace {

using TilePhotoPicker::ImageData;

// The plain case that is accepted as it is: a JPG without date, rating, flag or make. Tests change
// single fields from here, so a different outcome comes from that change.
MediaItem photo(std::string id)
{
    MediaItem item(std::move(id), MediaKind::photo);
    item.fileName = "IMG.JPG";
    item.fileFormat = "JPG";
    return item;
}

// Items imported with different locations become separate sources in the same store. The returned
// id is what candidates expects.
std::int64_t importItems(MediaStore& store, std::vector<MediaItem> items, std::string location)
{
    test::ListSource source;
    source.sourceLocation = std::move(location);
    source.items = std::move(items);
    return store.importSource(source).sourceId;
}

TEST(TilePhotoPicker, CandidatesAreTheSourcesOwnPhotosThatMayBeShown)
{
    auto store = MediaStore::openInMemory();
    std::vector<MediaItem> items;
    const auto add = [&](std::string id, auto change) {
        MediaItem item = photo(std::move(id));
        change(item);
        items.push_back(std::move(item));
    };
    const auto same = [](MediaItem&) {};
    add("plain", same);
    // A rating of 5 or a pick flag marks a photo, while a rating of 3 leaves it unmarked but still
    // a candidate.
    add("rated5", [](MediaItem& i) { i.rating = 5; });
    add("rated3", [](MediaItem& i) { i.rating = 3; });
    add("picked", [](MediaItem& i) { i.pickFlag = "pick"; });
    // The rejection wins over the rating of 5, which would otherwise mark the photo.
    add("rejected", [](MediaItem& i) {
        i.pickFlag = "reject";
        i.rating = 5;
    });
    add("video", [](MediaItem& i) { i.kind = MediaKind::video; });
    add("screenshot", [](MediaItem& i) { i.kind = MediaKind::screenshot; });
    // The kind still says photo here, so the file name alone has to rule the item out, in both
    // spellings.
    add("named screenshot", [](MediaItem& i) { i.fileName = "Screenshot 2024-01-01.png"; });
    add("named screen shot", [](MediaItem& i) { i.fileName = "Screen Shot 2019-05-04 at 10.00.00.png"; });
    // A PNG counts only when it names a camera make. The format is compared without regard to
    // case, and a make of blanks is the same as none.
    add("png without make", [](MediaItem& i) { i.fileFormat = "png"; });
    add("png with blank make", [](MediaItem& i) {
        i.fileFormat = "PNG";
        i.makeRaw = "  ";
    });
    add("png with make", [](MediaItem& i) {
        i.fileFormat = "PNG";
        i.makeRaw = "Canon";
    });
    add("dated", [](MediaItem& i) { i.captureDate = "2019-05-04T10:00:00"; });
    // The twin's path ends up as the last field of the candidate.
    add("raw/IMG_1.CR2", [](MediaItem& i) { i.attributes["folder.twin"] = AttributeValue::text("raw/IMG_1.JPG"); });
    const std::int64_t id = importItems(*store, items, "/photos/a");
    // Shares the store with the first source, so it would appear in the result if the query did
    // not filter by source.
    importItems(*store, {photo("other source")}, "/photos/b");

    std::vector<TilePhotoCandidate> got = TilePhotoPicker::candidates(*store, id);
    // Sorting by id keeps the comparison free of the order in which candidates are returned.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.sourceItemId < b.sourceItemId; });
    const std::vector<TilePhotoCandidate> expected{
        {"dated", "2019-05-04T10:00:00", false, std::nullopt},
        {"picked", std::nullopt, true, std::nullopt},
        {"plain", std::nullopt, false, std::nullopt},
        {"png with make", std::nullopt, false, std::nullopt},
        {"rated3", std::nullopt, false, std::nullopt},
        {"rated5", std::nullopt, true, std::nullopt},
        {"raw/IMG_1.CR2", std::nullopt, false, "raw/IMG_1.JPG"},
    };
    EXPECT_EQ(got, expected);
}

TEST(TilePhotoPicker, AFailingReadThrows)
{
    auto store = MediaStore::openInMemory();
    // Removing a table after the store is open makes the query itself fail. That must reach the
    // caller as an exception, since an empty list would look like a source without photos.
    store->writer().writeWithoutTransaction([](DatabaseConnection& db) { db.execute("DROP TABLE item_attribute"); });
    EXPECT_ANY_THROW(TilePhotoPicker::candidates(*store, 1));
}

TilePhotoCandidate candidate(const std::string& id)
{
    return {id, std::nullopt, false, std::nullopt};
}

TEST(TilePhotoPicker, ReadsOneImagePerSlotTryingAlternatesInOrder)
{
    const std::vector<TilePhotoSlot> slots{
        {candidate("a"), candidate("b")}, {candidate("c")}, {candidate("d"), candidate("e")}, {candidate("f")}};
    // The ids in unreadable fail to load. The field stopBeforeLoad counts the stop questions from
    // 1, and the question with that number is answered with yes.
    struct Case {
        const char* name;
        std::set<std::string> unreadable;
        int stopBeforeLoad; // 0: never
        std::vector<std::string> read;
        std::vector<std::string> tried;
    };
    // In the first case a and d fail, so b and e take their places. In the second, c has no
    // alternate and its slot adds nothing, leaving three images for four slots. In the third, the
    // questions before a and b are answered with no and the one before c with yes, so c is not
    // tried and b, already read, is kept.
    const std::vector<Case> cases{
        {"alternates", {"a", "d"}, 0, {"b", "c", "e", "f"}, {"a", "b", "c", "d", "e", "f"}},
        {"empty slot", {"c"}, 0, {"a", "d", "f"}, {"a", "c", "d", "f"}},
        {"stopped before the third load", {"a"}, 3, {"b"}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tried;
        int asked = 0;
        const auto result = TilePhotoPicker::readThumbnails(
            slots, [&] { return ++asked == c.stopBeforeLoad; },
            [&](const TilePhotoCandidate& candidate) -> std::optional<ImageData> {
                tried.push_back(candidate.sourceItemId);
                if (c.unreadable.contains(candidate.sourceItemId)) {
                    return std::nullopt;
                }
                return ImageData(candidate.sourceItemId.begin(), candidate.sourceItemId.end());
            });
        std::vector<std::string> read;
        for (const ImageData& data : result) {
            read.emplace_back(data.begin(), data.end());
        }
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_EQ(tried, c.tried) << c.name;
        // Without a stop there is one question per load, alternates included. With a stop there is
        // one more question than loads, here 3 for 2.
        EXPECT_EQ(asked, c.stopBeforeLoad == 0 ? static_cast<int>(tried.size()) : c.stopBeforeLoad) << c.name;
    }
    int asked = 0;
    // Without slots neither callback may be used: the loader is empty, and a single question would
    // raise the counter.
    EXPECT_TRUE(TilePhotoPicker::readThumbnails({}, [&] { return ++asked > 0; }, {}).empty());
    EXPECT_EQ(asked, 0);
}

} // namespace
} // namespace corvel
