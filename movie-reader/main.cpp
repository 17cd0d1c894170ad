// corvel-movie-reader MEMORY-BOUND PARENT-PID: reads movies' durations and creation dates for a
// scan of Corvel's, over the socket it finds at descriptor 3 (see MovieReaderProcess). Started by
// Corvel only.
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <sys/prctl.h>
#include <unistd.h>

#include "movies/MovieReaderService.h"
#include "movies/ReaderSandbox.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed memory that AddressSanitizer holds back would count against the reader's resident size.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=8";
}
#endif

namespace {

constexpr int socketDescriptor = 3;

template <typename Number> bool parse(std::string_view text, Number& number)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t memoryBound = 0;
    pid_t parent = 0;
    if (argc != 3 || !parse(argv[1], memoryBound) || !parse(argv[2], parent)) {
        std::fputs("corvel-movie-reader is started by Corvel only\n", stderr);
        return 2;
    }
    // A reader ends with the thread of Corvel's that started it, however that ends.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
        return 1;
    }
    std::string why;
    if (!corvel::ReaderSandbox::enter(memoryBound, why)) {
        std::fputs(("Corvel: the movie reader could not limit itself: " + why + "\n").c_str(), stderr);
        return 1;
    }
    corvel::MovieReaderService::serve(socketDescriptor, memoryBound);
    // Nothing is left to tidy: the socket closed, and no exit handler needs to run.
    ::_exit(0);
}
