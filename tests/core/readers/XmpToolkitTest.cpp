#include "readers/XmpToolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/FileHeaderReader.h"
#include "readers/FolderSource.h"
#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// An XMP packet holding a lens and a serial number in the "aux" schema, as raw converters write
// them, beside properties of namespaces no reader has met yet in this process (`round` makes them
// new), which the toolkit registers while it parses.
std::string packet(int round, int index)
{
    std::string text = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                       "<rdf:Description rdf:about='' xmlns:aux='http://ns.adobe.com/exif/1.0/aux/'";
    std::string properties;
    for (int n = 0; n < 6; ++n) {
        const std::string prefix = "r" + std::to_string(round) + "n" + std::to_string((index + n) % 9);
        text += " xmlns:" + prefix + "='http://example.com/corvel/" + prefix + "/'";
        properties += " " + prefix + ":Setting='" + std::to_string(n) + "'";
    }
    text += " aux:Lens='Lens " + std::to_string(index) + "' aux:SerialNumber='" + std::to_string(9000 + index) + "'";
    return text + properties + "/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// Writes a JPEG or a TIFF whose lens and serial number are only in its XMP, and beside every
// third one a sidecar ".xmp", which a folder scan passes over.
void writePhoto(const fs::path& path, int round, int index)
{
    const bool tiff = index % 2 == 1;
    test::writeImage(path, tiff ? Exiv2::ImageType::tiff : Exiv2::ImageType::jpeg,
        {{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "Canon EOS R" + std::to_string(index % 7)}});
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    image->setXmpPacket(packet(round, index));
    image->writeXmpFromPacket(true);
    image->writeMetadata();
    if (index % 3 == 0) {
        test::writeFile(fs::path(path).replace_extension(".xmp"), packet(round, index + 100));
    }
}

std::vector<MediaItem> scan(const fs::path& folder, std::size_t threads)
{
    FolderFileReaders readers = FolderFileReaders::standard();
    readers.readThreads = threads;
    FolderSource source(folder, {}, readers);
    std::vector<MediaItem> items;
    source.scan([&](MediaItem item) { items.push_back(std::move(item)); });
    return items;
}

// The toolkit loses values only when decodes meet, above all while it registers a namespace it has
// not seen: each round brings new namespaces and reads them on 8 threads before 1 thread reads the
// same folder.
TEST(XmpToolkitTest, ReadsOnEightThreadsGiveTheSameValuesAsOnOne)
{
    constexpr int rounds = 6;
    constexpr int photos = 32;
    for (int round = 0; round < rounds; ++round) {
        TemporaryFolder folder;
        for (int index = 0; index < photos; ++index) {
            writePhoto(folder / ("IMG_" + std::to_string(index) + (index % 2 == 1 ? ".tif" : ".jpg")), round, index);
        }

        const std::vector<MediaItem> parallel = scan(folder.path(), 8);
        const std::uint64_t before = XmpToolkit::decodeCount();
        const std::vector<MediaItem> serial = scan(folder.path(), 1);

        EXPECT_EQ(XmpToolkit::decodeCount() - before, std::uint64_t{photos})
            << "exiv2's own readers decode through the lock";
        ASSERT_EQ(serial.size(), std::size_t{photos});
        ASSERT_EQ(parallel.size(), serial.size());
        for (std::size_t i = 0; i < serial.size(); ++i) {
            EXPECT_EQ(parallel[i], serial[i]) << "round " << round << ", " << serial[i].sourceItemId;
            EXPECT_TRUE(serial[i].lens) << serial[i].sourceItemId;
            EXPECT_TRUE(serial[i].attributes.contains("serialNumber")) << serial[i].sourceItemId;
        }
    }
}

// A header takes only a lens and a serial number from XMP, and only when its Exif values lack them:
// other packets are not decoded at all.
TEST(XmpToolkitTest, OnlyPacketsThatCanGiveWhatTheExifLacksAreDecoded)
{
    const std::string withAux = packet(100, 1);
    const std::string withoutAux
        = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about=''"
          " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='3'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    const std::vector<test::Tag> lensAndSerial{
        {"Exif.Photo.LensModel", "RF50mm F1.2 L USM"}, {"Exif.Photo.BodySerialNumber", "012345"}};
    struct Case {
        const char* name;
        std::vector<test::Tag> exif;
        std::string xmp;
        bool decoded;
        std::optional<std::string> lens;
    };
    const Case cases[] = {
        {"aux, nothing in Exif", {}, withAux, true, "Lens 1"},
        {"aux, a lens in Exif", {lensAndSerial[0]}, withAux, true, "RF50mm F1.2 L USM"},
        {"aux, lens and serial in Exif", lensAndSerial, withAux, false, "RF50mm F1.2 L USM"},
        {"no aux", {}, withoutAux, false, std::nullopt},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        const fs::path path = folder / "IMG_0001.jpg";
        std::vector<test::Tag> tags{{"Exif.Image.Make", "Canon"}};
        tags.insert(tags.end(), c.exif.begin(), c.exif.end());
        test::writeImage(path, Exiv2::ImageType::jpeg, tags);
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
        image->readMetadata();
        image->setXmpPacket(c.xmp);
        image->writeXmpFromPacket(true);
        image->writeMetadata();

        const std::uint64_t before = XmpToolkit::decodeCount();
        const auto item = FileHeaderReader::readFile(path, "IMG_0001.jpg");

        ASSERT_TRUE(item.has_value()) << c.name;
        EXPECT_EQ(XmpToolkit::decodeCount() - before, c.decoded ? 1U : 0U) << c.name;
        EXPECT_EQ(item->lens, c.lens) << c.name;
    }
}

TEST(XmpToolkitTest, FindsTheNamespacesAPacketDeclares)
{
    using Names = std::vector<std::string_view>;
    const std::pair<std::string_view, Names> cases[] = {
        {"<x:xmpmeta xmlns:x='adobe:ns:meta/'>", {"adobe:ns:meta/"}},
        {"<rdf:Description\n xmlns:aux = \"http://ns.adobe.com/exif/1.0/aux/\"\txmlns=\"urn:default\"/>",
            {"http://ns.adobe.com/exif/1.0/aux/", "urn:default"}},
        {"<dc:title>xmlns:a='not declared here'</dc:title> <a xmlnsfoo='x' xmlns:b>", {}},
        {"<a xmlns:c='unterminated>", {}},
    };
    for (const auto& [packet, names] : cases) {
        EXPECT_EQ(XmpToolkit::declaredNamespaces(packet), names) << packet;
    }
    EXPECT_FALSE(XmpToolkit::declaredNamespaces(std::string_view("<\0x\0m\0l\0n\0s\0", 12)))
        << "a packet in UTF-16 is read alone";
}

} // namespace
} // namespace corvel
