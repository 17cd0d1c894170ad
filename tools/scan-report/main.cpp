// Prints the scan report of one Lightroom library as JSON on standard output. The reader's copy of
// the catalogue goes into a private folder (mode 0700) of its own under Corvel's temporary folder,
// removed afterwards whatever the outcome: at the end, at an error, at SIGINT, SIGTERM or SIGHUP,
// and, for a run that was killed outright, by the next run. Any failure exits with status 1 and
// its text, naming the file or folder it concerns, on standard error; a wrong command line with
// status 2.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "CleanUpOnExit.h"
#include "RunFolder.h"
#include "platform/AppFolders.h"
#include "platform/SystemLog.h"
#include "views/ScanReport.h"

namespace {

namespace fs = std::filesystem;

int fail(const std::string& text)
{
    const std::string line = "corvel-scan-report: " + corvel::SystemLog::escaped(text) + "\n";
    std::fputs(line.c_str(), stderr);
    return 1;
}

int report(const fs::path& library, const std::optional<std::string>& lens)
{
    RunFolder work(corvel::AppFolders::fromEnvironment().temporary);
    const CleanUpOnExit cleanUp([&work] {
        if (const std::error_code ec = work.remove()) {
            fail("cannot remove the work folder " + work.path().string() + ": " + ec.message());
        }
    });
    try {
        const corvel::ScanReport report = corvel::ScanReport::run(library, work.path(), lens);
        std::cout << report.jsonData() << '\n';
    } catch (const std::exception& error) {
        return fail(library.string() + ": " + error.what());
    }
    return std::cout.flush() ? 0 : fail("cannot write the report to standard output");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: corvel-scan-report LIBRARY.lrlibrary [LENS]\n");
        return 2;
    }
    try {
        return report(argv[1], argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt);
    } catch (const std::exception& error) {
        // The work folder or the signal watch could not be set up; the error names the folder.
        return fail(error.what());
    }
}
