#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include <signal.h>

#include "platform/FileDescriptor.h"

/// Runs a clean-up once however the run ends: when this goes out of scope, or at SIGINT, SIGTERM
/// or SIGHUP, after which the process ends by that same signal. The signals are blocked and read
/// from a descriptor by a thread of this object's own, so the clean-up is ordinary code, not a
/// signal handler. Make it before any other thread starts: threads started later inherit the
/// blocked signals, so none of them takes one by default.
class CleanUpOnExit {
public:
    explicit CleanUpOnExit(std::function<void()> cleanUp);
    CleanUpOnExit(const CleanUpOnExit&) = delete;
    CleanUpOnExit& operator=(const CleanUpOnExit&) = delete;
    /// Runs the clean-up, then lets the signals through again.
    ~CleanUpOnExit();

private:
    void watch();
    [[noreturn]] static void endBy(int signal);

    std::function<void()> m_cleanUp;
    std::once_flag m_cleaned;
    sigset_t m_signals{};
    sigset_t m_previous{};
    corvel::FileDescriptor m_signalFile;
    corvel::FileDescriptor m_stop;
    std::thread m_watcher;
};
