#include "views/ScanReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>

#include "readers/LightroomError.h"
#include "readers/LightroomLibrary.h"
#include "support/LightroomPackage.h"
#include "support/MessagePackWriter.h"

extern char** environ;

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Json = nlohmann::json;

Pack mapOf(const std::vector<std::pair<std::string, Pack>>& entries)
{
    Pack p;
    pack::appendHeader(p.bytes, entries.size(), 0x80, 16, 0xde, 0xdf);
    for (const auto& [key, value] : entries) {
        p.bytes += pack::text(key).bytes + value.bytes;
    }
    return p;
}

Pack photo(const char* make, const char* model, const char* date, std::vector<std::pair<std::string, Pack>> exif = {},
    std::optional<Pack> location = std::nullopt, std::optional<Pack> aux = std::nullopt)
{
    std::vector<std::pair<std::string, Pack>> xmp{
        {"tiff", pack::map({{"Make", pack::text(make)}, {"Model", pack::text(model)}})}};
    if (!exif.empty()) {
        xmp.emplace_back("exif", mapOf(exif));
    }
    if (aux) {
        xmp.emplace_back("aux", *aux);
    }
    std::vector<std::pair<std::string, Pack>> document{{"captureDate", pack::text(date)}, {"xmp", mapOf(xmp)}};
    if (location) {
        document.emplace_back("location", *location);
    }
    return mapOf(document);
}

Pack ratio(std::int64_t numerator, std::int64_t denominator)
{
    return pack::array({pack::integer(numerator), pack::integer(denominator)});
}

class ScanReportTest : public testing::Test {
protected:
    ScanReportTest() { fs::create_directories(account()); }

    fs::path library() const { return m_folder / "Trip.lrlibrary"; }
    fs::path account() const { return library() / accountName(1); }
    fs::path work() const { return m_folder / "work"; }

    /// Three photos (one with a lens and a country, one phone photo with coordinates only), a video,
    /// a deleted photo and one document that does not decode.
    void writeTrip() const
    {
        CatalogFixture catalog(account() / LightroomLibrary::catalogFileName);
        catalog.add({.fullDocId = "fuji",
            .content = photo("FUJIFILM", "X-T5", "2023-07-14T18:32:05",
                {{"FocalLength", ratio(23, 1)}, {"FocalLengthIn35mmFilm", pack::integer(35)},
                    {"FNumber", ratio(28, 10)}, {"ISOSpeedRatings", pack::integer(400)}},
                pack::map({{"isoCountryCode", pack::text("pt")}, {"country", pack::text("Portugal")}}),
                pack::map({{"Lens", pack::text("XF23mmF1.4 R LM WR")}}))
                           .bytes});
        catalog.add({.fullDocId = "canon", .content = photo("Canon", "Canon EOS R5", "2021-02-01T10:00:00").bytes});
        catalog.add({.fullDocId = "phone",
            .content
            = photo("Apple", "iPhone 14 Pro", "2023-01-05T08:00:00", {{"FocalLengthIn35mmFilm", pack::integer(24)}},
                pack::map({{"latitude", pack::real(0.5)}, {"longitude", pack::real(-20.5)}}))
                  .bytes});
        catalog.add({.fullDocId = "clip",
            .subtype = "video",
            .content = photo("Canon", "Canon EOS R5", "2022-05-05T10:00:00").bytes});
        catalog.add({.fullDocId = "gone", .deleted = 1, .content = photo("Nikon", "Z 8", "2020-01-01T00:00:00").bytes});
        catalog.add({.fullDocId = "broken", .content = std::string("\xc1", 1)});
    }

    TemporaryFolder m_folder;
};

TEST_F(ScanReportTest, CountsPhotosOnlyByEveryDimensionAndField)
{
    writeTrip();
    const ScanReport report = ScanReport::run(library(), work());
    EXPECT_EQ(report.groups.size(), 11u);
    EXPECT_FALSE(report.groups.contains("byFocalLengthForLens"));
    EXPECT_EQ(report.summary.videos, 1);
    EXPECT_EQ(report.summary.decodeFailures.size(), 1u);
    std::map<std::string, double> makes;
    for (const GroupCount& group : report.groups.at("byRawMake")) {
        makes[group.key] = group.value;
    }
    EXPECT_EQ(makes, (std::map<std::string, double>{{"Apple", 1}, {"Canon", 1}, {"FUJIFILM", 1}}))
        << "neither the video nor the deleted photo is counted";
    EXPECT_EQ(report.coverage,
        (std::map<std::string, std::int64_t>{{"captureDate", 3}, {"make", 3}, {"model", 3}, {"lens", 1},
            {"focalLength", 1}, {"focal35", 2}, {"fNumber", 1}, {"iso", 1}, {"location", 2}}));
    EXPECT_GE(report.scanSeconds, 0.0);
    EXPECT_TRUE(!fs::exists(work()) || fs::is_empty(work())) << "the reader's copy is gone";
}

TEST_F(ScanReportTest, ALensAddsItsFocalLengths)
{
    writeTrip();
    const ScanReport report = ScanReport::run(library(), work(), "XF23mmF1.4 R LM WR");
    ASSERT_EQ(report.groups.size(), 12u);
    const std::vector<GroupCount>& forLens = report.groups.at("byFocalLengthForLens");
    ASSERT_EQ(forLens.size(), 1u);
    EXPECT_EQ(forLens.front().value, 1);
}

TEST_F(ScanReportTest, JsonHoldsTheSummaryCoverageAndGroups)
{
    writeTrip();
    ScanReport report = ScanReport::run(library(), work());
    report.scanSeconds = 1.23456;
    const Json json = Json::parse(report.jsonData());
    EXPECT_EQ(json["accountFolder"], accountName(1));
    EXPECT_EQ(json["otherAccountFolders"], Json::array());
    EXPECT_EQ(json["videoDocsNotDeleted"], 1);
    EXPECT_EQ(json["decodeFailures"], 1);
    EXPECT_EQ(json["withFocal35"], 2);
    EXPECT_EQ(json["withLocation"], 2);
    EXPECT_EQ(json["countries"], 1) << "the unknown country is no country";
    EXPECT_EQ(json["fieldCoverage"]["lens"], 1);
    EXPECT_EQ(json["byRawMake"]["FUJIFILM"], 1);
    EXPECT_EQ(json["scanSeconds"].dump(), "1.235");
    EXPECT_EQ(json.size(), 14u + 11u);
}

TEST_F(ScanReportTest, AVideoOnlyLibraryCountsNothing)
{
    {
        CatalogFixture catalog(account() / LightroomLibrary::catalogFileName);
        catalog.add({.fullDocId = "clip", .subtype = "video", .content = pack::map({}).bytes});
    }
    const ScanReport report = ScanReport::run(library(), work());
    EXPECT_EQ(report.summary.videos, 1);
    for (const auto& [name, counts] : report.groups) {
        EXPECT_TRUE(counts.empty()) << name;
    }
    for (const auto& [field, count] : report.coverage) {
        EXPECT_EQ(count, 0) << field;
    }
    const Json json = Json::parse(report.jsonData());
    EXPECT_EQ(json["countries"], 0);
    EXPECT_EQ(json["withLocation"], 0);
}

TEST_F(ScanReportTest, ALibraryTheReaderRejectsThrowsItsError)
{
    EXPECT_THROW(ScanReport::run(library(), work()), LightroomError) << "no account folder";
}

// The command line: its output, its exit status and its private work folder.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

CommandRun runCommand(const std::vector<std::string>& arguments, const fs::path& runtime, const fs::path& outputs)
{
    std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtime.string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).rfind("XDG_RUNTIME_DIR=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts) {
            list.push_back(text.data());
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<std::string> argv{CORVEL_SCAN_REPORT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (outputs / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (outputs / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    auto argList = pointers(argv);
    auto envList = pointers(environment);
    CommandRun run;
    if (posix_spawn(&child, argv.front().c_str(), &actions, nullptr, argList.data(), envList.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outputs / "out");
    run.err = readFile(outputs / "err");
    return run;
}

TEST_F(ScanReportTest, CommandPrintsTheReportAndLeavesNoWorkFolder)
{
    writeTrip();
    const fs::path runtime = m_folder / "runtime";
    fs::create_directory(runtime);
    const CommandRun run = runCommand({library().string(), "XF23mmF1.4 R LM WR"}, runtime, m_folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = Json::parse(run.out);
    EXPECT_EQ(json["byFocalLengthForLens"].size(), 1u);
    const fs::path temporary = runtime / "Corvel";
    ASSERT_TRUE(fs::is_directory(temporary));
    EXPECT_EQ(fs::status(temporary).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(ScanReportTest, CommandFailsWithTheErrorText)
{
    const fs::path runtime = m_folder / "runtime";
    fs::create_directory(runtime);
    const CommandRun failed = runCommand({(m_folder / "missing.lrlibrary").string()}, runtime, m_folder.path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind("corvel-scan-report: ", 0), 0u) << failed.err;
    EXPECT_GT(failed.err.size(), std::string("corvel-scan-report: \n").size());
    EXPECT_TRUE(failed.out.empty());
    EXPECT_TRUE(fs::is_empty(runtime / "Corvel"));
    EXPECT_EQ(runCommand({}, runtime, m_folder.path()).status, 2);
}

} // namespace
} // namespace corvel
