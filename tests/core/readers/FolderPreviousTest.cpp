#include "readers/FolderPrevious.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

// "é" composed and decomposed name one file; the store hands ids over in byte order, in which the
// decomposed form does not sort where the composed one does.
TEST(FolderPreviousTest, FindsStoredItemsByCanonicalIdInAnyOrder)
{
    FolderPrevious previous;
    for (const char* id : {"a.jpg", "e\xCC\x81t\xC3\xA9.jpg", "f.jpg", "f.jpg", "z.jpg"}) {
        previous.add({id, std::string("stamp of ") + id, nullptr});
    }
    previous.seal();

    const std::pair<const char*, const char*> lookups[] = {
        {"a.jpg", "a.jpg"},
        {"\xC3\xA9t\xC3\xA9.jpg", "e\xCC\x81t\xC3\xA9.jpg"},
        {"z.jpg", "z.jpg"},
        {"f.jpg", "f.jpg"},
        {"b.jpg", nullptr},
        {"\xC3\xA9t\xC3\xA9.jpg", "e\xCC\x81t\xC3\xA9.jpg"},
    };
    for (const auto& [wanted, found] : lookups) {
        FolderPrevious::Stored* stored = previous.find(wanted);
        ASSERT_EQ(stored != nullptr, found != nullptr) << wanted;
        if (stored != nullptr) {
            EXPECT_EQ(stored->sourceItemId, found) << wanted;
            EXPECT_EQ(stored->stamp, std::string("stamp of ") + found) << wanted;
        }
    }
}

TEST(FolderPreviousTest, OfTwoStoredItemsWithOneIdTheFirstCounts)
{
    FolderPrevious previous;
    previous.add({"e\xCC\x81.jpg", "first", nullptr});
    previous.add({"\xC3\xA9.jpg", "second", nullptr});
    previous.add({"a.jpg", "third", nullptr});
    previous.seal();

    ASSERT_NE(previous.find("\xC3\xA9.jpg"), nullptr);
    EXPECT_EQ(previous.find("\xC3\xA9.jpg")->stamp, "first");
}

} // namespace
} // namespace corvel
