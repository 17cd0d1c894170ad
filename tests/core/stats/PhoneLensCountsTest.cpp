/*
 * Checks how photos are counted by camera, lens text and focal length, and how phone lenses get a
 * role and a readable label. Each test fills an in-memory store with raw camera data, then asks
 * for the cameras whose cleaned name starts with a given prefix and compares the rows in order.
 */
#include "stats/PhoneLensCounts.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using enum PhoneCamera;
using std::nullopt;

// One group of identical media items; photos is how many rows it adds to the store, also when kind
// is "video".
struct Item {
    std::optional<std::string> make;
    std::optional<std::string> model;
    std::optional<std::string> lens;
    std::optional<double> focalLength;
    int photos;
    std::string kind = "photo";
};

std::unique_ptr<MediaStore> storeWith(const std::vector<Item>& items)
{
    auto store = MediaStore::openInMemory();
    store->writer().write([&items](DatabaseConnection& db) {
        // The items below all name source 1, so it is inserted before them.
        db.run("INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'Trips', '/p')");
        int id = 0;
        for (const Item& item : items) {
            for (int i = 0; i < item.photos; ++i) {
                // The counter runs across all groups, which gives every item its own
                // source_item_id.
                db.run("INSERT INTO media_item (source_id, source_item_id, media_kind, make_raw, model_raw, "
                       "lens, "
                       "focal_length) VALUES (1, ?, ?, ?, ?, ?, ?)",
                    std::to_string(++id), item.kind, item.make, item.model, item.lens, item.focalLength);
            }
        }
    });
    return store;
}

const std::string tele = "iPhone 12 Pro back triple camera 6mm f/2";
const std::string teleLabel = "iPhone 12 Pro \u00B7 telephoto";

TEST(PhoneLensCounts, FoldsRawMakesAndOrdersRows)
{
    auto store = storeWith({
        {"Apple", "iPhone 12 Pro", tele, 6.0, 30},
        {nullopt, "iPhone 12 Pro", tele, 6.0, 10}, // no make: same cleaned model, folds in
        {"Apple", "iPhone 12 Pro", tele + "  ", 6.0, 12}, // trailing spaces: a row of its own
        {"Apple", "iPhone 12", nullopt, 4.2, 12}, // absent lens sorts before any text
        {"Apple", "iPhone 12", "iPhone 12 back dual camera 4.2mm f/1.6", nullopt, 3},
        {"Apple", "iPhone 12", "iPhone 12 back dual camera 4.2mm f/1.6", 4.2, 3},
        {"Apple", "iPhone 12 Pro", tele, 6.0, 5, "video"}, // videos are not counted
        {"Apple", "---", "iPhone back camera", 4.0, 9}, // no usable model: never listed
        {"Canon", "Canon EOS R5", "RF24-105mm F4 L IS USM", 50.0, 2},
    });
    const std::vector<PhoneLensCount> rows = phoneLensCounts(*store, "iPhone");
    const std::vector<PhoneLensCount> expected{
        {"iPhone 12 Pro", tele, 6.0, backTelephoto, teleLabel, 40},
        {"iPhone 12", nullopt, 4.2, nullopt, nullopt, 12},
        {"iPhone 12 Pro", tele + "  ", 6.0, backTelephoto, teleLabel, 12},
        {"iPhone 12", "iPhone 12 back dual camera 4.2mm f/1.6", nullopt, backMain, "iPhone 12 \u00B7 main", 3},
        {"iPhone 12", "iPhone 12 back dual camera 4.2mm f/1.6", 4.2, backMain, "iPhone 12 \u00B7 main", 3},
    };
    EXPECT_EQ(rows, expected);
}

TEST(PhoneLensCounts, PrefixSelectsCamerasAndNonPhonesHaveNoRole)
{
    auto store = storeWith({
        {"Canon", "Canon EOS R5", "RF24-105mm F4 L IS USM", 50.0, 2},
        {"Apple", "iPhone 12", "iPhone 12 front camera 2.71mm", 2.71, 1},
        {nullopt, nullopt, "lens", 50.0, 4},
    });
    // The prefix is matched against the cleaned name "EOS R5", not the raw "Canon EOS R5", and
    // case matters: "eos" finds nothing. A camera that is no phone uses its lens text as label.
    const std::vector<PhoneLensCount> canon = phoneLensCounts(*store, "EOS");
    ASSERT_EQ(canon.size(), 1U);
    EXPECT_EQ(canon.front().phoneCamera, nullopt);
    EXPECT_EQ(canon.front().lensLabel, "RF24-105mm F4 L IS USM");
    EXPECT_EQ(phoneLensCounts(*store, "eos"), std::vector<PhoneLensCount>{});

    const std::vector<PhoneLensCount> all = phoneLensCounts(*store, "");
    // An empty prefix matches every camera with a usable name, so the four photos without a model
    // are still missing.
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0].camera, "EOS R5");
    EXPECT_EQ(all[1].phoneCamera, front);
}

} // namespace
} // namespace corvel
