// Prints the scan report of one Lightroom library as JSON on standard output. The reader's copy of
// the catalogue goes into a private folder (mode 0700) of its own under Corvel's temporary folder,
// removed afterwards whatever the outcome. Any failure exits with status 1 and its text on standard
// error; a wrong command line with status 2.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/AppFolders.h"
#include "views/ScanReport.h"

namespace {

namespace fs = std::filesystem;

/// A new folder only this user can enter, removed with everything in it when the value goes.
class PrivateFolder {
public:
    explicit PrivateFolder(const fs::path& parent)
    {
        corvel::ensurePrivateFolder(parent);
        std::string pattern = (parent / "scan-report-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw fs::filesystem_error(
                "cannot make a work folder", parent, std::error_code(errno, std::generic_category()));
        }
        m_path = pattern;
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: corvel-scan-report LIBRARY.lrlibrary [LENS]\n");
        return 2;
    }
    const std::optional<std::string> lens = argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt;
    try {
        const PrivateFolder work(corvel::AppFolders::fromEnvironment().temporary);
        const corvel::ScanReport report = corvel::ScanReport::run(argv[1], work.path(), lens);
        std::cout << report.jsonData() << '\n';
        return std::cout.flush() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvel-scan-report: %s\n", error.what());
        return 1;
    }
}
