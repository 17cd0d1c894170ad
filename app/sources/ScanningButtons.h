#pragma once

#include <QWidget>

#include <functional>

namespace corvel {

class TileButton;

/// The buttons of a scanning tile, side by side: "Cancel" and, when there is something to open
/// already, "Open".
class ScanningButtons : public QWidget {
    Q_OBJECT

public:
    ScanningButtons(std::function<void()> cancel, std::function<void()> open = {}, QWidget* parent = nullptr);

    TileButton& cancelButton() const { return *m_cancel; }
    /// Absent without an open action.
    TileButton* openButton() const { return m_open; }

private:
    TileButton* m_cancel;
    TileButton* m_open = nullptr;
};

} // namespace corvel
