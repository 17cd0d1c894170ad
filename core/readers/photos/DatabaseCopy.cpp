#include "readers/photos/DatabaseCopy.h"

#include "readers/LightroomLibrary.h"

namespace corvel {

DatabaseCopy stableDatabaseCopy()
{
    return [](const std::filesystem::path& source, const std::filesystem::path& folder, const std::string& name) {
        return LightroomLibrary::copyStable(source, folder, name, 3);
    };
}

} // namespace corvel
