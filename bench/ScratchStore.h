#pragma once

#include "store/MediaStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace corvel {

/// A store file in a private temporary folder of its own, removed with the folder when the value
/// goes; `fill` runs once on the fresh store.
class ScratchStore {
public:
    explicit ScratchStore(const std::function<void(MediaStore&)>& fill = {})
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch folder");
        }
        m_folder = pattern;
        m_store = MediaStore::open((m_folder / "library.sqlite").string());
        if (fill) {
            fill(*m_store);
        }
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
    ~ScratchStore()
    {
        m_store.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    MediaStore& operator*() { return *m_store; }
    MediaStore* operator->() { return m_store.get(); }

    /// The store file, for a benchmark that opens it itself.
    std::string path() const { return (m_folder / "library.sqlite").string(); }

    /// Closes the store's connections; the file stays until the value goes.
    void close() { m_store.reset(); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<MediaStore> m_store;
};

} // namespace corvel
