#include "CleanUpOnExit.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

CleanUpOnExit::CleanUpOnExit(std::function<void()> cleanUp) : m_cleanUp(std::move(cleanUp))
{
    sigemptyset(&m_signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the run was started to ignore (nohup, a background job) stays ignored.
        struct sigaction current { };
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaddset(&m_signals, signal);
    }
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous); error != 0) {
        errno = error;
        throwSystemError("cannot block the termination signals");
    }
    m_signalFile = corvel::FileDescriptor(::signalfd(-1, &m_signals, SFD_CLOEXEC));
    m_stop = corvel::FileDescriptor(::eventfd(0, EFD_CLOEXEC));
    if (!m_signalFile.isOpen() || !m_stop.isOpen()) {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
        errno = error;
        throwSystemError("cannot watch the termination signals");
    }
    m_watcher = std::thread([this] { watch(); });
}

CleanUpOnExit::~CleanUpOnExit()
{
    const std::uint64_t one = 1;
    while (::write(m_stop.get(), &one, sizeof one) < 0 && errno == EINTR) { }
    m_watcher.join();
    std::call_once(m_cleaned, m_cleanUp);
    // A signal that came meanwhile now acts as it would have, with nothing left to clean.
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void CleanUpOnExit::watch()
{
    pollfd watched[] = {{m_signalFile.get(), POLLIN, 0}, {m_stop.get(), POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0) {
            return;
        }
        signalfd_siginfo received{};
        if (::read(m_signalFile.get(), &received, sizeof received) == sizeof received) {
            std::call_once(m_cleaned, m_cleanUp);
            endBy(static_cast<int>(received.ssi_signo));
        }
    }
}

void CleanUpOnExit::endBy(int signal)
{
    // The signal is blocked in every thread; let this one take it with its default action, which
    // ends the process as the sender meant, status included.
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}
