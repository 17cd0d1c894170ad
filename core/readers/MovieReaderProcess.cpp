#include "readers/MovieReaderProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <limits>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// glibc 2.36 declares the process descriptor calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include "platform/SocketMessage.h"
#include "readers/MovieReaderMessages.h"

namespace corvel {

namespace {

// How often the reader's resident size is looked at while it reads: a forged movie can make it
// grow by gigabytes a second.
constexpr std::chrono::milliseconds watchInterval{2};
// How long a reader may take to limit itself, on a busy machine.
constexpr std::chrono::seconds readyTimeLimit{20};

// Waits for `descriptor` to be readable: 1 when it is, 0 when the time ran out, -1 on failure.
int awaitReadable(int descriptor, std::chrono::milliseconds time)
{
    pollfd watched{descriptor, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, static_cast<int>(time.count()));
    } while (ready < 0 && errno == EINTR);
    return ready;
}

} // namespace

MovieReaderProcess::MovieReaderProcess(Launched launched, Limits limits)
    : m_process(std::move(launched))
    , m_limits(limits)
{ }

MovieReaderProcess::~MovieReaderProcess()
{
    kill();
}

// The reader says it is ready once it has limited itself, so that its set-up does not count
// against the time limit of its first movie.
bool MovieReaderProcess::awaitReady(std::string& why)
{
    const int ready = awaitReadable(m_process.socket.get(), readyTimeLimit);
    std::uint8_t said = 0;
    if (ready > 0 && ::recv(m_process.socket.get(), &said, 1, MSG_DONTWAIT) == 1 && said == readyMark) {
        return true;
    }
    why = ready == 0 ? "a reader was not ready within " + std::to_string(readyTimeLimit.count()) + " s"
                     : "a reader ended as it started";
    kill();
    return false;
}

MovieReaderProcess::Read MovieReaderProcess::read(int descriptor, std::int64_t size)
{
    if (!isRunning()) {
        return Failure::stopped;
    }
    const auto deadline = std::chrono::steady_clock::now() + m_limits.time;
    MovieRequest request;
    request.timeLimitMilliseconds = static_cast<std::uint32_t>(std::clamp<std::chrono::milliseconds::rep>(
        m_limits.time.count(), 0, std::numeric_limits<std::uint32_t>::max()));
    request.fileSize = size;
    if (!SocketMessage::send(m_process.socket.get(), request.encode(), descriptor)) {
        return stop(Failure::stopped);
    }
    return awaitAnswer(deadline);
}

// The answer is waited for in short steps; between them, the reader's resident size is looked at.
MovieReaderProcess::Read MovieReaderProcess::awaitAnswer(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = left.count() > 0 ? awaitReadable(m_process.socket.get(), std::min(left, watchInterval)) : 0;
        if (ready < 0) {
            return stop(Failure::stopped);
        }
        if (ready > 0) {
            return receiveAnswer();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return stop(Failure::tookTooLong);
        }
        if (residentBytes() > m_limits.memory) {
            return stop(Failure::neededTooMuchMemory);
        }
    }
}

MovieReaderProcess::Read MovieReaderProcess::receiveAnswer()
{
    // One byte more than an answer tells a longer message, which is no answer, from one.
    const std::optional<SocketMessage> message = SocketMessage::receive(m_process.socket.get(), MovieAnswer::size + 1);
    const std::optional<MovieAnswer> answer = message ? MovieAnswer::decode(message->bytes) : std::nullopt;
    if (!answer) {
        return stop(Failure::stopped);
    }
    // A reader whose peak went past the bound would say so of every movie after.
    if (answer->outcome == MovieAnswer::Outcome::neededTooMuchMemory) {
        kill();
    }
    return *answer;
}

std::uint64_t MovieReaderProcess::residentBytes() const
{
    std::array<char, 128> text{};
    const ssize_t got = ::pread(m_process.status.get(), text.data(), text.size() - 1, 0);
    if (got <= 0) {
        return 0;
    }
    const std::string_view fields(text.data(), static_cast<std::size_t>(got));
    const auto space = fields.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    std::uint64_t pages = 0;
    std::from_chars(fields.data() + space + 1, fields.data() + fields.size(), pages);
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool MovieReaderProcess::isRunning()
{
    // The process descriptor becomes readable when the process ends.
    if (m_running && awaitReadable(m_process.process.get(), std::chrono::milliseconds(0)) != 0) {
        m_running = false;
    }
    return m_running;
}

MovieReaderProcess::Failure MovieReaderProcess::stop(Failure failure)
{
    kill();
    return failure;
}

// The process descriptor names this reader and no other, whenever the launcher reaps it; the kill
// is over once the descriptor says the process ended.
void MovieReaderProcess::kill() noexcept
{
    if (!m_running) {
        return;
    }
    m_running = false;
    ::pidfd_send_signal(m_process.process.get(), SIGKILL, nullptr, 0);
    awaitReadable(m_process.process.get(), std::chrono::milliseconds(-1));
}

} // namespace corvel
