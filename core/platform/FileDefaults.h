#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/Defaults.h"

namespace corvel {

/// Defaults kept in one JSON file, replaced atomically on every change (temporary file, flush to
/// disk, rename). A file that cannot be read as defaults (not a regular file, not a JSON object,
/// larger than `maximumFileSize`, nested deeper than `maximumDepth`, or too large for the memory
/// at hand) is moved aside under a name of its own, never overwritten; within a readable file, a
/// key whose value cannot be read (a number beyond any range included) is dropped alone and logged,
/// the other keys kept. Whatever the file holds, opening it never throws.
class FileDefaults final : public Defaults {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    /// Far beyond what Corvel writes: a few kilobytes of choices and bookmarks.
    static constexpr std::size_t maximumFileSize = 4 * 1024 * 1024;
    /// Corvel's own files nest three deep (file, wrapped value, list of data).
    static constexpr std::size_t maximumDepth = 32;

    /// Reads `file`; `clock` dates the name an unreadable file is moved to.
    explicit FileDefaults(std::filesystem::path file, WallClock clock = &std::chrono::system_clock::now);

    std::optional<Value> value(std::string_view key) const override;
    void set(std::string_view key, Value value) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() const override;

    /// Where an unreadable defaults file was moved at start, if one was.
    const std::optional<std::filesystem::path>& movedAside() const noexcept { return m_movedAside; }
    /// Why an unreadable defaults file could not be moved aside, if that happened; nothing is then
    /// written over it, and every change throws `DefaultsError`.
    const std::optional<std::error_code>& notMovedAside() const noexcept { return m_notMovedAside; }
    /// The keys whose values could not be read at start, in text order.
    const std::vector<std::string>& droppedKeys() const noexcept { return m_droppedKeys; }

private:
    void load();
    void loadObject(std::string text);
    void moveAside();
    void save() const;

    std::filesystem::path m_file;
    WallClock m_clock;
    std::optional<std::error_code> m_notMovedAside;
    std::optional<std::filesystem::path> m_movedAside;
    std::vector<std::string> m_droppedKeys;
    mutable std::mutex m_mutex;
    ValueMap m_values;
};

} // namespace corvel
