#include "movies/ReaderSandbox.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace corvel::ReaderSandbox {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceCanBeBounded = false;
#else
constexpr bool addressSpaceCanBeBounded = true;
#endif

struct FilterFree {
    void operator()(void* filter) const { seccomp_release(filter); }
};
using Filter = std::unique_ptr<void, FilterFree>;

// What reading a movie through its descriptor takes: reading, seeking and closing descriptors held
// already, memory, the socket to the scanning side, signals and time, the CPU bound of each movie,
// and ending. Everything else fails with EPERM.
constexpr std::array allowed{SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(preadv), SCMP_SYS(write),
    SCMP_SYS(writev), SCMP_SYS(lseek), SCMP_SYS(close), SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(fcntl),
    SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(brk), SCMP_SYS(madvise),
    SCMP_SYS(futex), SCMP_SYS(recvmsg), SCMP_SYS(recvfrom), SCMP_SYS(sendmsg), SCMP_SYS(sendto), SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack), SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(time), SCMP_SYS(getrusage), SCMP_SYS(getpid),
    SCMP_SYS(gettid), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity), SCMP_SYS(getrandom),
    SCMP_SYS(restart_syscall), SCMP_SYS(exit), SCMP_SYS(exit_group)};

// The sanitizers find out whether memory can be read by writing it into a pipe of their own.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::array sanitizerCalls{SCMP_SYS(pipe), SCMP_SYS(pipe2)};
#else
constexpr std::array<int, 0> sanitizerCalls{};
#endif

bool addRules(void* filter)
{
    for (const auto& calls : {std::span<const int>(allowed), std::span<const int>(sanitizerCalls)}) {
        for (const int call : calls) {
            if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) {
                return false;
            }
        }
    }
    // The CPU bound of each movie, read and set on this process alone. No signal can be sent, not
    // even to itself: abort() then ends the process by a fault.
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 2, SCMP_A0(SCMP_CMP_EQ, 0),
               SCMP_A1(SCMP_CMP_EQ, RLIMIT_CPU))
           == 0;
}

// The filter holds no process's own numbers, so that it is made once, in the launcher, and each
// reader forked from it only loads it.
void* readerFilter()
{
    static const Filter filter = [] {
        Filter made(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
        return made && addRules(made.get()) ? std::move(made) : Filter();
    }();
    return filter.get();
}

bool setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

} // namespace

void prepare()
{
    readerFilter();
    // What the kernel offers is asked once, here, rather than by every reader.
    seccomp_api_get();
}

bool enter(std::uint64_t memoryBound, std::string& why)
{
    if (!setLimit(RLIMIT_CORE, 0, 0)) {
        why = std::string("no core file limit: ") + std::strerror(errno);
        return false;
    }
    if (addressSpaceCanBeBounded) {
        const rlim_t space = memoryBound + addressSpaceBeyondMemory;
        if (!setLimit(RLIMIT_AS, space, space)) {
            why = std::string("no address space limit: ") + std::strerror(errno);
            return false;
        }
    }
    allowCpuTime(std::chrono::seconds(1));
    void* const filter = readerFilter();
    if (filter == nullptr || seccomp_load(filter) != 0) {
        why = "the system call filter could not be loaded";
        return false;
    }
    return true;
}

void allowCpuTime(std::chrono::milliseconds limit)
{
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const auto spent = std::chrono::seconds(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
    // Whole seconds, rounded up, and one more for what the last second had begun.
    const auto allowed = spent + std::chrono::ceil<std::chrono::seconds>(limit) + std::chrono::seconds(1);
    rlimit current{};
    ::getrlimit(RLIMIT_CPU, &current);
    const rlimit next{static_cast<rlim_t>(allowed.count()), current.rlim_max};
    ::setrlimit(RLIMIT_CPU, &next);
}

} // namespace corvel::ReaderSandbox
