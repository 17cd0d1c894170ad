#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvel::test {

/// While alive, the calling thread obeys file permissions even when it runs as root, by lowering
/// the two capabilities that let root read any file and enter any folder. Tests of unreadable
/// folders need it in containers, where tests often run as root.
class ObeyFilePermissions {
public:
    ObeyFilePermissions()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        m_active = ::syscall(SYS_capset, &header, lowered) == 0;
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;
    ~ObeyFilePermissions()
    {
        if (m_active) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, m_saved);
        }
    }

private:
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

} // namespace corvel::test
