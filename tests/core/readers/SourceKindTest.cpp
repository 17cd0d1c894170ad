/*
 * Checks that the kind text each reader declares and the store's SourceKind convert into each
 * other in both directions, through kindText and sourceKind.
 */
#include <gtest/gtest.h>

#include "readers/FolderSource.h"
#include "readers/LightroomSource.h"
#include "readers/SampleSource.h"
#include "readers/photos/ApplePhotosSource.h"
#include "store/SourceKind.h"

namespace corvel {
namespace {

struct KindCase {
    SourceKind kind;
    std::string_view readerKind;
};

TEST(SourceKind, EachReaderStoresItsKindByTheOneName)
{
    const KindCase cases[] = {{SourceKind::lightroom, LightroomSource::kind}, {SourceKind::folder, FolderSource::kind},
        {SourceKind::applePhotos, ApplePhotosSource::kind}, {SourceKind::sample, SampleSource::kind}};
    for (const KindCase& entry : cases) {
        EXPECT_EQ(kindText(entry.kind), entry.readerKind);
        EXPECT_EQ(sourceKind(entry.readerKind), entry.kind);
    }
    // A text that names no kind, the empty one included, gives nullopt rather than an exception or
    // a default kind.
    EXPECT_EQ(sourceKind("iPhoto"), std::nullopt);
    EXPECT_EQ(sourceKind(""), std::nullopt);
}

} // namespace
} // namespace corvel
