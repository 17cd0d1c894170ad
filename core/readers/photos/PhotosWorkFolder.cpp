/*
 * Creates a uniquely named private folder and deletes it with its owner, and supplies the copy
 * function that fills such a folder with a database.
 */
#include "readers/photos/PhotosWorkFolder.h"

#include <array>
#include <random>
#include <system_error>

#include "platform/AppFolders.h"
#include "readers/LightroomLibrary.h"

namespace corvel {

DatabaseCopy stableDatabaseCopy()
{
    return [](const std::filesystem::path& source, const std::filesystem::path& folder, const std::string& name) {
        return LightroomLibrary::copyStable(source, folder, name, 3);
    };
}

PhotosWorkFolder::PhotosWorkFolder(const std::filesystem::path& root, const std::string& prefix)
    : m_path(root / (prefix + randomUuid()))
{
    ensurePrivateFolder(root);
    ensurePrivateFolder(m_path);
}

PhotosWorkFolder::~PhotosWorkFolder()
{
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string PhotosWorkFolder::randomUuid()
{
    std::random_device device;
    std::array<unsigned, 16> bytes{};
    for (unsigned& byte : bytes) {
        byte = device() & 0xFFu;
    }
    // The high four bits become the version, 4: 0xAB turns into 0x4B.
    bytes[6] = (bytes[6] & 0x0Fu) | 0x40u;
    // The top two bits become the variant, binary 10: 0xFF turns into 0xBF.
    bytes[8] = (bytes[8] & 0x3Fu) | 0x80u;
    constexpr const char* digits = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Gives groups of 8-4-4-4-12 digits, 36 characters with the dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0Fu];
    }
    return text;
}

} // namespace corvel
