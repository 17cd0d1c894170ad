#include "movies/MovieReaderService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "movies/ResidentPeak.h"
#include "platform/ReadableWait.h"
#include "platform/SocketMessage.h"
#include "readers/ConfinedFile.h"
#include "readers/MovieAnswer.h"
#include "readers/MovieReaderMessages.h"
#include "support/MovieFixture.h"
#include "support/MovieReaderProcesses.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;
using test::TemporaryFolder;

constexpr std::uint64_t megabyte = std::uint64_t{1} << 20;

// A reader's service in a process of its own, spoken to directly: nothing watches its resident
// size from outside, so what it says of its memory is its own measure alone.
class ServedReader {
public:
    explicit ServedReader(std::uint64_t memoryBound)
    {
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pair[0]);
            ResidentPeak peak;
            MovieReaderService::serve(pair[1], memoryBound, peak);
            ::_exit(0);
        }
        ::close(pair[1]);
        m_socket = FileDescriptor(pair[0]);
    }
    ServedReader(const ServedReader&) = delete;
    ServedReader& operator=(const ServedReader&) = delete;
    ~ServedReader()
    {
        m_socket = FileDescriptor();
        ::waitpid(m_pid, nullptr, 0);
    }

    bool isReady() { return receive(1).has_value(); }

    std::optional<MovieAnswer> read(const std::filesystem::path& file)
    {
        const ConfinedFile movie = ConfinedFile::openPath(file);
        MovieRequest request;
        request.timeLimitMilliseconds = 60000;
        request.number = ++m_requests;
        request.fileSize = movie.size();
        if (!SocketMessage::send(m_socket.get(), request.encode(), movie.descriptor())) {
            return std::nullopt;
        }
        const std::optional<SocketMessage> answer = receive(MovieAnswer::size);
        return answer ? MovieAnswer::decode(answer->bytes) : std::nullopt;
    }

private:
    std::optional<SocketMessage> receive(std::size_t longest)
    {
        return awaitReadable(m_socket.get(), 120s) == Readiness::readable
                   ? SocketMessage::receive(m_socket.get(), longest)
                   : std::nullopt;
    }

    pid_t m_pid = 0;
    FileDescriptor m_socket;
    std::uint32_t m_requests = 0;
};

// A read whose own peak passed the reader's bound is answered as such, whatever it found, even
// where nothing outside watched it; the read before it, well within, is answered as read.
TEST(MovieReaderServiceTest, aReadWhosePeakPassedTheBoundSaysSo)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mov", 25, {});
    test::writeFile(folder / "forged.mp4", test::movieOfManySamples(12'000'000));
    ServedReader reader(test::movieReaders::residentBytes(::getpid()) + 96 * megabyte);
    ASSERT_TRUE(reader.isReady());

    const std::optional<MovieAnswer> small = reader.read(folder / "clip.mov");
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->outcome, MovieAnswer::Outcome::read);
    EXPECT_EQ(small->request, 1U);

    const std::optional<MovieAnswer> forged = reader.read(folder / "forged.mp4");
    ASSERT_TRUE(forged.has_value());
    EXPECT_EQ(forged->outcome, MovieAnswer::Outcome::neededTooMuchMemory);
    EXPECT_EQ(forged->request, 2U);
    EXPECT_FALSE(forged->duration.has_value());
}

} // namespace
} // namespace corvel
