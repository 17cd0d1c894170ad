#include "readers/MovieReaderProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include "readers/ConfinedFile.h"
#include "readers/MovieReaderMessages.h"
#include "support/FakeMovieReader.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;
using test::TemporaryFolder;

constexpr std::uint64_t megabyte = std::uint64_t{1} << 20;

void sayReady(int socket)
{
    ::send(socket, &readyMark, 1, MSG_NOSIGNAL);
}

void answer(int socket, std::uint32_t request, double duration)
{
    MovieAnswer said;
    said.outcome = MovieAnswer::Outcome::read;
    said.request = request;
    said.duration = duration;
    const MovieAnswer::Message message = said.encode();
    ::send(socket, message.data(), message.size(), MSG_NOSIGNAL);
}

ConfinedFile writtenMovie(const TemporaryFolder& folder)
{
    test::writeFile(folder / "clip.mov", "movie");
    return ConfinedFile::openPath(folder / "clip.mov");
}

// Something to hand a reader: what it reads of it does not matter here.
struct Movie {
    TemporaryFolder folder;
    ConfinedFile file = writtenMovie(folder);

    MovieReaderProcess::Read readBy(MovieReaderProcess& reader) { return reader.read(file.descriptor(), file.size()); }
};

bool failedWith(const MovieReaderProcess::Read& read, MovieReaderProcess::Failure failure)
{
    const auto* failed = std::get_if<MovieReaderProcess::Failure>(&read);
    return failed != nullptr && *failed == failure;
}

// A reader that grows without an end and never answers is stopped at the memory bound by this
// side's watch of its resident size, long before its time limit, whatever the reader does.
TEST(MovieReaderProcessTest, aReaderThatGrowsPastTheBoundIsStoppedByTheWatch)
{
    MovieReaderProcess reader(test::fakeMovieReader([](int socket) {
        sayReady(socket);
        test::receiveRequest(socket);
        for (int step = 0; step < 128; ++step) {
            void* more = ::mmap(nullptr, 8 * megabyte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (more != MAP_FAILED) {
                std::memset(more, 1, 8 * megabyte);
            }
        }
        ::pause();
    }),
        {60s, 128 * megabyte});
    std::string why;
    ASSERT_TRUE(reader.awaitReady(why)) << why;
    Movie movie;

    EXPECT_TRUE(failedWith(movie.readBy(reader), MovieReaderProcess::Failure::neededTooMuchMemory));
    EXPECT_FALSE(reader.isRunning());
}

// An answer to an earlier request is one more than the reader was asked for: the reader that sent
// it is stopped rather than believed, for the movie it was handed and any after.
TEST(MovieReaderProcessTest, aReaderThatAnswersTwiceIsStopped)
{
    MovieReaderProcess reader(test::fakeMovieReader([](int socket) {
        sayReady(socket);
        for (std::uint32_t request = 0; (request = test::receiveRequest(socket)) != 0;) {
            answer(socket, request, 12.5);
            answer(socket, request, 777);
        }
    }),
        {});
    std::string why;
    ASSERT_TRUE(reader.awaitReady(why)) << why;
    Movie movie;

    const MovieReaderProcess::Read first = movie.readBy(reader);
    ASSERT_TRUE(std::holds_alternative<MovieAnswer>(first));
    EXPECT_EQ(std::get<MovieAnswer>(first).duration, 12.5);
    EXPECT_TRUE(failedWith(movie.readBy(reader), MovieReaderProcess::Failure::stopped));
    EXPECT_FALSE(reader.isRunning());
}

// A reader that could not limit itself says why, and that is what the scan logs; one that ends
// without a word is told apart.
TEST(MovieReaderProcessTest, aReaderThatCouldNotLimitItselfSaysWhy)
{
    const struct {
        const char* said;
        const char* why;
    } cases[] = {
        {"Nno address space limit: Operation not permitted\n",
            "a reader could not limit itself: no address space limit: Operation not permitted?"},
        {"", "a reader ended as it started"},
        {"Rx", "a reader said what no reader says"},
    };
    for (const auto& [said, expected] : cases) {
        SCOPED_TRACE(said);
        MovieReaderProcess reader(test::fakeMovieReader([said = said](int socket) {
            if (said[0] != '\0') {
                ::send(socket, said, std::strlen(said), MSG_NOSIGNAL);
            }
        }),
            {});
        std::string why;

        EXPECT_FALSE(reader.awaitReady(why));
        EXPECT_EQ(why, expected);
        EXPECT_FALSE(reader.isRunning());
    }
}

} // namespace
} // namespace corvel
