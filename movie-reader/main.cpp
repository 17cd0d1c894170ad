// corvel-movie-reader: reads movies' durations and creation dates for Corvel's scans, apart from
// Corvel's own process. Corvel starts it with a socket at descriptor 3 and asks it there for
// readers, each of which limits itself before it reads anything (see LauncherService).
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

#include "movies/LauncherService.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed memory that AddressSanitizer holds back would count against a reader's resident size.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=8";
}
#endif

namespace {

constexpr int socketDescriptor = 3;

bool isSocket(int descriptor)
{
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_SEQPACKET;
}

} // namespace

int main()
{
    if (!isSocket(socketDescriptor)) {
        std::fputs("corvel-movie-reader is started by Corvel only\n", stderr);
        return 2;
    }
    corvel::LauncherService::serve(socketDescriptor);
    // Nothing is left to tidy: the socket closed, and no exit handler needs to run.
    ::_exit(0);
}
