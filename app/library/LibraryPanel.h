#pragma once

#include <filesystem>
#include <functional>

#include <QFileDialog>

namespace corvel {

/// The choosers of a library or a folder. A library chooser accepts only the kind of library it
/// asks for: another item is refused with an explanation and the panel stays open. Non-native,
/// so that library packages, which are folders here, can be chosen as items. Made without a parent:
/// the window that shows one takes it in.
class LibraryPanel : public QFileDialog {
    Q_OBJECT

public:
    using Matches = std::function<bool(const std::filesystem::path&)>;
    using WrongPick = std::function<QString(const std::filesystem::path&)>;

    static LibraryPanel* lightroom();
    static LibraryPanel* photos();
    static LibraryPanel* folder();

    /// The Pictures folder of the user's real home.
    static std::filesystem::path picturesFolder();

    void accept() override;

signals:
    /// The accepted item, once.
    void picked(const std::filesystem::path& item);

private:
    LibraryPanel(const QString& title, const QString& message, const QString& prompt);

    Matches m_matches;
    WrongPick m_wrongPick;
};

} // namespace corvel
