#include "platform/SocketMessage.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace corvel {

namespace {

// Room for more descriptors than a message may bring, so that those of a message that brings a few
// too many are received, and closed, rather than cut off with the message refused whole.
constexpr std::size_t receivedDescriptorRoom = 8;

using SentControl = std::array<char, CMSG_SPACE(sizeof(int))>;
using ReceivedControl = std::array<char, CMSG_SPACE(sizeof(int) * receivedDescriptorRoom)>;

// Every descriptor in the message's control data, each now owned.
std::vector<FileDescriptor> descriptorsOf(msghdr& header)
{
    std::vector<FileDescriptor> descriptors;
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); part != nullptr; part = CMSG_NXTHDR(&header, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS || part->cmsg_len < CMSG_LEN(0)) {
            continue;
        }
        const std::size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t n = 0; n < count; ++n) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(part) + n * sizeof(int), sizeof descriptor);
            descriptors.emplace_back(descriptor);
        }
    }
    return descriptors;
}

} // namespace

bool SocketMessage::send(int socket, std::span<const std::uint8_t> bytes, int descriptor)
{
    iovec part{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) SentControl control{};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    if (descriptor >= 0) {
        header.msg_control = control.data();
        header.msg_controllen = control.size();
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &descriptor, sizeof descriptor);
    }
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket, &header, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes.size());
}

std::optional<SocketMessage> SocketMessage::receive(int socket, std::size_t longest)
{
    SocketMessage message;
    // One byte more than the longest message tells a longer one, which is refused, from it.
    message.bytes.resize(longest + 1);
    iovec part{message.bytes.data(), message.bytes.size()};
    alignas(cmsghdr) ReceivedControl control{};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    ssize_t got = 0;
    do {
        got = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return std::nullopt;
    }
    // Owned before anything is refused, so that every one of them is closed then.
    std::vector<FileDescriptor> descriptors = descriptorsOf(header);
    // The kernel closed the descriptors that did not fit, and dropped the end of a longer message.
    if (got == 0 || static_cast<std::size_t>(got) > longest || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0
        || descriptors.size() > 1) {
        return std::nullopt;
    }
    if (!descriptors.empty()) {
        message.descriptor = std::move(descriptors.front());
    }
    message.bytes.resize(static_cast<std::size_t>(got));
    return message;
}

} // namespace corvel
