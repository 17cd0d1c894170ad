#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QFileDialog>

#include "library/LibraryChoosers.h"

namespace corvel {

/// The choosers of a library or a folder. A library chooser accepts only the kind of library it
/// asks for: another item is refused with an explanation and the panel stays open. Non-native,
/// so that library packages, which are folders here, can be chosen as items; since every item
/// chosen is a folder, only folders are listed. Made without a parent: the window that shows one
/// takes it in.
class LibraryPanel : public QFileDialog {
    Q_OBJECT

public:
    using Matches = std::function<bool(const std::filesystem::path&)>;
    using WrongPick = std::function<QString(const std::filesystem::path&)>;

    using PhotosPick = LibraryChoosers::PhotosPick;

    /// Each chooser starts in `lastFolder`, the folder a chooser of this run showed when something
    /// was picked, when there is one; else where its kind of item usually lies.
    static LibraryPanel* lightroom(const std::optional<std::filesystem::path>& lastFolder = std::nullopt);
    static LibraryPanel* photos(PhotosPick pick, const std::optional<std::filesystem::path>& lastFolder = std::nullopt);
    static LibraryPanel* folder(const std::optional<std::filesystem::path>& lastFolder = std::nullopt);

    /// The user's real home folder.
    static std::filesystem::path homeFolder();
    /// The Pictures folder of the user's real home.
    static std::filesystem::path picturesFolder();

    /// The folder the chooser shows.
    std::filesystem::path shownFolder() const;

    void accept() override;

signals:
    /// The accepted item, once.
    void picked(const std::filesystem::path& item);

private:
    LibraryPanel(const QString& title, const QString& message, const QString& prompt);
    void startIn(const std::optional<std::filesystem::path>& lastFolder, const std::filesystem::path& home,
        const std::filesystem::path& usual, const char* usualItem = nullptr);

    Matches m_matches;
    WrongPick m_wrongPick;
};

} // namespace corvel
