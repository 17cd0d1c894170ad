#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "readers/FolderSource.h"
#include "readers/MovieReaderLauncher.h"
#include "readers/MovieReaders.h"
#include "readers/VideoDetailsReader.h"
#include "support/MovieReaderProcesses.h"

namespace corvel::bench {

/// What one scan of a folder cost, as a first scan with the standard readers runs it.
struct MovieScanFigures {
    double seconds = 0;
    /// The scanning process's peak resident size while it scanned.
    double scanningPeakMegabytes = 0;
    /// The largest peak of the reader program's processes, launcher and readers.
    double readerPeakMegabytes = 0;
    std::int64_t items = 0;
    std::int64_t withDuration = 0;
};

namespace detail {

inline std::uint64_t peakBytes(const std::string& statusFile)
{
    std::ifstream status(statusFile);
    std::string name;
    while (status >> name) {
        if (name == "VmHWM:") {
            std::uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Looks at the peaks of the reader program's processes every two milliseconds while a scan runs.
class ReaderPeaks {
public:
    ReaderPeaks()
        : m_watch([this] {
            while (!m_done) {
                for (const pid_t pid : test::movieReaders::below()) {
                    const std::uint64_t peak = peakBytes("/proc/" + std::to_string(pid) + "/status");
                    m_peak = std::max<std::uint64_t>(m_peak, peak);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    { }
    ~ReaderPeaks()
    {
        m_done = true;
        m_watch.join();
    }
    std::uint64_t peak() const { return m_peak; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<std::uint64_t> m_peak{0};
    std::thread m_watch;
};

inline MovieScanFigures scanHere(const std::filesystem::path& folder)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    MovieScanFigures figures;
    const ReaderPeaks readerPeaks;
    const auto start = std::chrono::steady_clock::now();
    {
        MovieReaderLauncher launcher(MovieReaderLauncher::besideThisProgram());
        auto movies = std::make_shared<MovieReaders>(MovieReaders::Limits{}, launcher);
        FolderFileReaders readers = FolderFileReaders::standard();
        readers.readVideo = [movies](int descriptor, const std::string& relative, const std::string& id) {
            return VideoDetailsReader::readVideo(descriptor, relative, id, *movies);
        };
        FolderSource source(folder, {}, readers);
        source.scan([&](MediaItem item) {
            ++figures.items;
            figures.withDuration += item.duration ? 1 : 0;
        });
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.scanningPeakMegabytes = static_cast<double>(peakBytes("/proc/self/status")) / (1 << 20);
    figures.readerPeakMegabytes = static_cast<double>(readerPeaks.peak()) / (1 << 20);
    return figures;
}

} // namespace detail

/// A first scan of `folder` in a child process of its own, with a launcher of its own, so that
/// neither this process's memory nor an earlier scan's readers count.
inline MovieScanFigures scanInChild(const std::filesystem::path& folder)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (child == 0) {
        ::close(channel[0]);
        const MovieScanFigures figures = detail::scanHere(folder);
        const bool written = ::write(channel[1], &figures, sizeof figures) == sizeof figures;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    MovieScanFigures figures;
    const bool read = ::read(channel[0], &figures, sizeof figures) == sizeof figures;
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read) {
        throw std::runtime_error("the scan failed");
    }
    return figures;
}

} // namespace corvel::bench
