// Limits itself as a movie reader does, then tries what a reader must not do and what it must, and
// prints each call's name and its outcome ("ok", or the error's name), one a line, then "done". It
// ends when its standard input closes, so that its limits can be looked at from outside meanwhile.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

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

void report(const char* call, bool succeeded)
{
    std::printf("%s %s\n", call, succeeded ? "ok" : (errno == EPERM ? "EPERM" : std::strerror(errno)));
}

} // namespace

int main()
{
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
    report("setrlimit", ::setrlimit(RLIMIT_CPU, &unlimited) == 0);
    std::printf("done\n");
    std::fflush(stdout);
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    ::_exit(0);
}
