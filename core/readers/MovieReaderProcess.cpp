#include "readers/MovieReaderProcess.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <limits>
#include <string_view>

#include <unistd.h>

// glibc 2.36 declares the process descriptor calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include "platform/ReadableWait.h"
#include "platform/SocketMessage.h"
#include "readers/MovieReaderMessages.h"

namespace corvel {

namespace {

// How often the reader's resident size is looked at while it reads: a forged movie can make it
// grow by gigabytes a second.
constexpr std::chrono::milliseconds watchInterval{2};

// Why a reader could not limit itself, as it said so: printable text only, which the log escapes
// all the same.
std::string refusalText(std::span<const std::uint8_t> said)
{
    std::string text;
    for (const std::uint8_t byte : said) {
        text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    }
    return text;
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
    const Readiness readiness = awaitReadable(m_process.socket.get(), readyTimeLimit);
    const std::optional<SocketMessage> said = readiness == Readiness::readable
                                                  ? SocketMessage::receive(m_process.socket.get(), 1 + longestRefusal)
                                                  : std::nullopt;
    if (said && said->bytes.size() == 1 && said->bytes[0] == readyMark && !said->descriptor.isOpen()) {
        return true;
    }
    if (readiness == Readiness::timedOut) {
        why = "a reader was not ready within " + std::to_string(readyTimeLimit.count()) + " s";
    } else if (said && said->bytes[0] == refusalMark) {
        why = "a reader could not limit itself: " + refusalText(std::span(said->bytes).subspan(1));
    } else if (said) {
        why = "a reader said what no reader says";
    } else {
        why = "a reader ended as it started";
    }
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
    request.number = ++m_lastRequest;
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
        const Readiness readiness = left.count() > 0
                                        ? awaitReadable(m_process.socket.get(), std::min(left, watchInterval))
                                        : Readiness::timedOut;
        if (readiness == Readiness::failed) {
            return stop(Failure::stopped);
        }
        if (readiness == Readiness::readable) {
            return receiveAnswer(m_lastRequest);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return stop(Failure::tookTooLong);
        }
        if (residentBytes() > m_limits.memory) {
            return stop(Failure::neededTooMuchMemory);
        }
    }
}

MovieReaderProcess::Read MovieReaderProcess::receiveAnswer(std::uint32_t request)
{
    const std::optional<SocketMessage> message = SocketMessage::receive(m_process.socket.get(), MovieAnswer::size);
    const std::optional<MovieAnswer> answer
        = message && !message->descriptor.isOpen() ? MovieAnswer::decode(message->bytes) : std::nullopt;
    // An answer to an earlier request is one too many: whatever the reader says after it is not
    // believed of this movie.
    if (!answer || answer->request != request) {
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
    if (m_running && awaitReadable(m_process.process.get(), std::chrono::milliseconds(0)) != Readiness::timedOut) {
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
    awaitReadable(m_process.process.get(), endTimeLimit);
}

} // namespace corvel
