#pragma once

#include <cerrno>
#include <memory>

#include <unistd.h>

#include "share/FileWriter.h"

namespace corvel::test {

/// A writer whose disk fills up part-way: the first write takes half of what it is given, every
/// later one fails as a full disk does.
inline FileWriter fullDisk()
{
    auto started = std::make_shared<bool>(false);
    return FileWriter([started](int descriptor, const char* bytes, std::size_t size) -> ssize_t {
        if (!*started) {
            *started = true;
            return ::write(descriptor, bytes, size / 2);
        }
        errno = ENOSPC;
        return -1;
    });
}

} // namespace corvel::test
