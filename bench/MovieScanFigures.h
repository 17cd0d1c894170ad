#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PeakMemory.h"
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

// Looks at the peaks of the reader program's processes every fifth of a millisecond while a scan
// runs, so that a reader killed for its size shows nearly all of it; which processes there are is
// looked up every five milliseconds.
class ReaderPeaks {
public:
    ReaderPeaks()
        : m_watch([this] {
            std::vector<pid_t> processes;
            for (int round = 0; !m_done; ++round) {
                if (round % 25 == 0) {
                    processes = test::movieReaders::below();
                }
                for (const pid_t pid : processes) {
                    const auto peak = statusBytes("VmHWM", "/proc/" + std::to_string(pid) + "/status");
                    m_peak = std::max<std::uint64_t>(m_peak, static_cast<std::uint64_t>(peak));
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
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
    figures.scanningPeakMegabytes = static_cast<double>(statusBytes("VmHWM")) / (1 << 20);
    figures.readerPeakMegabytes = static_cast<double>(readerPeaks.peak()) / (1 << 20);
    return figures;
}

} // namespace detail

/// A first scan of `folder` in a child process of its own, with a launcher of its own, so that
/// neither this process's memory nor an earlier scan's readers count.
inline MovieScanFigures scanInChild(const std::filesystem::path& folder)
{
    return inChildProcess<MovieScanFigures>([&] { return detail::scanHere(folder); });
}

} // namespace corvel::bench
