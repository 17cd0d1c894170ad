/*
 * Checks how a folder scan groups files, which groups it reads or reuses, what it counts, and how
 * it ends when files, folders or the sink fail. Most tests build a temporary tree, pass it to
 * scanFolder and inspect the ScanRun that comes back: the announced totals, the items in order and
 * the summary. FakeReaders replaces the real readers where only the flow matters, so that a file's
 * text decides the outcome and counters show what was read; tests of real headers, times and
 * swapped files use the standard readers. A rescan is made by passing stored items back in as the
 * previous ones.
 */
#include "readers/FolderSource.h"
#include "readers/ConfinedFile.h"
#include "readers/FolderGrouping.h"
#include "readers/FolderSourceError.h"
#include "support/CameraFileFixture.h"
#include "support/FileAccessOverride.h"
#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"
#include "support/TimeZone.h"
#include "support/VideoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TemporaryFolder;
using test::writeFile;

// The dot stays in the result, so IMG_1.JPG gives ".jpg"; a name without an extension gives an
// empty string.
std::string lowerExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    // Taking each character as unsigned char matters for names with bytes above 127, since
    // std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Stands in for the header, video and country readers: a file's content says what it holds.
// "broken" or empty: no header; "geo-lisbon": a position. Counts every file it opens.
struct FakeReaders {
    // A plain counter without a lock. The test that reads on several threads goes through
    // SharedReaders, which calls the image reader under a mutex.
    int imageReads = 0;
    int videoReads = 0;

    // The callbacks hold a pointer to this object, so it has to outlive each scan that uses the
    // readers returned here.
    FolderFileReaders readers()
    {
        FolderFileReaders readers;
        readers.isSupportedImage = [](const fs::path& path) {
            static const std::set<std::string> images{".jpg", ".jpeg", ".heic", ".png", ".cr2", ".dng", ".nef"};
            return images.contains(lowerExtension(path));
        };
        readers.isRaw = [](const fs::path& path) {
            static const std::set<std::string> raws{".cr2", ".dng", ".nef"};
            return raws.contains(lowerExtension(path));
        };
        readers.readImage = [this](int folder, const std::string& relative,
                                const std::string& id) -> std::optional<FileHeaderReader::FileHeader> {
            ++imageReads;
            const fs::path path(relative);
            // The reader gets a folder handle and a relative path, never a full path, so the file
            // is opened relative to that handle. The short texts the tests write stay far below
            // the limit of 1 << 20 bytes.
            const auto bytes = ConfinedFile::open(folder, path).readAll(1 << 20);
            if (!bytes || bytes->empty()) {
                return std::nullopt;
            }
            const std::string content(bytes->begin(), bytes->end());
            if (content == "broken") {
                return std::nullopt;
            }
            MediaItem item(id, MediaKind::photo);
            item.fileName = path.filename().string();
            // Drops the dot, so ".HEIC" becomes "HEIC". substr(1) would throw on an empty
            // extension, but isSupportedImage has accepted only names that have one.
            item.fileFormat = path.extension().string().substr(1);
            std::transform(item.fileFormat->begin(), item.fileFormat->end(), item.fileFormat->begin(),
                [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            item.fileSize = static_cast<std::int64_t>(content.size());
            if (content == "geo-lisbon") {
                item.latitude = 38.72;
                item.longitude = -9.14;
            }
            return FileHeaderReader::FileHeader{item};
        };
        // Does not open the file: any video gives an item of 12.5 seconds, whatever its content.
        readers.readVideo = [this](int, const std::string& relative, const std::string& id) {
            ++videoReads;
            MediaItem item(id, MediaKind::video);
            item.fileName = fs::path(relative).filename().string();
            item.duration = 12.5;
            return VideoRead{std::move(item)};
        };
        // Adds a country only to an item with a position and no country yet, so a country that is
        // already set is kept.
        readers.fillCountry = [](MediaItem& item) {
            if (item.latitude && !item.countryName) {
                item.countryName = "Portugal";
            }
        };
        return readers;
    }
};

// The totals are kept as a list and not as one number, so a test can tell that the total was
// announced exactly once.
struct ScanRun {
    std::vector<std::int64_t> totals;
    std::vector<MediaItem> items;
    FolderScanSummary summary;

    std::vector<std::string> ids() const
    {
        std::vector<std::string> result;
        for (const MediaItem& item : items) {
            result.push_back(item.sourceItemId);
        }
        return result;
    }

    // Throws on an unknown id, which fails the test with that id in the message. The reference
    // points into items, so the run has to stay alive while it is used.
    const MediaItem& item(const std::string& id) const
    {
        const auto found
            = std::find_if(items.begin(), items.end(), [&](const MediaItem& item) { return item.sourceItemId == id; });
        if (found == items.end()) {
            throw std::runtime_error("no item " + id);
        }
        return *found;
    }
};

// Both callbacks append to the run, so totals and items keep the order in which the scan delivered
// them. Without previous items every group is read. An exception from the scan passes through to
// the caller, and what was gathered so far is lost.
ScanRun scanFolder(const fs::path& folder, FolderFileReaders readers, std::vector<MediaItem> previous = {})
{
    ScanRun run;
    FolderSource source(folder, std::move(previous), std::move(readers));
    run.summary = source.scanReportingTotal([&](std::int64_t total) { run.totals.push_back(total); },
        [&](MediaItem item) { run.items.push_back(std::move(item)); });
    return run;
}

// Creates missing parent folders first. The default content is five bytes long, which is the 5
// that the stamp checks look for.
void put(const fs::path& path, const std::string& content = "photo")
{
    fs::create_directories(path.parent_path());
    writeFile(path, content);
}

// A missing attribute and one that holds no text both give "(none)", because asText() returns null
// for a value of another type.
std::string textAttribute(const MediaItem& item, const std::string& key)
{
    const auto found = item.attributes.find(key);
    if (found == item.attributes.end() || found->second.asText() == nullptr) {
        return "(none)";
    }
    return *found->second.asText();
}

// The arguments follow the order of the summary's fields. Fields beyond these six keep their
// defaults, so a test that expects dropped texts has to set droppedTexts itself.
FolderScanSummary summary(std::int64_t mediaFiles, std::int64_t read, std::int64_t reused, std::int64_t pairs,
    std::int64_t videos, std::int64_t unreadable)
{
    return {mediaFiles, read, reused, pairs, videos, unreadable};
}

TEST(FolderGrouping, PairsRawFilesWithTheirJpegs)
{
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> groups;
    };
    // A "+" joins a primary to its twin. Two files pair when their folder and stem agree, ignoring
    // case and Unicode form, and one is raw and the other a JPEG. A JPEG serves one raw file only:
    // x.CR2 takes x.jpg although x.DNG is listed before it, and x.DNG stays alone. HEIC, PNG and
    // video files do not pair. Groups are sorted by path with upper case first, hence B.jpg,
    // Z.mov, a.jpg, b.jpg.
    const std::vector<Case> cases{
        {{"sub/img_1.JPG", "sub/IMG_1.CR2"}, {"sub/IMG_1.CR2+sub/img_1.JPG"}},
        {{"a/x.CR2", "b/x.jpg"}, {"a/x.CR2", "b/x.jpg"}},
        {{"x.jpg", "x.jpeg", "x.CR2"}, {"x.CR2+x.jpg", "x.jpeg"}},
        {{"x.DNG", "x.jpg", "x.CR2"}, {"x.CR2+x.jpg", "x.DNG"}},
        {{"x.CR2", "x.HEIC", "x.png", "y.jpg"}, {"x.CR2", "x.HEIC", "x.png", "y.jpg"}},
        {{"b.jpg", "Z.mov", "a.jpg", "B.jpg"}, {"B.jpg", "Z.mov (video)", "a.jpg", "b.jpg"}},
        // The decomposed é sorts as the composed one (U+00E9), after "f".
        {{"e\xCC\x81.jpg", "f.jpg"}, {"f.jpg", "e\xCC\x81.jpg"}},
        // A composed upper-case É and a decomposed lower-case é name the same shot.
        {{"\xC3\x89.CR2", "e\xCC\x81.jpg"}, {"\xC3\x89.CR2+e\xCC\x81.jpg"}},
        {{"x.mov", "x.CR2"}, {"x.CR2", "x.mov (video)"}},
        {{}, {}},
    };
    FakeReaders fake;
    const FolderFileReaders readers = fake.readers();
    for (const Case& c : cases) {
        std::vector<FolderWalker::Entry> entries;
        for (const std::string& name : c.files) {
            // Nothing is on disk here, so the kind comes from the name alone, and each entry gets
            // the same made-up size and time.
            FolderWalker::FileKind kind
                = readers.isRaw(name) ? FolderWalker::FileKind::rawPhoto : FolderWalker::FileKind::photo;
            if (lowerExtension(name) == ".mov") {
                kind = FolderWalker::FileKind::video;
            }
            entries.push_back({FolderFile{name, 1, 0.0}, kind});
        }
        std::vector<std::string> described;
        for (const FolderGroup& group : FolderGrouping::groups(entries)) {
            described.push_back(group.primary.relativePath + (group.twin ? "+" + group.twin->relativePath : "")
                                + (group.isVideo ? " (video)" : ""));
        }
        EXPECT_EQ(described, c.groups) << c.files.size() << " files, first " << c.files.front();
    }
}

TEST(FolderSource, StampsHoldPathSizeAndTimeOfEachFile)
{
    struct Case {
        FolderFile primary;
        FolderFile twin; // none when its path is empty
        std::string stamp;
    };
    // A stamp is path, size and seconds joined by colons, with the twin's after a "|". Whole
    // seconds end in ".0", and fractions keep their digits without padding, as in 1700000000.25.
    // The exact text matters, because a rescan compares stamps as text and one more digit makes it
    // read the file again.
    const Case cases[] = {
        {{"a.jpg", 12, 1700000000.0}, {}, "a.jpg:12:1700000000.0"},
        {{"a.jpg", 0, 1700000000.25}, {}, "a.jpg:0:1700000000.25"},
        {{"a.jpg", 1, 1700000000.123456}, {}, "a.jpg:1:1700000000.123456"},
        {{"a.jpg", 1, FolderFile::distantPast}, {}, "a.jpg:1:-62135769600.0"},
        {{"s/x.CR2", 3, 1.5}, {"s/x.jpg", 4, 2.0}, "s/x.CR2:3:1.5|s/x.jpg:4:2.0"},
    };
    for (const Case& c : cases) {
        FolderGroup group{c.primary, std::nullopt, false};
        if (!c.twin.relativePath.empty()) {
            group.twin = c.twin;
        }
        EXPECT_EQ(FolderSource::stamp(group), c.stamp);
    }
}

TEST(FolderSource, LocationAndName)
{
    struct Case {
        std::string folder;
        std::string location;
        std::string name;
    };
    // The location is cleaned up by its text: "/photos/./old/../Trips" loses "." and "old/.." and
    // becomes "/photos/Trips". The name is the last part of the path; "/" has none and stands for
    // itself.
    const std::vector<Case> cases{
        {"/photos/Trips/", "/photos/Trips", "Trips"},
        {"/photos/./old/../Trips", "/photos/Trips", "Trips"},
        {"/", "/", "/"},
    };
    for (const Case& c : cases) {
        FolderSource source(c.folder, {}, {});
        EXPECT_EQ(source.location(), c.location) << c.folder;
        EXPECT_EQ(source.name(), c.name) << c.folder;
    }
    EXPECT_EQ(std::string(FolderSource::kind), "folder");
}

TEST(FolderSource, ScanEmitsPairsVideosAndCountsUnreadableGroups)
{
    TemporaryFolder folder;
    put(folder / "trip/IMG_1.CR2");
    put(folder / "trip/img_1.JPG");
    put(folder / "trip/IMG_2.CR2", "broken");
    put(folder / "trip/IMG_2.jpg", "a jpeg");
    // Neither half of this pair has a header, so the group gives no item and adds one, not two, to
    // the unreadable count.
    put(folder / "trip/IMG_3.NEF", "broken");
    put(folder / "trip/IMG_3.JPG", "broken");
    put(folder / "trip/clip.mov", "clip");
    put(folder / "other/img_1.JPG");
    put(folder / "a.HEIC");
    put(folder / "other/a.HEIC");
    // The scan lists none of the files from here on: a text file, names that start with a dot,
    // whether file or folder, and the contents of .lrlibrary and .photoslibrary folders.
    put(folder / "notes.txt", "not a photo");
    put(folder / ".hidden.jpg");
    put(folder / ".cache/inside.jpg");
    put(folder / "Old.lrlibrary/previews/p.jpg");
    put(folder / "Family.photoslibrary/originals/o.jpg");

    FakeReaders fake;
    const ScanRun run = scanFolder(folder.path(), fake.readers());

    // The total counts groups: three pairs, one video and three single photos make 7. One of the
    // pairs cannot be read, so six items follow.
    EXPECT_EQ(run.totals, std::vector<std::int64_t>{7});
    EXPECT_EQ(run.ids(), (std::vector<std::string>{"a.HEIC", "other/a.HEIC", "other/img_1.JPG", "trip/IMG_1.CR2",
                             "trip/IMG_2.CR2", "trip/clip.mov"}));
    // Files are counted here, not groups, and both files of a pair count as read: 10 files. Only 2
    // of the 3 pairs are counted, as the IMG_3 pair gave no item.
    EXPECT_EQ(run.summary, summary(10, 10, 0, 2, 1, 1));

    const MediaItem& pair = run.item("trip/IMG_1.CR2");
    EXPECT_EQ(textAttribute(pair, FolderSource::twinKey), "trip/img_1.JPG");
    EXPECT_EQ(pair.fileName, "IMG_1.CR2");
    const std::string stamp = textAttribute(pair, FolderSource::stampKey);
    // rfind with start 0 matches only at the beginning, so this is a prefix test. The time that
    // follows the size differs from run to run and is left out.
    EXPECT_EQ(stamp.rfind("trip/IMG_1.CR2:5:", 0), 0U) << stamp;
    EXPECT_NE(stamp.find("|trip/img_1.JPG:5:"), std::string::npos) << stamp;

    // The raw file has no header, so its JPEG is read instead. The item keeps the raw file's id,
    // while name, format and size come from the JPEG: "a jpeg" is 6 bytes long.
    const MediaItem& fromTwin = run.item("trip/IMG_2.CR2");
    EXPECT_EQ(fromTwin.fileName, "IMG_2.jpg");
    EXPECT_EQ(fromTwin.fileFormat, "JPG");
    EXPECT_EQ(fromTwin.fileSize, 6);
    EXPECT_EQ(textAttribute(fromTwin, FolderSource::twinKey), "trip/IMG_2.jpg");

    const MediaItem& single = run.item("a.HEIC");
    EXPECT_EQ(textAttribute(single, FolderSource::twinKey), "(none)");
    EXPECT_FALSE(single.captureDate) << "no fallback to the file's own dates";

    // The expected video is built by hand and compared whole, so an unexpected extra field fails
    // the test. Its stamp is copied from the result, because it holds a modification time that
    // cannot be known beforehand.
    MediaItem video("trip/clip.mov", MediaKind::video);
    video.fileName = "clip.mov";
    video.duration = 12.5;
    video.attributes.emplace(
        FolderSource::stampKey, AttributeValue::text(textAttribute(run.item("trip/clip.mov"), FolderSource::stampKey)));
    EXPECT_EQ(run.item("trip/clip.mov"), video);
}

TEST(FolderSource, RescanReusesUnchangedGroupsAndRereadsChangedOnes)
{
    TemporaryFolder folder;
    put(folder / "x.CR2");
    put(folder / "x.jpg");
    put(folder / "y.CR2");
    put(folder / "z.jpg", "geo-lisbon");
    put(folder / "v.mov", "clip");
    FakeReaders fake;
    const ScanRun first = scanFolder(folder.path(), fake.readers());
    ASSERT_EQ(first.items.size(), 4U);

    // Stored items are handed on exactly as stored, even where a new read would differ.
    std::vector<MediaItem> stored = first.items;
    // No fake read gives this country, so finding it later proves that an item came from the
    // stored list.
    for (MediaItem& item : stored) {
        item.countryName = "Iceland";
    }
    FakeReaders again;
    const ScanRun unchanged = scanFolder(folder.path(), again.readers(), stored);
    EXPECT_EQ(again.imageReads + again.videoReads, 0);
    EXPECT_EQ(unchanged.items, stored);
    // Reused groups count like those that were read: the pair and the video appear in the summary
    // although no file was opened.
    EXPECT_EQ(unchanged.summary, summary(5, 0, 5, 1, 1, 0));

    // Moves only the modification time, by a full ten seconds, so the change shows even where the
    // file system keeps coarse times. The twin alone has changed, and that is enough to read the
    // whole pair again.
    fs::last_write_time(folder / "x.jpg", fs::last_write_time(folder / "x.jpg") + std::chrono::seconds(10));
    // The new JPEG turns the single y.CR2 into a pair, which changes the group's stamp although
    // y.CR2 itself is the same.
    put(folder / "y.jpg");
    fs::remove(folder / "z.jpg");
    FakeReaders changed;
    const ScanRun rescan = scanFolder(folder.path(), changed.readers(), stored);
    EXPECT_EQ(rescan.ids(), (std::vector<std::string>{"v.mov", "x.CR2", "y.CR2"}));
    // Two reads cover four changed files: x.CR2 and y.CR2 both have a header, so their twins are
    // not opened. The summary still counts all four as read and only v.mov as reused.
    EXPECT_EQ(changed.imageReads, 2);
    EXPECT_EQ(changed.videoReads, 0);
    EXPECT_EQ(rescan.summary, summary(5, 4, 1, 2, 1, 0));
    EXPECT_EQ(textAttribute(rescan.item("y.CR2"), FolderSource::twinKey), "y.jpg");
    EXPECT_FALSE(rescan.item("x.CR2").countryName) << "a re-read item is built afresh";
}

TEST(FolderSource, StoredItemsWithoutTheirOwnTextStampAreReadAgain)
{
    TemporaryFolder folder;
    put(folder / "a.jpg");
    FakeReaders fake;
    const MediaItem current = scanFolder(folder.path(), fake.readers()).items.at(0);
    const std::string stamp = textAttribute(current, FolderSource::stampKey);
    // No stamp, a stamp that is no text, a stamp with one character too many, and the right one.
    // The third would name the same time if it were read as a number, so it shows that stamps are
    // compared as text.
    const std::vector<std::optional<AttributeValue>> storedStamps{
        std::nullopt, AttributeValue::integer(5), AttributeValue::text(stamp + "0"), AttributeValue::text(stamp)};
    for (std::size_t index = 0; index < storedStamps.size(); ++index) {
        MediaItem stored = current;
        stored.attributes.erase(FolderSource::stampKey);
        if (storedStamps[index]) {
            stored.attributes.emplace(FolderSource::stampKey, *storedStamps[index]);
        }
        FakeReaders counting;
        scanFolder(folder.path(), counting.readers(), {stored});
        // Only the last entry, the exact stamp, saves the read.
        EXPECT_EQ(counting.imageReads, index + 1 == storedStamps.size() ? 0 : 1) << index;
    }
}

TEST(FolderSource, AFolderThatCannotBeListedFailsBeforeAnyItem)
{
    TemporaryFolder folder;
    put(folder / "file.jpg");
    fs::create_directories(folder / "locked");
    put(folder / "locked/inside.jpg");
    // Locked only once the file is inside, since an ordinary user could not create it there
    // afterwards.
    fs::permissions(folder / "locked", fs::perms::none);
    const test::ObeyFilePermissions obey;

    struct Case {
        fs::path path;
        FolderSourceError::Cause cause;
    };
    // A path below a missing folder is reported as missing too, and a file given as the folder has
    // a cause of its own.
    const std::vector<Case> cases{
        {folder / "gone", FolderSourceError::Cause::missing},
        {folder / "gone/deeper", FolderSourceError::Cause::missing},
        {folder / "file.jpg", FolderSourceError::Cause::notAFolder},
        {folder / "locked", FolderSourceError::Cause::unreadable},
    };
    for (const Case& c : cases) {
        FakeReaders fake;
        FolderSource source(c.path, {}, fake.readers());
        // Set by the callback for the total, so it shows whether the failure came before anything
        // was announced.
        bool announced = false;
        try {
            source.scanReportingTotal([&](std::int64_t) { announced = true; }, [](const MediaItem&) {});
            // Reached only when the scan did not throw.
            ADD_FAILURE() << c.path << " was scanned";
        } catch (const FolderSourceError& error) {
            EXPECT_EQ(error.cause(), c.cause) << c.path;
            EXPECT_EQ(error.path(), c.path.string());
        }
        EXPECT_FALSE(announced) << c.path;
    }
}

TEST(FolderSource, EntriesThatCannotBeReadAreCountedAndTheRestImported)
{
    TemporaryFolder folder;
    TemporaryFolder outside;
    put(outside / "o.jpg");
    put(outside / "readme.txt", "text");
    put(folder / "good.jpg");
    put(folder / "locked/hidden-away.jpg");
    // The locked subfolder adds one to the count whatever it holds, since its content cannot be
    // listed. Unlike a locked top folder, it does not end the scan.
    fs::permissions(folder / "locked", fs::perms::none);
    put(folder / "bad-\xFF\xFE.jpg"); // not UTF-8: counted
    put(folder / "bad-\xFF.txt", "text"); // not UTF-8 but no photo: ignored
    fs::create_directory_symlink(".", folder / "loop"); // loops back inside: ignored
    fs::create_symlink("ring-b.jpg", folder / "ring-a.jpg"); // a ring of links: counted twice
    fs::create_symlink("ring-a.jpg", folder / "ring-b.jpg");
    fs::create_directory_symlink(outside.path(), folder / "elsewhere"); // out of the folder: counted
    fs::create_symlink(outside / "o.jpg", folder / "out.jpg"); // counted
    fs::create_symlink(outside / "readme.txt", folder / "out.txt"); // no photo: ignored
    fs::create_symlink("good.jpg", folder / "again.jpg"); // its target is scanned: ignored
    fs::create_symlink("nowhere.jpg", folder / "gone.jpg"); // broken: counted
    const test::ObeyFilePermissions obey;

    FakeReaders fake;
    const ScanRun run = scanFolder(folder.path(), fake.readers());
    EXPECT_EQ(run.ids(), std::vector<std::string>{"good.jpg"});
    EXPECT_EQ(run.totals, std::vector<std::int64_t>{1});
    // The 7 are the locked folder, the photo whose name is not UTF-8, both links of the ring, the
    // linked folder, the linked photo outside and the broken link. They are not part of the media
    // files, which is why that count is 1.
    EXPECT_EQ(run.summary, summary(1, 1, 0, 0, 0, 7));
    // Gives the owner access again; without it the subfolder could not be listed and emptied
    // afterwards.
    fs::permissions(folder / "locked", fs::perms::owner_all);
}

TEST(FolderSource, FilesThatVanishOrChangeDuringTheScan)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "roll");
    for (const char* name : {"roll/1.jpg", "roll/2.jpg", "roll/3.jpg"}) {
        test::writeImage(folder / name, Exiv2::ImageType::jpeg, {{"Exif.Image.Model", "X-T3"}});
    }
    // The reader below changes the folder while the scan runs: the files are read one at a time, so
    // that what each read finds is known.
    FolderFileReaders readers = FolderFileReaders::standard();
    readers.readThreads = 1;
    readers.readImage
        = [read = readers.readImage, &folder](int at, const std::string& relative, const std::string& id) {
              // Reading the first file makes the changes, so they fall after the listing and
              // before the other two files are opened: roll/2.jpg is gone by its turn, and
              // roll/3.jpg has new content.
              if (id == "roll/1.jpg") {
                  fs::remove(folder / "roll/2.jpg");
                  test::writeImage(
                      folder / "roll/3.jpg", Exiv2::ImageType::jpeg, {{"Exif.Image.Model", "X-E4 with a longer name"}});
              }
              return read(at, relative, id);
          };
    const ScanRun during = scanFolder(folder.path(), readers);
    EXPECT_EQ(during.ids(), (std::vector<std::string>{"roll/1.jpg", "roll/3.jpg"}));
    // All three files were listed and count as read. The one that vanished gives no item and
    // counts as unreadable as well.
    EXPECT_EQ(during.summary, summary(3, 3, 0, 0, 0, 1));
    EXPECT_EQ(during.item("roll/3.jpg").modelRaw, "X-E4 with a longer name");

    // The stamp was taken before the change, so the next scan reads the changed file again.
    FakeReaders counting;
    // Two files are left. roll/1.jpg still matches its stamp, while roll/3.jpg carries the stamp
    // of the listing beside the content written later.
    const ScanRun after = scanFolder(folder.path(), counting.readers(), during.items);
    EXPECT_EQ(counting.imageReads, 1);
    EXPECT_EQ(after.summary.filesReused, 1);
}

TEST(FolderSource, EmptyFoldersAnnounceZero)
{
    TemporaryFolder folder;
    put(folder / ".DS_Store", "x");
    put(folder / "Library.lrlibrary/a.jpg");
    FakeReaders fake;
    const ScanRun run = scanFolder(folder.path(), fake.readers());
    // The total is announced once even when nothing is found, so a receiver hears of an empty
    // folder too.
    EXPECT_EQ(run.totals, std::vector<std::int64_t>{0});
    EXPECT_TRUE(run.items.empty());
    EXPECT_EQ(run.summary, FolderScanSummary{});
}

TEST(FolderSource, ASinkErrorStopsTheScanAtOnce)
{
    TemporaryFolder folder;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}) {
        put(folder / name);
    }
    FakeReaders fake;
    FolderSource source(folder.path(), {}, fake.readers());
    int offered = 0;
    EXPECT_THROW(source.scan([&](const MediaItem&) {
        if (++offered == 3) {
            throw std::runtime_error("cancelled");
        }
    }),
        std::runtime_error);
    // Reading and handing on take turns here: when the third item is refused, the fourth and fifth
    // files have not been opened.
    EXPECT_EQ(fake.imageReads, 3);
}

// The fake readers behind one lock, noting the threads they run on; a read of every seventh file
// first waits a little outside the lock, so that reads finish out of order.
struct SharedReaders {
    FakeReaders fake;
    std::mutex mutex;
    std::set<std::thread::id> threads;

    FolderFileReaders readers(std::size_t readThreads)
    {
        // Only the image reader is wrapped below; the video reader stays as the fake made it,
        // without lock or thread note.
        FolderFileReaders readers = fake.readers();
        readers.readThreads = readThreads;
        readers.readImage
            = [this, read = readers.readImage](int folder, const std::string& relative, const std::string& id) {
                  if (std::hash<std::string>{}(id) % 7 == 0) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  }
                  // Protects the set of threads and also the counter that the fake reader raises,
                  // as neither can be changed from several threads at once.
                  const std::lock_guard lock(mutex);
                  threads.insert(std::this_thread::get_id());
                  return read(folder, relative, id);
              };
        return readers;
    }
};

TEST(FolderSource, ReadsOnSeveralThreadsGiveTheItemsOfOneThreadInTheSameOrder)
{
    TemporaryFolder folder;
    for (int index = 0; index < 300; ++index) {
        const std::string base = "roll-" + std::to_string(index % 3) + "/" + std::to_string(index);
        // Every tenth file is raw with a JPEG beside it, and every eleventh is broken. Both hold
        // for 0, 110 and 220, so these raw files fall back to their twins, while the other broken
        // ones give no item. The order is thus tested with pairs, fallbacks and gaps mixed
        // together.
        put(folder / (base + (index % 10 == 0 ? ".CR2" : ".jpg")), index % 11 == 0 ? "broken" : "geo-lisbon");
        if (index % 10 == 0) {
            put(folder / (base + ".jpg"));
        }
    }
    put(folder / "clip.mov");
    SharedReaders one;
    const ScanRun sequential = scanFolder(folder.path(), one.readers(1));
    SharedReaders four;
    const ScanRun parallel = scanFolder(folder.path(), four.readers(4));
    EXPECT_EQ(parallel.totals, sequential.totals);
    EXPECT_EQ(parallel.items, sequential.items);
    EXPECT_EQ(parallel.summary, sequential.summary);
    EXPECT_EQ(one.threads.size(), 1U);
    // Not exactly four: how many of the threads get a file to read depends on how they are
    // scheduled.
    EXPECT_GT(four.threads.size(), 1U);

    // A sink error still ends the scan with that error, the read threads stopped.
    SharedReaders stopped;
    FolderSource source(folder.path(), {}, stopped.readers(4));
    int offered = 0;
    EXPECT_THROW(source.scan([&](const MediaItem&) {
        if (++offered == 3) {
            throw std::runtime_error("cancelled");
        }
    }),
        std::runtime_error);
    // No item is delivered after the error. The number of reads is not checked, since with four
    // threads some files may already have been read ahead.
    EXPECT_EQ(offered, 3);
}

// A few thousand show the counting; the hundred thousand of a large folder are timed in bench/.
TEST(FolderSource, ThousandsOfEmptyFilesAreCountedAsUnreadable)
{
    constexpr int emptyFiles = 3000;
    TemporaryFolder folder;
    put(folder / "real.jpg");
    for (int index = 0; index < emptyFiles; ++index) {
        // The file is created and closed without a write, so it is empty, and the fake reader
        // finds no header in it.
        const fs::path path = folder / ("empty-" + std::to_string(index) + ".jpg");
        ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    FakeReaders fake;
    const ScanRun run = scanFolder(folder.path(), fake.readers());
    EXPECT_EQ(run.ids(), std::vector<std::string>{"real.jpg"});
    // An empty file counts three times over: as a media file, as read and as unreadable.
    EXPECT_EQ(run.summary, summary(emptyFiles + 1, emptyFiles + 1, 0, 0, 0, emptyFiles));
}

// Everything a scan could change: each entry's type, size, content and modification time.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    // Keyed by path, so two snapshots compare equal whatever order the folder iterator returns its
    // entries in.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info { };
        ::lstat(entry.path().c_str(), &info);
        // Taken from lstat, which describes a link itself and not its target. The access time is
        // left out, because merely reading a file may change it.
        std::string facts = std::to_string(info.st_mode) + ":" + std::to_string(info.st_size) + ":"
                            + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        if (entry.is_regular_file()) {
            facts += ":" + readFile(entry.path());
        }
        entries[entry.path().string()] = facts;
    }
    return entries;
}

TEST(FolderSource, RealFilesAreReadAndTheTreeIsLeftUntouched)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "trip");
    test::writeImage(folder / "trip/IMG_1.jpg", Exiv2::ImageType::jpeg, test::fullExif());
    // A raw file that the standard reader cannot read, so the item for this pair has to come from
    // IMG_2.JPG.
    put(folder / "trip/IMG_2.CR2", "not really a raw file");
    test::writeImage(folder / "trip/IMG_2.JPG", Exiv2::ImageType::jpeg, {{"Exif.Image.Model", "X-T3"}});
    test::writeVideo(folder / "trip/clip.mov", 50, {});
    put(folder / "Old.lrlibrary/catalog.db", "data");
    // Taken before the first scan and compared after the second, so it covers reading as well as
    // reuse. It includes the .lrlibrary folder, which the scan itself passes over.
    const auto before = snapshot(folder.path());

    const ScanRun first = scanFolder(folder.path(), FolderFileReaders::standard());
    EXPECT_EQ(first.ids(), (std::vector<std::string>{"trip/IMG_1.jpg", "trip/IMG_2.CR2", "trip/clip.mov"}));
    EXPECT_EQ(first.summary, summary(4, 4, 0, 1, 1, 0));
    const MediaItem& paris = first.item("trip/IMG_1.jpg");
    EXPECT_EQ(paris.modelRaw, "Canon EOS R5");
    EXPECT_EQ(paris.countryCode, "FR");
    EXPECT_EQ(paris.countryName, "France");
    const MediaItem& fromTwin = first.item("trip/IMG_2.CR2");
    EXPECT_EQ(fromTwin.modelRaw, "X-T3");
    EXPECT_EQ(fromTwin.fileName, "IMG_2.JPG");
    EXPECT_FALSE(fromTwin.countryName);
    // The 50 given to writeVideo comes out as 2.0 seconds, 25 to the second.
    EXPECT_EQ(first.item("trip/clip.mov").duration, 2.0);

    const ScanRun again = scanFolder(folder.path(), FolderFileReaders::standard(), first.items);
    EXPECT_EQ(again.items, first.items);
    EXPECT_EQ(again.summary, summary(4, 0, 4, 1, 1, 0));
    EXPECT_EQ(snapshot(folder.path()), before);
}

// A photo's capture time is the camera's clock: the same files read the same on every machine,
// whatever its time zone. So does a video that carries its own local time.
TEST(FolderSource, PhotosReadTheSameInEveryTimeZone)
{
    TemporaryFolder folder;
    // This camera time is a number of seconds: 1026495566 counted from 1970 without any zone is
    // 2002-07-12T17:39:26. Applying the machine's zone would shift it by that zone's offset.
    writeFile(folder / "CRW_0001.CRW", test::crwBytes("Canon", "Canon EOS D30", 1026495566));
    test::writeImage(folder / "IMG_0002.JPG", Exiv2::ImageType::jpeg, test::fullExif());
    writeFile(folder / "IMG_0003.CR3", test::cr3Bytes({{"Exif.Image.Model", "Canon EOS R6"}},
                                           {{"Exif.Photo.DateTimeOriginal", "2023:05:06 07:08:09"}}, {}));
    writeFile(folder / "DSCF0004.RAF",
        test::rafBytes({{"Exif.Photo.DateTimeOriginal", "2021:08:01 10:11:12"}}, 6384, 4182, 6240, 4160));
    // Both tags name one instant, 13:55:05 at eight hours behind UTC and 21:55:05 in UTC. The
    // local one is expected in the item, with its offset dropped.
    test::writeVideo(folder / "IMG_0005.MOV", 25,
        {{"com.apple.quicktime.creationdate", "2019-01-20T13:55:05-0800"},
            {"creation_time", "2019-01-20T21:55:05.000000Z"}});

    // The zone object lives only inside the lambda, so it covers just this scan and is gone before
    // the loop below sets other zones.
    const ScanRun inUtc = [&] {
        test::TimeZone machine("UTC");
        return scanFolder(folder.path(), FolderFileReaders::standard());
    }();

    ASSERT_EQ(inUtc.items.size(), 5U);
    EXPECT_EQ(inUtc.item("CRW_0001.CRW").captureDate, "2002-07-12T17:39:26");
    EXPECT_EQ(inUtc.item("IMG_0002.JPG").captureDate, "2019-06-01T12:34:56");
    EXPECT_EQ(inUtc.item("IMG_0003.CR3").captureDate, "2023-05-06T07:08:09");
    EXPECT_EQ(inUtc.item("DSCF0004.RAF").captureDate, "2021-08-01T10:11:12");
    EXPECT_EQ(inUtc.item("IMG_0005.MOV").captureDate, "2019-01-20T13:55:05");
    // One zone lies west of UTC and one east of it with a half-hour offset, so a shift in either
    // direction would show.
    for (const char* zone : {"America/New_York", "Australia/Adelaide"}) {
        test::TimeZone machine(zone);
        const ScanRun run = scanFolder(folder.path(), FolderFileReaders::standard());
        // Equal ids in equal order are required first, because the loop compares the two runs by
        // index.
        ASSERT_EQ(run.ids(), inUtc.ids());
        for (std::size_t i = 0; i < run.items.size(); ++i) {
            SCOPED_TRACE(std::string(zone) + " " + run.items[i].sourceItemId);
            EXPECT_EQ(run.items[i].captureDate, inUtc.items[i].captureDate);
            // The whole item is compared, so a zone that leaked into any other field, the stamp
            // included, would fail as well.
            EXPECT_TRUE(run.items[i] == inUtc.items[i]);
        }
    }
}

// Files and subfolders swapped for links, or for pipes, once the folder is listed: the scan ends,
// reads nothing outside the folder, and counts what it could not read.
TEST(FolderSource, NothingSwappedInAfterTheListingIsFollowed)
{
    TemporaryFolder root;
    // Lies beside the chosen folder and not inside it, so whatever is read from here has left the
    // folder.
    const fs::path outside = root / "outside";
    const fs::path folder = root / "chosen";
    fs::create_directories(outside / "trip");
    fs::create_directories(folder / "trip");
    // The model SENTINEL occurs only in these outside photos. One of them is called trip/a.jpg
    // like a file in the chosen folder, so following a swapped subfolder would find a readable
    // photo.
    for (const fs::path& secret : {outside / "secret.jpg", outside / "trip" / "a.jpg"}) {
        test::writeImage(secret, Exiv2::ImageType::jpeg, {{"Exif.Image.Model", "SENTINEL"}});
    }
    test::writeVideo(outside / "secret.mov", 25, {{"creation_time", "2001-01-01T00:00:00Z"}});
    for (const char* name : {"keep.jpg", "link.jpg", "pipe.jpg", "trip/a.jpg"}) {
        test::writeImage(folder / name, Exiv2::ImageType::jpeg, {{"Exif.Image.Model", "X-T3"}});
    }
    test::writeVideo(folder / "clip.mov", 25, {});
    test::writeVideo(folder / "linked.mov", 25, {});
    writeFile(folder / "broken.mov", "not a movie");

    FolderFileReaders readers = FolderFileReaders::standard();
    // Runs between the listing and the reads, so the scan has already recorded all of these as
    // ordinary files.
    readers.afterListing = [&] {
        fs::remove(folder / "link.jpg");
        fs::create_symlink(outside / "secret.jpg", folder / "link.jpg");
        fs::remove(folder / "pipe.jpg");
        // Opening a pipe for reading normally waits until someone writes to it, and nobody does
        // here, so a plain open would keep the scan from ever ending.
        ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
        fs::remove_all(folder / "trip");
        // Here the link is a folder on the way to the file and not the file itself, so a check of
        // the last path component alone would not notice it.
        fs::create_directory_symlink(outside / "trip", folder / "trip");
        fs::remove(folder / "clip.mov");
        ASSERT_EQ(::mkfifo((folder / "clip.mov").c_str(), 0600), 0);
        fs::remove(folder / "linked.mov");
        fs::create_symlink(outside / "secret.mov", folder / "linked.mov");
    };
    const ScanRun run = scanFolder(folder, readers);

    // Videos give an item, and count as videos, even when they cannot be read; images that cannot be
    // read give none and count as unreadable.
    EXPECT_EQ(run.ids(), (std::vector<std::string>{"broken.mov", "clip.mov", "keep.jpg", "linked.mov"}));
    // Seven files were listed, and all count as read. The three videos are counted whether or not
    // they could be read; link.jpg, pipe.jpg and trip/a.jpg are the three unreadable images.
    EXPECT_EQ(run.summary, summary(7, 7, 0, 0, 3, 3));
    EXPECT_EQ(run.item("keep.jpg").modelRaw, "X-T3");
    for (const MediaItem& item : run.items) {
        EXPECT_NE(item.modelRaw, "SENTINEL") << item.sourceItemId;
        // The outside video carries a creation time, so a date on any item would betray that it
        // was read. The files written inside the folder were given none.
        EXPECT_FALSE(item.captureDate) << item.sourceItemId;
    }
}

TEST(FolderSource, TextsLeftOutOfHeadersAreCountedInTheSummary)
{
    TemporaryFolder folder;
    // Each file has one value that cannot be kept as text: control bytes with a stray 0xFF here,
    // and below a lone 0xE9, which is not valid UTF-8.
    test::writeImage(folder / "a.jpg", Exiv2::ImageType::jpeg,
        {{"Exif.Image.Model", "X-T3"}, {"Exif.Photo.BodySerialNumber", "\x01\x02\xff"}});
    test::writeImage(folder / "b.mpo", Exiv2::ImageType::jpeg, {{"Exif.Photo.LensModel", "Caf\xe9"}});

    const ScanRun run = scanFolder(folder.path(), FolderFileReaders::standard());

    EXPECT_EQ(run.ids(), (std::vector<std::string>{"a.jpg", "b.mpo"}));
    FolderScanSummary expected = summary(2, 2, 0, 0, 0, 0);
    // One text dropped from each file adds up to 2. The photos themselves still give their items
    // and do not count as unreadable.
    expected.droppedTexts = 2;
    EXPECT_EQ(run.summary, expected);
    EXPECT_FALSE(run.item("a.jpg").attributes.contains("serialNumber"));
}

} // namespace
} // namespace corvel
