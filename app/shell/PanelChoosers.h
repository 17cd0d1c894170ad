#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QObject>

#include "library/LibraryChoosers.h"

class QDialog;

namespace corvel {

class LibraryPanel;

/// The window's choosers of a library or a folder: each is a panel shown over the window, and the
/// next one of this run starts where the last was when something was picked in it.
class PanelChoosers : public QObject, public LibraryChoosers {
    Q_OBJECT

public:
    /// Shows a panel, which opens itself with `open()`.
    using Present = std::function<void(QDialog* panel)>;

    explicit PanelChoosers(Present present, QObject* parent = nullptr);

    void chooseLightroomLibrary(Picked picked) override;
    void choosePhotosLibrary(PhotosPick pick, Picked picked, std::function<void()> cancelled) override;
    void chooseFolder(Picked picked) override;

private:
    void show(LibraryPanel* panel, Picked picked);

    Present m_present;
    std::optional<std::filesystem::path> m_lastFolder;
};

} // namespace corvel
