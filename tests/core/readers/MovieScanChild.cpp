// Scans the folder its argument names as a folder source does, with movie readers that allow each
// movie a minute and 16 GiB, then prints how many of the movie reader program's processes run
// below it. The tests kill it in the middle of a movie, or look at what a scan of photos started.
#include <cstdio>
#include <memory>

#include "readers/FolderSource.h"
#include "readers/MovieReaders.h"
#include "readers/VideoDetailsReader.h"
#include "support/MovieReaderProcesses.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: MovieScanChild FOLDER\n", stderr);
        return 2;
    }
    {
        auto movies = std::make_shared<corvel::MovieReaders>(
            corvel::MovieReaders::Limits{std::chrono::minutes(1), std::uint64_t{16} << 30});
        corvel::FolderFileReaders readers = corvel::FolderFileReaders::standard();
        readers.readVideo = [movies](int folder, const std::string& relative, const std::string& id) {
            return corvel::VideoDetailsReader::readVideo(folder, relative, id, *movies);
        };
        corvel::FolderSource source(argv[1], {}, readers);
        source.scan([](corvel::MediaItem) {});
    }
    std::printf("%zu\n", corvel::test::movieReaders::below().size());
    return 0;
}
