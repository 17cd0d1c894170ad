#include "movies/LauncherService.h"

#include <csignal>
#include <span>
#include <string>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

// glibc 2.36 declares the process descriptor calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include "movies/MovieReaderService.h"
#include "movies/ReaderSandbox.h"
#include "movies/ResidentPeak.h"
#include "platform/SocketMessage.h"
#include "readers/MovieReaderMessages.h"

namespace corvel::LauncherService {

namespace {

// Why a reader could not limit itself goes to the scanning side, which logs it: the reader has no
// output of its own.
void refuse(int readerSocket, const std::string& why)
{
    std::string message(1, static_cast<char>(refusalMark));
    message += why.substr(0, longestRefusal);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    SocketMessage::send(readerSocket, std::span(bytes, message.size()));
}

// The new reader's life, in the forked process: it ends with the launcher, limits itself, and
// serves its own socket. It never returns.
[[noreturn]] void runReader(pid_t launcher, int launcherSocket, int readerSocket, std::uint64_t memoryBound)
{
    ::close(launcherSocket);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != launcher) {
        ::_exit(1);
    }
    // Opened now: the filter forbids opening files.
    ResidentPeak peak;
    std::string why;
    if (!peak.isOpen()) {
        why = "its memory figures cannot be read";
    }
    if (!why.empty() || !ReaderSandbox::enter(memoryBound, why)) {
        refuse(readerSocket, why);
        ::_exit(1);
    }
    MovieReaderService::serve(readerSocket, memoryBound, peak);
    ::_exit(0);
}

// Forks a reader on `readerSocket`; its process descriptor, or none when it could not be made.
FileDescriptor launch(int launcherSocket, int readerSocket, std::uint64_t memoryBound, pid_t& pid)
{
    const pid_t launcher = ::getpid();
    pid = ::fork();
    if (pid == 0) {
        runReader(launcher, launcherSocket, readerSocket, memoryBound);
    }
    return pid > 0 ? FileDescriptor(::pidfd_open(pid, 0)) : FileDescriptor();
}

} // namespace

void serve(int socket)
{
    // Readers that end are reaped by the kernel; the scanning side knows them by their process
    // descriptors.
    std::signal(SIGCHLD, SIG_IGN);
    ReaderSandbox::prepare();
    if (::send(socket, &readyMark, 1, MSG_NOSIGNAL) != 1) {
        return;
    }
    for (;;) {
        std::optional<SocketMessage> message = SocketMessage::receive(socket, LaunchRequest::size);
        if (!message) {
            return;
        }
        const std::optional<LaunchRequest> request = LaunchRequest::decode(message->bytes);
        LaunchAnswer answer;
        FileDescriptor process;
        if (request && message->descriptor.isOpen()) {
            pid_t pid = 0;
            process = launch(socket, message->descriptor.get(), request->memoryBound, pid);
            answer.pid = process.isOpen() ? pid : 0;
        }
        message->descriptor = FileDescriptor();
        if (!SocketMessage::send(socket, answer.encode(), process.get())) {
            return;
        }
    }
}

} // namespace corvel::LauncherService
