#pragma once

#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// glibc 2.36 declares the process descriptor calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include "readers/MovieReaderMessages.h"
#include "readers/MovieReaderProcess.h"

namespace corvel::test {

/// A process that stands where a movie reader would, as a reader in a forger's hands might: it
/// runs `behave` on its end of the socket, then ends. Forked from the test, it uses system calls
/// alone, nothing that allocates.
inline MovieReaderProcess::Launched fakeMovieReader(const std::function<void(int socket)>& behave)
{
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pair[0]);
        behave(pair[1]);
        ::_exit(0);
    }
    ::close(pair[1]);
    const std::string status = "/proc/" + std::to_string(pid) + "/statm";
    return {pid, FileDescriptor(::pidfd_open(pid, 0)), FileDescriptor(pair[0]),
        FileDescriptor(::open(status.c_str(), O_RDONLY | O_CLOEXEC))};
}

/// Receives the next request, closing the movie's descriptor; its number, or 0 when the socket closed.
inline std::uint32_t receiveRequest(int socket)
{
    std::uint8_t bytes[MovieRequest::size] = {};
    iovec part{bytes, sizeof bytes};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    if (::recvmsg(socket, &header, MSG_CMSG_CLOEXEC) != static_cast<ssize_t>(sizeof bytes)) {
        return 0;
    }
    if (const cmsghdr* rights = CMSG_FIRSTHDR(&header); rights != nullptr && rights->cmsg_type == SCM_RIGHTS) {
        int descriptor = -1;
        std::memcpy(&descriptor, CMSG_DATA(rights), sizeof descriptor);
        ::close(descriptor);
    }
    const auto request = MovieRequest::decode(bytes);
    return request ? request->number : 0;
}

} // namespace corvel::test
