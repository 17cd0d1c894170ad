#include "shell/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace corvel::ProcessEnd {

void now(int status)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // Nothing has been taken down: what is still held is not reported, what nobody holds any
    // longer is.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace corvel::ProcessEnd
