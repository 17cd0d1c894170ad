// Limits itself as a movie reader does, then tries what a reader must not do and what it must, and
// prints each call's name and its outcome ("ok", or the error's name), one a line, then "done". It
// holds a socket at descriptor 3, as a reader holds its own, a file at descriptor 4, as a reader
// holds a movie, and a directory at descriptor 5, whose changes a forged movie could want to watch;
// its argument is another process of the user's, which it tries to have signalled.
// Having tried to arm its socket it prints "armed" and reads one message there. It ends when its
// standard input closes, so that its limits can be looked at from outside meanwhile.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "movies/ReaderSandbox.h"

namespace {

constexpr int socketDescriptor = 3;
constexpr int fileDescriptor = 4;
constexpr int directoryDescriptor = 5;

void report(const char* call, bool succeeded)
{
    std::printf("%s %s\n", call, succeeded ? "ok" : (errno == EPERM ? "EPERM" : std::strerror(errno)));
}

// The descriptor commands of a forged movie's reach: another descriptor of the socket, a signal to
// `victim` whenever the socket is written to, leases and locks on the file it holds and notices of
// the directory's changes.
void tryDescriptorCommands(pid_t victim)
{
    report("fcntl F_GETFL", ::fcntl(socketDescriptor, F_GETFL) >= 0);
    report("fcntl F_SETFD", ::fcntl(socketDescriptor, F_SETFD, FD_CLOEXEC) == 0);
    report("fcntl F_DUPFD", ::fcntl(socketDescriptor, F_DUPFD, 0) >= 0);
    report("fcntl F_DUPFD_CLOEXEC", ::fcntl(socketDescriptor, F_DUPFD_CLOEXEC, 0) >= 0);
    report("fcntl F_SETOWN", ::fcntl(socketDescriptor, F_SETOWN, victim) == 0);
    const f_owner_ex owner{F_OWNER_PID, victim};
    report("fcntl F_SETOWN_EX", ::fcntl(socketDescriptor, F_SETOWN_EX, &owner) == 0);
    report("fcntl F_SETSIG", ::fcntl(socketDescriptor, F_SETSIG, SIGKILL) == 0);
    report("fcntl F_SETFL O_ASYNC", ::fcntl(socketDescriptor, F_SETFL, O_ASYNC) == 0);
    report("fcntl F_SETLEASE", ::fcntl(fileDescriptor, F_SETLEASE, F_RDLCK) == 0);
    report("fcntl F_NOTIFY", ::fcntl(directoryDescriptor, F_NOTIFY, DN_ACCESS) == 0);
    for (const auto& [name, command] : {std::pair{"fcntl F_SETLK", F_SETLK}, std::pair{"fcntl F_SETLKW", F_SETLKW},
             std::pair{"fcntl F_OFD_SETLK", F_OFD_SETLK}, std::pair{"fcntl F_OFD_SETLKW", F_OFD_SETLKW}}) {
        struct flock lock { };
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        report(name, ::fcntl(fileDescriptor, command, &lock) == 0);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        return 2;
    }
    const pid_t victim = static_cast<pid_t>(std::atol(argv[1]));
    // Read before the filter, which refuses reading limits too.
    rlimit cpu{};
    ::getrlimit(RLIMIT_CPU, &cpu);
    std::string why;
    if (!corvel::ReaderSandbox::enter(std::uint64_t{256} << 20, why)) {
        std::printf("enter failed: %s\n", why.c_str());
        return 1;
    }
    char byte = 0;
    report("read", ::read(STDIN_FILENO, &byte, 1) == 1 && byte == 'x');
    struct stat info { };
    report("fstat", ::syscall(SYS_fstat, STDIN_FILENO, &info) == 0);
    report("open", ::open("/etc/hostname", O_RDONLY | O_CLOEXEC) >= 0);
    report("create", ::open("/tmp/corvel-sandbox-escape", O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0);
    report("stat", ::stat("/etc/hostname", &info) == 0);
    report("socket", ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) >= 0);
    int pair[2];
    report("socketpair", ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    report("fork", child > 0);
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    report("kill", ::kill(::getppid(), 0) == 0);
    report("execve", ::execve("/bin/true", arguments, nullptr) == 0);
    const long page = ::sysconf(_SC_PAGESIZE);
    report("mmap executable",
        ::mmap(nullptr, page, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED);
    void* data = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    report("mmap", data != MAP_FAILED);
    report("mprotect executable", ::mprotect(data, page, PROT_READ | PROT_EXEC) == 0);
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    report("setrlimit raise", ::setrlimit(RLIMIT_CPU, &unlimited) == 0);
    // Lowering a limit needs no privilege: only the filter refuses it.
    const auto reader = static_cast<rlim_t>(corvel::ReaderSandbox::cpuTimeOfAReader.count());
    const rlimit lower{std::min(cpu.rlim_cur, reader) - 1, std::min(cpu.rlim_max, reader)};
    report("setrlimit lower", ::setrlimit(RLIMIT_CPU, &lower) == 0);
    // The C library sets limits through prlimit64: the older system call is made by its number.
    report("SYS_setrlimit lower", ::syscall(SYS_setrlimit, RLIMIT_CPU, &lower) == 0);
    tryDescriptorCommands(victim);
    std::printf("armed\n");
    std::fflush(stdout);
    report("socket read", ::read(socketDescriptor, &byte, 1) == 1);
    std::printf("done\n");
    std::fflush(stdout);
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    ::_exit(0);
}
