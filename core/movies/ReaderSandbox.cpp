#include "movies/ReaderSandbox.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include <fcntl.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/resource.h>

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

// What reading a movie through its descriptor takes: reading, seeking, closing and looking at
// descriptors held already, memory, the socket to the scanning side, signal handling of its own and
// time, and ending. Everything else fails with EPERM: `newfstatat`, through which the C library
// looks at a descriptor too, would also look up any path, and the limits are set once, before.
constexpr std::array allowed{SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(preadv), SCMP_SYS(write),
    SCMP_SYS(writev), SCMP_SYS(lseek), SCMP_SYS(close), SCMP_SYS(fstat), SCMP_SYS(munmap), SCMP_SYS(mremap),
    SCMP_SYS(brk), SCMP_SYS(madvise), SCMP_SYS(futex), SCMP_SYS(recvmsg), SCMP_SYS(recvfrom), SCMP_SYS(sendmsg),
    SCMP_SYS(sendto), SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
    SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(time), SCMP_SYS(getrusage),
    SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity), SCMP_SYS(getrandom),
    SCMP_SYS(restart_syscall), SCMP_SYS(exit), SCMP_SYS(exit_group)};

// The sanitizers find out whether memory can be read by writing it into a pipe of their own.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::array sanitizerCalls{SCMP_SYS(pipe), SCMP_SYS(pipe2)};
#else
constexpr std::array<int, 0> sanitizerCalls{};
#endif

// Of `fcntl`, a reader may only look at a descriptor's flags and mark it closed on exec. The other
// commands reach beyond the reader: an owner and a signal armed on its socket (`F_SETOWN`,
// `F_SETSIG`, `O_ASYNC`) have the kernel signal any process of the user's whenever the scanning side
// writes to it, a lease holds up every writer of the movie, and locks and directory notices reach
// other processes' files.
bool addDescriptorRules(void* filter)
{
    for (const scmp_datum_t command : {scmp_datum_t{F_GETFD}, scmp_datum_t{F_GETFL}}) {
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1, SCMP_A1(SCMP_CMP_EQ, command)) != 0) {
            return false;
        }
    }
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 2, SCMP_A1(SCMP_CMP_EQ, F_SETFD),
               SCMP_A2(SCMP_CMP_MASKED_EQ, ~scmp_datum_t{FD_CLOEXEC}, 0))
           == 0;
}

bool addRules(void* filter)
{
    for (const auto& calls : {std::span<const int>(allowed), std::span<const int>(sanitizerCalls)}) {
        for (const int call : calls) {
            if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) {
                return false;
            }
        }
    }
    // Memory is mapped and protected for data only: whatever a forged movie writes into it cannot
    // be run. The libraries' code was mapped before the filter.
    for (const int call : {SCMP_SYS(mmap), SCMP_SYS(mprotect)}) {
        if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) != 0) {
            return false;
        }
    }
    return addDescriptorRules(filter);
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

// Sets `resource` to `bound`, or keeps what the process has where that is lower already: a bound
// can be lowered, never raised.
bool limitTo(int resource, rlim_t bound, const char* name, std::string& why)
{
    rlimit current{};
    if (::getrlimit(resource, &current) != 0) {
        why = std::string("its ") + name + " limit cannot be read: " + std::strerror(errno);
        return false;
    }
    const rlimit next{std::min(current.rlim_cur, bound), std::min(current.rlim_max, bound)};
    if (::setrlimit(resource, &next) != 0) {
        why = std::string("no ") + name + " limit: " + std::strerror(errno);
        return false;
    }
    return true;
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
    if (!limitTo(RLIMIT_CORE, 0, "core file", why)
        || !limitTo(RLIMIT_CPU, static_cast<rlim_t>(cpuTimeOfAReader.count()), "CPU time", why)) {
        return false;
    }
    if (addressSpaceCanBeBounded && !limitTo(RLIMIT_AS, memoryBound + addressSpaceBeyondMemory, "address space", why)) {
        return false;
    }
    void* const filter = readerFilter();
    if (filter == nullptr || seccomp_load(filter) != 0) {
        why = "the system call filter could not be loaded";
        return false;
    }
    return true;
}

} // namespace corvel::ReaderSandbox
