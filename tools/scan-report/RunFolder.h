#pragma once

#include <filesystem>
#include <mutex>
#include <system_error>

/// The private work folder of one run, made under Corvel's private temporary folder and named after
/// the process that made it: "scan-report-" + its id + "-" + its start in clock ticks + "-" and six
/// random characters. A run that was killed outright leaves its folder behind; the next run
/// removes every such folder whose process is gone, the id alone not being enough since ids are
/// reused.
class RunFolder {
public:
    /// Makes the folder (and `parent`, private) after removing the folders of runs that ended.
    /// Throws `corvel::FolderError` or `std::filesystem::filesystem_error`, each naming its folder.
    explicit RunFolder(const std::filesystem::path& parent);
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder();

    const std::filesystem::path& path() const noexcept { return m_path; }

    /// Removes the folder with everything in it, once; safe from any thread, also while the run
    /// is still writing into it.
    std::error_code remove() noexcept;

    /// Removes the folders that runs of processes now gone left in `parent`; other entries stay.
    static void sweep(const std::filesystem::path& parent);

private:
    std::filesystem::path m_path;
    std::mutex m_mutex;
    bool m_removed = false;
};
