/*
 * Checks that the capture time in a Canon CRW file comes out as the camera's clock showed it. One
 * test reads whole files through FileHeaderReader under several time zones. The other builds small
 * CRW files by hand, with the time missing, damaged or misplaced, and expects no time from them.
 */
#include "readers/CrwCaptureTime.h"

#include <gtest/gtest.h>

#include <span>

#include "readers/FileHeaderReader.h"
#include "support/CameraFileFixture.h"
#include "support/TemporaryFolder.h"
#include "support/TimeZone.h"

namespace corvel {
namespace {

using test::TemporaryFolder;

constexpr std::uint32_t july12th = 1026495566; // 2002-07-12 17:39:26 on the camera's clock

// The camera's clock is the capture time, whatever zone the machine that reads the file is in and
// whatever zone code the camera wrote beside it.
TEST(CrwCaptureTimeTest, aCrwReadsTheCamerasClockInEveryZone)
{
    TemporaryFolder folder;
    test::writeFile(folder / "CRW_0001.CRW", test::crwBytes("Canon", "Canon EOS D30", july12th));
    // Were this zone of minus five hours applied, the hour would come out as 12 or 22 instead of
    // 17.
    test::writeFile(folder / "CRW_0002.CRW", test::crwBytes("Canon", "Canon EOS 10D", july12th, -5 * 3600));

    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        test::TimeZone machine(zone);
        for (const char* name : {"CRW_0001.CRW", "CRW_0002.CRW"}) {
            const auto item = FileHeaderReader::readFile(folder / name, name);
            ASSERT_TRUE(item.has_value()) << name;
            EXPECT_EQ(item->makeRaw, "Canon");
            EXPECT_EQ(item->captureDate, "2002-07-12T17:39:26") << name;
        }
    }
}

TEST(CrwCaptureTimeTest, aCrwWhoseCaptureTimeIsMissingOrDamagedHasNone)
{
    // The header is 2 + 4 + 8 + 4 + 8 = 26 bytes long, which is also the heap offset it states.
    const std::string header
        = "II" + test::littleEndian(26, 4) + "HEAPCCDR" + test::littleEndian(0x00010002, 4) + std::string(8, '\0');
    const std::string captured = test::littleEndian(july12th, 4) + std::string(8, '\0');
    // The length is given because a null follows the make, and a string built from the bare
    // literal would end there.
    const std::string makeModel = std::string("Canon\0Canon EOS D30\0", 20);
    const std::string withoutTime
        = header + test::ciffHeap({{0x300a, test::ciffHeap({{0x2807, test::ciffHeap({{0x080a, makeModel}})}})}});
    // The time's record points past the end of its heap.
    std::string pastItsHeap = header + test::ciffHeap({{0x300a, test::ciffHeap({{0x180e, captured}})}});
    // After the 26 bytes of header come 12 of the time's record, 2 of entry count, 2 of tag and 4
    // of size, so this is the low byte of the record's offset. At 127 it points far beyond so
    // short a heap.
    pastItsHeap[26 + 12 + 2 + 2 + 4] = '\x7f';
    // The time's record stands outside the image properties.
    const std::string elsewhere = header + test::ciffHeap({{0x300b, test::ciffHeap({{0x180e, captured}})}});

    for (const std::string& bytes : {withoutTime, pastItsHeap, elsewhere}) {
        Exiv2::MemIo io(reinterpret_cast<const Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size()));
        EXPECT_FALSE(CrwCaptureTime::read(io).has_value());
    }
    // A missing time costs the item its capture date and nothing more: the file is still read and
    // its model found.
    const auto item = FileHeaderReader::readData(
        std::span(reinterpret_cast<const std::uint8_t*>(withoutTime.data()), withoutTime.size()), "asset");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->modelRaw, "Canon EOS D30");
    EXPECT_FALSE(item->captureDate);

    // The same call on a sound file gives a time, so the empty answers above come from the damage.
    const std::string good = test::crwBytes("Canon", "Canon EOS D30", july12th);
    Exiv2::MemIo io(reinterpret_cast<const Exiv2::byte*>(good.data()), static_cast<long>(good.size()));
    EXPECT_EQ(CrwCaptureTime::read(io), "2002:07:12 17:39:26");
}

} // namespace
} // namespace corvel
