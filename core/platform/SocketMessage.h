#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/FileDescriptor.h"

namespace corvel {

/// One message over a Unix socket of messages (SOCK_SEQPACKET), with at most one open descriptor
/// passed beside it (SCM_RIGHTS). Never raises SIGPIPE and never waits for room at the other end;
/// retries when a signal interrupts.
struct SocketMessage {
    std::vector<std::uint8_t> bytes;
    /// The descriptor that came with the message, when one did, close-on-exec.
    FileDescriptor descriptor;

    /// Sends `bytes`, and `descriptor` beside them when it is not -1; false when the message did
    /// not go whole, or when the other end's queue had no room for it.
    static bool send(int socket, std::span<const std::uint8_t> bytes, int descriptor = -1);

    /// The next message; absent when the socket closed or failed, or when the message was longer
    /// than `longest` or came with more than one descriptor. Every descriptor that came with a
    /// message refused is closed: a peer cannot fill this process's table through it.
    static std::optional<SocketMessage> receive(int socket, std::size_t longest);
};

} // namespace corvel
