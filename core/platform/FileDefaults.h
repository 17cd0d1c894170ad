#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "platform/Defaults.h"

namespace corvel {

/// Defaults kept in one JSON file, replaced atomically on every change (temporary file, flush to
/// disk, rename). A file that cannot be read as defaults (not a regular file, not a JSON object) is
/// moved aside, never overwritten; within a readable file, a key whose value cannot be read is
/// dropped alone and logged, the other keys kept.
class FileDefaults final : public Defaults {
public:
    explicit FileDefaults(std::filesystem::path file);

    std::optional<Value> value(std::string_view key) const override;
    void set(std::string_view key, Value value) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() const override;

    /// Where an unreadable defaults file was moved at start, if one was.
    const std::optional<std::filesystem::path>& movedAside() const noexcept { return m_movedAside; }
    /// The keys whose values could not be read at start, in text order.
    const std::vector<std::string>& droppedKeys() const noexcept { return m_droppedKeys; }

private:
    void load();
    void loadObject(const std::string& text);
    void moveAside();
    void save() const;

    std::filesystem::path m_file;
    std::optional<std::filesystem::path> m_movedAside;
    std::vector<std::string> m_droppedKeys;
    mutable std::mutex m_mutex;
    ValueMap m_values;
};

} // namespace corvel
