#include "platform/SocketMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvel {
namespace {

// A pair of connected message sockets, closed with the value.
struct SocketPair {
    FileDescriptor near;
    FileDescriptor far;

    SocketPair()
    {
        int ends[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0) {
            near = FileDescriptor(ends[0]);
            far = FileDescriptor(ends[1]);
        }
    }
};

std::size_t openDescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Sends `bytes` with every descriptor of `descriptors` beside them, as a peer in a forger's hands may.
bool sendWith(int socket, const std::string& bytes, const std::vector<int>& descriptors)
{
    iovec part{const_cast<char*>(bytes.data()), bytes.size()};
    std::vector<char> control(CMSG_SPACE(sizeof(int) * descriptors.size()));
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
    std::memcpy(CMSG_DATA(rights), descriptors.data(), sizeof(int) * descriptors.size());
    return ::sendmsg(socket, &header, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

TEST(SocketMessageTest, aMessageArrivesWithTheOneDescriptorSentBesideIt)
{
    SocketPair pair;
    const FileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const std::array<std::uint8_t, 3> bytes{1, 2, 3};

    ASSERT_TRUE(SocketMessage::send(pair.near.get(), bytes, file.get()));
    const std::optional<SocketMessage> message = SocketMessage::receive(pair.far.get(), bytes.size());

    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->bytes, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(message->descriptor.isOpen());
}

// Whatever a peer sends beside a message that is refused, or beside more than one descriptor,
// nothing of it stays open here: a peer in a forger's hands cannot fill this process's table.
TEST(SocketMessageTest, everyDescriptorOfARefusedMessageIsClosed)
{
    const FileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const struct {
        const char* name;
        std::string bytes;
        std::size_t descriptors;
    } cases[] = {
        {"two descriptors", "answer", 2},
        {"more descriptors than there is room for", "answer", 20},
        {"one descriptor beside a message too long", "an answer far too long", 1},
    };
    const std::size_t before = openDescriptorCount();
    for (const auto& sent : cases) {
        SCOPED_TRACE(sent.name);
        SocketPair pair;
        ASSERT_TRUE(sendWith(pair.near.get(), sent.bytes, std::vector<int>(sent.descriptors, file.get())));

        EXPECT_FALSE(SocketMessage::receive(pair.far.get(), 8).has_value());
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

// Holds this process's descriptor table full for its life: no descriptor can be made, received
// ones included, until it ends.
class FullDescriptorTable {
public:
    FullDescriptorTable()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        // Every descriptor below the lowest free one is open; a limit there leaves no room.
        const int lowestFree = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        ::close(lowestFree);
        const rlimit full{static_cast<rlim_t>(lowestFree), m_before.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &full);
    }
    FullDescriptorTable(const FullDescriptorTable&) = delete;
    FullDescriptorTable& operator=(const FullDescriptorTable&) = delete;
    ~FullDescriptorTable() { ::setrlimit(RLIMIT_NOFILE, &m_before); }

private:
    rlimit m_before{};
};

// A descriptor sent beside a message that finds no room here is dropped by the kernel, which marks
// the control data as cut short: the message is refused, not taken as one sent without it.
TEST(SocketMessageTest, aMessageWhoseDescriptorFoundNoRoomIsRefused)
{
    SocketPair pair;
    const FileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const std::array<std::uint8_t, 3> bytes{1, 2, 3};
    ASSERT_TRUE(SocketMessage::send(pair.near.get(), bytes, file.get()));

    std::optional<SocketMessage> message;
    {
        const FullDescriptorTable full;
        message = SocketMessage::receive(pair.far.get(), bytes.size());
    }

    EXPECT_FALSE(message.has_value());
}

// A message to a peer whose queue is full is not sent: no send waits on a peer that reads nothing.
TEST(SocketMessageTest, aSendToAPeerThatReadsNothingDoesNotWait)
{
    SocketPair pair;
    const std::vector<std::uint8_t> bytes(4096, 7);
    int sent = 0;
    while (SocketMessage::send(pair.near.get(), bytes) && sent < 100000) {
        ++sent;
    }
    EXPECT_LT(sent, 100000);
}

} // namespace
} // namespace corvel
