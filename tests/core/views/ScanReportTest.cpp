/*
 * Checks the scan report at two levels: as a function called in this process, and as a separate
 * command with its own output, exit status and runtime folder. The fixture lays out a small
 * Lightroom library in a temporary folder, and the tests write MessagePack documents into its
 * catalog before they run the report. The function tests compare groups, coverage and JSON with
 * counts worked out from those documents. The command tests spawn the real program, wait for it,
 * and then look at what it printed and which folders remain below its runtime folder.
 */
#include "views/ScanReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/SingleInstance.h"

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

// A MessagePack map is a header with the number of pairs, followed by each key and its value. The
// header therefore goes first, and its count must equal the number of pairs the loop appends.
// Taking a vector lets callers decide at run time which entries exist.
Pack mapOf(const std::vector<std::pair<std::string, Pack>>& entries)
{
    Pack p;
    pack::appendHeader(p.bytes, entries.size(), 0x80, 16, 0xde, 0xdf);
    for (const auto& [key, value] : entries) {
        p.bytes += pack::text(key).bytes + value.bytes;
    }
    return p;
}

// Builds one catalog document. Make and model are written for each photo, while exif, aux and
// location are left out entirely when not given, so a missing field is an absent key and not an
// empty map. The location sits beside xmp in the document, not inside it.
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

// A fraction is stored as a pair of integers, so ratio(28, 10) stands for an f-number of 2.8.
Pack ratio(std::int64_t numerator, std::int64_t denominator)
{
    return pack::array({pack::integer(numerator), pack::integer(denominator)});
}

class ScanReportTest : public testing::Test {
protected:
    // Creating the account folder also creates the library folder above it. The catalog is left to
    // each test, which must write one before a run that is meant to succeed.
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
        // Has only a make, a model and a date, so it adds to those three coverage counts and to
        // none of the others.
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
        // The byte 0xc1 is unassigned in MessagePack, so decoding must fail. The length is passed
        // explicitly to make the content exactly one byte.
        catalog.add({.fullDocId = "broken", .content = std::string("\xc1", 1)});
    }

    // Holds the library, the work folder, the runtime folder and the captured output, so the tests
    // share nothing on disk.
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
    // Collected into a map so that the comparison does not depend on the order of rows with equal
    // counts.
    std::map<std::string, double> makes;
    for (const GroupCount& group : report.groups.at("byRawMake")) {
        makes[group.key] = group.value;
    }
    EXPECT_EQ(makes, (std::map<std::string, double>{{"Apple", 1}, {"Canon", 1}, {"FUJIFILM", 1}}))
        << "neither the video nor the deleted photo is counted";
    // Of the three photos that count, only "fuji" has a lens, focal length, f-number and ISO. The
    // 35 mm value comes from "fuji" and "phone", which makes 2. Location is also 2, because
    // coordinates without a country are enough.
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
    // Only "fuji" was taken with this lens, so there is a single focal length with a count of 1.
    const std::vector<GroupCount>& forLens = report.groups.at("byFocalLengthForLens");
    ASSERT_EQ(forLens.size(), 1u);
    EXPECT_EQ(forLens.front().value, 1);
}

TEST_F(ScanReportTest, JsonHoldsTheSummaryCoverageAndGroups)
{
    writeTrip();
    ScanReport report = ScanReport::run(library(), work());
    // Replaces the measured time with a fixed one, so that rounding to three decimals can be
    // checked: 1.23456 becomes 1.235.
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
    // Compares the printed text and not the number, since the point is how many digits are
    // written.
    EXPECT_EQ(json["scanSeconds"].dump(), "1.235");
    // Each group is a top-level key of its own: 14 fixed keys and the 11 groups of a run without a
    // lens.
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
    // The fixture has made the account folder, but no catalog has been written into it.
    EXPECT_THROW(ScanReport::run(library(), work()), LightroomError) << "no account folder";
}

// The command line: its output, its exit status and its private work folder.
struct CommandRun {
    // Remains -1 when the command cannot be started or is ended by a signal, so it cannot be
    // mistaken for an exit status, which is 0 to 255.
    int status = -1;
    std::string out;
    std::string err;
};

/// Starts the command with its runtime folder at `runtime`, its output on `out` and its errors
/// into the file `errors`; -1 when it cannot start.
pid_t startCommand(const std::vector<std::string>& arguments, const fs::path& runtime, int out, const fs::path& errors)
{
    std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtime.string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // rfind with position 0 is a test for a prefix. An inherited XDG_RUNTIME_DIR is dropped so
        // that the variable appears once, with the value chosen by the test.
        if (std::string_view(*entry).rfind("XDG_RUNTIME_DIR=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    // Makes the null-terminated array that posix_spawn expects. The pointers lead into the strings
    // themselves, so the vector of strings must stay alive and unchanged until the spawn has
    // returned.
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
    // The duplicate made as descriptor 1 does not inherit close-on-exec, so the child keeps its
    // output although the original descriptor closes when the program starts.
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The command takes the termination signals as a shell would give them, whatever this test
    // was started with (a background job ignores SIGINT).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is still empty here, so the child starts with no signal blocked. The same variable
    // is then filled for the default actions.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags posix_spawn ignores both the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    auto argList = pointers(argv);
    auto envList = pointers(environment);
    const bool started
        = posix_spawn(&child, argv.front().c_str(), &actions, &attributes, argList.data(), envList.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started ? child : -1;
}

// Runs the command to its end and collects both streams. They go to files and not pipes, so a long
// report cannot block the child while the test waits for it.
CommandRun runCommand(const std::vector<std::string>& arguments, const fs::path& runtime, const fs::path& outputs)
{
    CommandRun run;
    {
        const FileDescriptor out(::open((outputs / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        const pid_t child = startCommand(arguments, runtime, out.get(), outputs / "err");
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    run.out = readFile(outputs / "out");
    run.err = readFile(outputs / "err");
    return run;
}

// Sorted because a directory is listed in no particular order, and callers compare the result with
// a whole list.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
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
    // Only the owner may enter the folder: the mask keeps the permission bits, which must be
    // exactly read, write and execute for the owner.
    EXPECT_EQ(fs::status(temporary).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(ScanReportTest, CommandFailsWithTheErrorTextNamingItsFile)
{
    const fs::path runtime = m_folder / "runtime";
    fs::create_directory(runtime);
    const fs::path missing = m_folder / "missing.lrlibrary";
    const CommandRun failed = runCommand({missing.string()}, runtime, m_folder.path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind("corvel-scan-report: " + missing.string() + ": ", 0), 0u) << failed.err;
    // The compared length covers the prefix and the line break, so at least one character of
    // actual error text must stand between them.
    EXPECT_GT(failed.err.size(), std::string("corvel-scan-report: " + missing.string() + ": \n").size());
    EXPECT_TRUE(failed.out.empty());
    EXPECT_TRUE(fs::is_empty(runtime / "Corvel"));
    // A call without arguments has a status of its own, 2, apart from the 1 of a failed scan.
    EXPECT_EQ(runCommand({}, runtime, m_folder.path()).status, 2);

    const fs::path notAFolder = m_folder / "runtime file";
    // A plain file in place of the runtime folder makes it impossible to create "Corvel" below it.
    writeFile(notAFolder, "");
    const CommandRun noWorkFolder = runCommand({missing.string()}, notAFolder, m_folder.path());
    EXPECT_EQ(noWorkFolder.status, 1);
    EXPECT_NE(noWorkFolder.err.find((notAFolder / "Corvel").string()), std::string::npos) << noWorkFolder.err;
}

class ScanReportSignalTest : public ScanReportTest, public testing::WithParamInterface<int> { };

// The command blocks on its own output, which is longer than the pipe holds, while its work
// folder exists: a signal then must not leave the folder behind.
TEST_P(ScanReportSignalTest, CommandStoppedByASignalRemovesItsWorkFolder)
{
    const int signal = GetParam();
    {
        CatalogFixture catalog(account() / LightroomLibrary::catalogFileName);
        // Two hundred different makes and models give as many rows in the report, which makes the
        // output exceed the small pipe.
        for (int i = 0; i < 200; ++i) {
            const std::string n = std::to_string(i);
            catalog.add({.fullDocId = "photo" + n,
                .content = photo(("Make " + n).c_str(), ("Model " + n).c_str(), "2023-07-14T18:32:05").bytes});
        }
    }
    const fs::path runtime = m_folder / "runtime";
    fs::create_directory(runtime);
    int output[2] = {-1, -1};
    // With O_CLOEXEC the child gets neither end of the pipe under its original number, only the
    // copy on its standard output.
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const FileDescriptor reading(output[0]);
    FileDescriptor writing(output[1]);
    ASSERT_GT(::fcntl(writing.get(), F_SETPIPE_SZ, 4096), 0);
    const pid_t child = startCommand({library().string()}, runtime, writing.get(), m_folder / "err");
    ASSERT_GT(child, 0);
    // Gives up the test's own write end, so that a child which dies early shows as a hang-up at
    // once instead of letting poll wait out its two minutes.
    writing = FileDescriptor();

    pollfd started{reading.get(), POLLIN, 0};
    // Data in the pipe means the command has begun to print. Nothing is read from it, so the
    // command stays blocked in the middle of its output.
    ASSERT_EQ(::poll(&started, 1, 120'000), 1) << readFile(m_folder / "err");
    const std::vector<std::string> working = entriesOf(runtime / "Corvel");
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working.front().rfind("scan-report-" + std::to_string(child) + "-", 0), 0u) << working.front();

    ASSERT_EQ(::kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The command has to end by the signal itself. Cleaning up and then exiting with a normal
    // status would not pass, as the parent could not tell that it was stopped.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(entriesOf(runtime / "Corvel"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, ScanReportSignalTest, testing::Values(SIGTERM, SIGHUP, SIGINT));

// Folders of runs whose process is gone go, those of a live run and anything else stay.
TEST_F(ScanReportTest, CommandSweepsTheFoldersOfEndedRuns)
{
    const fs::path temporary = m_folder / "runtime" / "Corvel";
    fs::create_directories(temporary);
    // A process that has ended and been waited for supplies an id that no longer belongs to a
    // running process.
    pid_t ended = 0;
    char* trueArgv[] = {const_cast<char*>("true"), nullptr};
    ASSERT_EQ(posix_spawnp(&ended, "true", nullptr, nullptr, trueArgv, environ), 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string self = std::to_string(::getpid());
    // The start time tells apart two processes that were given the same id one after the other.
    const std::optional<std::uint64_t> ticks = SingleInstance::startTicks(::getpid());
    ASSERT_TRUE(ticks);
    const std::string live = "scan-report-" + self + "-" + std::to_string(*ticks) + "-a1B2c3";
    // The first name carries the id of the ended process. The second has this test's live id but a
    // start time one tick later, as if the id had been reused, so it counts as ended too.
    const std::vector<std::string> gone{"scan-report-" + std::to_string(ended) + "-4242-Xy12Zw",
        "scan-report-" + self + "-" + std::to_string(*ticks + 1) + "-reused"};
    for (const std::string& name : gone) {
        // A nested folder with a file in it makes the sweep remove whole trees and not just empty
        // folders.
        fs::create_directories(temporary / name / "work");
        writeFile(temporary / name / "work" / "catalog copy", "bytes");
    }
    for (const std::string& name : {live, std::string("Share image"), std::string("scan-report-notes")}) {
        fs::create_directory(temporary / name);
    }
    // Has the name of an ended run but is a plain file, so the sweep must leave it.
    const std::string notAFolder = "scan-report-" + std::to_string(ended) + "-4242-aFile1";
    writeFile(temporary / notAFolder, "");

    // The library does not exist, so the scan fails, yet the sweep must still have happened.
    const CommandRun run
        = runCommand({(m_folder / "missing.lrlibrary").string()}, m_folder / "runtime", m_folder.path());
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> kept{"Share image", notAFolder, live, "scan-report-notes"};
    // Where the live folder and the plain file sort depends on the two process ids, so the order
    // cannot be written down in advance.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entriesOf(temporary), kept);
}

} // namespace
} // namespace corvel
