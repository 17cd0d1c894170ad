#include "platform/ResourceFolder.h"

namespace corvel::ResourceFolder {

std::filesystem::path path()
{
    // The kernel's link names the program itself, with every symbolic link on the way resolved.
    return forExecutable(std::filesystem::read_symlink("/proc/self/exe"));
}

std::filesystem::path forExecutable(const std::filesystem::path& executable)
{
    return (executable.parent_path() / CORVEL_RESOURCES_FROM_BIN).lexically_normal();
}

} // namespace corvel::ResourceFolder
