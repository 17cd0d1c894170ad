/*
 * Checks how the lens and serial number of the auxiliary XMP namespace are read from a packet,
 * first on packet text alone and then through whole image files. The helpers build packets as
 * strings, hostile ones among them, and a table pairs each with the values or the error that
 * XmpAuxReader::read must give. The later tests write real JPEG and TIFF files, put a packet in
 * each, and read them back through a threaded FolderSource scan or FileHeaderReader::readFile.
 * There the values must arrive in the item's lens and its "serialNumber" attribute.
 */
#include "readers/XmpAuxReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/FileHeaderReader.h"
#include "readers/FolderSource.h"
#include "store/StoredText.h"
#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"
#include "support/XmpPacketFixture.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;
using Read = std::variant<XmpAux, XmpPacketError>;

// Starts with a space because it is pasted straight after an element's name or another attribute.
const std::string auxDeclaration = " xmlns:aux='" + test::auxNamespace + "'";

// Entities that would grow to gigabytes, declared in a document type before the packet's root.
std::string entityBomb()
{
    std::string declarations = "<!ENTITY e0 'lens'>";
    // Each level names the one before it ten times: e1 stands for 40 bytes, e2 for 400, and e9 for
    // 4 × 10^9, while the declarations themselves stay under a kilobyte.
    for (int level = 1; level < 10; ++level) {
        declarations += "<!ENTITY e" + std::to_string(level) + " '";
        for (int copy = 0; copy < 10; ++copy) {
            declarations += "&e" + std::to_string(level - 1) + ";";
        }
        declarations += "'>";
    }
    // An XML declaration comes first of all, before the packet's own processing instruction.
    const std::string packet = test::xmpPacket(auxDeclaration + " aux:Lens='&e9;'");
    // The packet is split just behind its first "?>", the +2 stepping over those two characters,
    // because a document type is only allowed before the root element.
    return "<?xml version='1.0'?>" + packet.substr(0, packet.find("?>") + 2) + "<!DOCTYPE x:xmpmeta [" + declarations
           + "]>" + packet.substr(packet.find("?>") + 2);
}

// The packet with a second description, which holds the serial number.
std::string secondDescription(std::string packet)
{
    // The new description is a sibling of the first, so it has to declare the prefix again: a
    // namespace declaration reaches only its own element and what is inside it. The packet must
    // contain "</rdf:RDF>", or insert throws std::out_of_range.
    return packet.insert(packet.find("</rdf:RDF>"), "<rdf:Description" + auxDeclaration + " aux:SerialNumber='77'/>");
}

// `depth` elements, each inside the one before.
std::string nested(int depth)
{
    // Opening and closing tags are gathered apart and joined at the end, so depth 2 gives
    // "<a><a></a></a>" and depth 0 an empty string.
    std::string opened;
    std::string closed;
    for (int level = 0; level < depth; ++level) {
        opened += "<a>";
        closed += "</a>";
    }
    return opened + closed;
}

// A packet that is well formed but holds no simple auxiliary property is a successful read with
// empty values; an error is expected only where the packet itself is refused.
TEST(XmpAuxReaderTest, readsTheSimplePropertiesOfTheAuxiliaryNamespaceUnderAnyPrefix)
{
    const XmpAux both{"XF35mmF1.4 R", "77"};
    const XmpAux none;
    const std::string whole = test::xmpPacket(test::auxAttributes("XF35mmF1.4 R", "77"));
    // The longest value, and as the packet writes it.
    const std::string longest = std::string(StoredText::longest - 1, 'L') + "&";
    // The limit holds for the decoded value: "&amp;" is five characters for one, so this text is
    // four longer than the limit and must still be taken. One more character after it goes over.
    const std::string longestWritten = longest.substr(0, longest.size() - 1) + "&amp;";
    // A value over the limit is left out alone: the other one is kept, and the third field of
    // XmpAux is then 1. For the depth rows, the description is at level 3, so deepestElement - 3
    // elements inside it end exactly at the limit and deepestElement - 2 end one past it.
    const struct {
        const char* name;
        std::string packet;
        Read expected;
    } table[] = {
        {"attributes", whole, both},
        {"elements",
            test::xmpPacket(auxDeclaration, "<aux:Lens>XF35mmF1.4 R</aux:Lens><aux:SerialNumber>77</aux:SerialNumber>"),
            both},
        {"another prefix", test::xmpPacket(" xmlns:a1='" + test::auxNamespace + "' a1:Lens='XF35mmF1.4 R'"),
            XmpAux{"XF35mmF1.4 R", {}}},
        {"default namespace", test::xmpPacket("", "<SerialNumber xmlns='" + test::auxNamespace + "'>77</SerialNumber>"),
            XmpAux{{}, "77"}},
        {"two descriptions", secondDescription(test::xmpPacket(auxDeclaration + " aux:Lens='XF35mmF1.4 R'")), both},
        {"the prefix bound elsewhere", test::xmpPacket(" xmlns:aux='http://ns.adobe.com/exif/1.0/' aux:Lens='x'"),
            none},
        {"150 unknown namespaces",
            test::xmpPacket(test::auxAttributes("XF35mmF1.4 R", "77") + test::unknownNamespaces("table", 150)), both},
        {"escapes", test::xmpPacket(auxDeclaration + " aux:Lens='F&amp;L &#x263A;'"), XmpAux{"F&L \u263a", {}}},
        {"bytes after the packet", whole + std::string(64, '\0'), both},
        {"a list",
            test::xmpPacket(
                auxDeclaration, "<aux:Lens><rdf:Alt><rdf:li xml:lang='x-default'>x</rdf:li></rdf:Alt></aux:Lens>"),
            none},
        {"a structure", test::xmpPacket(auxDeclaration, "<aux:Lens rdf:parseType='Resource'/>"), none},
        {"a resource", test::xmpPacket(auxDeclaration, "<aux:Lens rdf:resource='http://example.com/lens'/>"), none},
        {"inside a structure",
            test::xmpPacket(" xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/'" + auxDeclaration,
                "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType='Resource'><aux:Lens>x</aux:Lens></rdf:li>"
                "</rdf:Seq></xmpMM:History>"),
            none},
        {"outside the RDF", "<x:xmpmeta xmlns:x='adobe:ns:meta/'" + auxDeclaration + " aux:Lens='x'/>", none},
        {"cut short", whole.substr(0, whole.size() / 2), XmpPacketError::notWellFormed},
        {"crossed elements", test::xmpPacket(auxDeclaration, "<aux:Lens><b></aux:Lens></b>"),
            XmpPacketError::notWellFormed},
        {"an undeclared entity", test::xmpPacket(auxDeclaration + " aux:Lens='&lens;'"), XmpPacketError::notWellFormed},
        {"an entity bomb", entityBomb(), XmpPacketError::documentType},
        {"an external entity",
            "<!DOCTYPE x:xmpmeta [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
                + test::xmpPacket(auxDeclaration + " aux:Lens='&e;'"),
            XmpPacketError::documentType},
        {"too large", test::xmpPacket(test::auxAttributes("x", "1"), std::string(XmpAuxReader::largestPacket, ' ')),
            XmpPacketError::tooLarge},
        // The description is the third element from the root.
        {"nested as deep as allowed",
            test::xmpPacket(test::auxAttributes("XF35mmF1.4 R", "77"), nested(XmpAuxReader::deepestElement - 3)), both},
        {"nested deeper", test::xmpPacket(test::auxAttributes("x", "1"), nested(XmpAuxReader::deepestElement - 2)),
            XmpPacketError::tooDeep},
        {"the longest lens", test::xmpPacket(test::auxAttributes(longestWritten, "77")), XmpAux{longest, "77"}},
        {"a longer lens", test::xmpPacket(test::auxAttributes(longestWritten + "x", "77")), XmpAux{{}, "77", 1}},
        {"a longer serial number", test::xmpPacket(test::auxAttributes("x", longestWritten + "7")), XmpAux{"x", {}, 1}},
        // The entity splits the text that the parser hands over in pieces.
        {"the longest lens as text", test::xmpPacket(auxDeclaration, "<aux:Lens>" + longestWritten + "</aux:Lens>"),
            XmpAux{longest, {}}},
        {"a longer lens as text", test::xmpPacket(auxDeclaration, "<aux:Lens>" + longestWritten + "x</aux:Lens>"),
            XmpAux{{}, {}, 1}},
    };
    for (const auto& [name, packet, expected] : table) {
        EXPECT_EQ(XmpAuxReader::read(packet), expected) << name;
    }
}

// Writes a JPEG, or a TIFF when `index` is odd, whose lens and serial number are only in its XMP
// packet, beside 150 namespaces that no other file declares.
void writePhoto(const fs::path& path, int index)
{
    // The caller picks the file's extension by the same odd and even rule, so the two must change
    // together.
    const bool tiff = index % 2 == 1;
    test::writeImage(path, tiff ? Exiv2::ImageType::tiff : Exiv2::ImageType::jpeg,
        {{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "Canon EOS R" + std::to_string(index % 7)}});
    // The namespaces are named after the photo's index, and the scan test builds the same names
    // again to look them up. Photo 3 carries "Lens 3" and "9003".
    test::writeXmpPacket(
        path, test::xmpPacket(test::auxAttributes("Lens " + std::to_string(index), std::to_string(9000 + index))
                              + test::unknownNamespaces("photo-" + std::to_string(index), 150)));
}

// A packet's namespaces are never registered anywhere in the process: eight threads read as one
// does, and the table that exiv2's own XMP toolkit keeps never learns them.
TEST(XmpAuxReaderTest, photosWhosePacketsDeclareManyUnknownNamespacesGiveTheirLensAndSerialNumber)
{
    constexpr int photos = 16;
    TemporaryFolder folder;
    for (int index = 0; index < photos; ++index) {
        writePhoto(folder / ("IMG_" + std::to_string(index) + (index % 2 == 1 ? ".tif" : ".jpg")), index);
    }
    FolderFileReaders readers = FolderFileReaders::standard();
    readers.readThreads = 8;
    FolderSource source(folder.path(), {}, readers);
    std::vector<MediaItem> items;
    // The callback appends without a lock, so it relies on scan handing over one item at a time
    // even with eight reading threads.
    source.scan([&](MediaItem item) { items.push_back(std::move(item)); });

    ASSERT_EQ(items.size(), std::size_t{photos});
    for (const MediaItem& item : items) {
        // The expected values come from the file name, not from the item's position, so the order
        // of the scan doesn't matter. In "IMG_12.jpg" the dot is at 6, and the two characters from
        // 4 on give "12".
        const std::string number = item.sourceItemId.substr(4, item.sourceItemId.find('.') - 4);
        EXPECT_EQ(item.lens, "Lens " + number) << item.sourceItemId;
        EXPECT_EQ(item.attributes.at("serialNumber"), AttributeValue::text(std::to_string(9000 + std::stoi(number))));
        // exiv2 gives an empty prefix for a namespace that isn't registered. The first of each
        // photo's 150 is looked up.
        EXPECT_EQ(Exiv2::XmpProperties::prefix(test::unknownNamespace("photo-" + number, 0)), "") << item.sourceItemId;
    }
}

// The Exif values come first: the packet only fills in what they lack.
TEST(XmpAuxReaderTest, thePacketFillsInOnlyWhatTheExifValuesLack)
{
    const std::string withAux = test::xmpPacket(test::auxAttributes("Lens 1", "9001"));
    const std::string otherNamespaces = test::xmpPacket(" xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='3'");
    const test::Tag lens{"Exif.Photo.LensModel", "RF50mm F1.2 L USM"};
    const test::Tag serial{"Exif.Photo.BodySerialNumber", "012345"};
    // An empty optional means that the item must have no such value, not that it goes unchecked.
    const struct {
        const char* name;
        std::vector<test::Tag> exif;
        std::string xmp;
        std::optional<std::string> lens;
        std::optional<std::string> serialNumber;
    } cases[] = {
        {"nothing in Exif", {}, withAux, "Lens 1", "9001"},
        {"a lens in Exif", {lens}, withAux, "RF50mm F1.2 L USM", "9001"},
        {"a serial number in Exif", {serial}, withAux, "Lens 1", "012345"},
        {"both in Exif", {lens, serial}, withAux, "RF50mm F1.2 L USM", "012345"},
        {"no auxiliary namespace", {}, otherNamespaces, std::nullopt, std::nullopt},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        const fs::path path = folder / "IMG_0001.jpg";
        // Every case has a Make, so "nothing in Exif" means neither lens nor serial number, not a
        // file without Exif values.
        std::vector<test::Tag> tags{{"Exif.Image.Make", "Canon"}};
        tags.insert(tags.end(), c.exif.begin(), c.exif.end());
        // All cases share one path, so the image is written anew before its packet goes in;
        // otherwise the tags of the case before would remain.
        test::writeImage(path, Exiv2::ImageType::jpeg, tags);
        test::writeXmpPacket(path, c.xmp);

        const auto item = FileHeaderReader::readFile(path, "IMG_0001.jpg");

        // Stops the test here because the lines below dereference the item.
        ASSERT_TRUE(item.has_value()) << c.name;
        EXPECT_EQ(item->lens, c.lens) << c.name;
        const auto serialNumber = item->attributes.find("serialNumber");
        // Both sides are made optionals, so a missing attribute equals a missing expectation and a
        // failed lookup is never dereferenced.
        EXPECT_EQ(serialNumber != item->attributes.end() ? std::optional(serialNumber->second) : std::nullopt,
            c.serialNumber ? std::optional(AttributeValue::text(*c.serialNumber)) : std::nullopt)
            << c.name;
    }
}

} // namespace
} // namespace corvel
