/*
 * Wraps the Lightroom reader's copy routine in a function value, so callers supply only the paths
 * and the name.
 */
#include "readers/photos/DatabaseCopy.h"

#include "readers/LightroomLibrary.h"

namespace corvel {

DatabaseCopy stableDatabaseCopy()
{
    return [](const std::filesystem::path& root, const std::filesystem::path& relative,
               const std::filesystem::path& folder,
               const std::string& name) { return LightroomLibrary::copyStable(root, relative, folder, name, 3); };
}

} // namespace corvel
