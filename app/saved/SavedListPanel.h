#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "saved/SavedViewList.h"

class QLabel;
class QScrollArea;

namespace corvel {

class SavedRows;
class SaveRow;

/// How the saved-view list is drawn: live in its popover, or statically for a host that renders the
/// statistics screen. The window's own list is never drawn statically.
struct SavedListDrawing {
    /// The panel is a picture: its rows stand in a plain column, without scrolling, and it takes no
    /// focus or keys.
    bool drawnForRender = false;
    /// The name of a row drawn hovered, wherever the pointer is.
    std::optional<std::string> hoveredForRender;

    /// Drawn statically, which shows fewer rows.
    bool isStatic() const { return drawnForRender || hoveredForRender.has_value(); }
};

/// The saved-view list's panel alone, as its popover and a static drawing of it show it: each saved
/// view to open or remove, then the row that saves what is on screen. It draws the keyboard
/// highlight that `SavedList` around it moves.
class SavedListPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 420;
    static constexpr int maximumRowsHeight = 420;
    /// The rows shown: every saved view in the popover, the first 13 when drawn statically.
    static constexpr int maximumRows = static_cast<int>(SavedViews::limit);
    static constexpr int maximumStaticRows = 13;

    /// What the panel asks of the screen that shows it.
    struct Host {
        /// A save can start: something is counted and the list is not full.
        std::function<bool()> canSave;
        /// The name of the saved view that holds what is on screen, if one does.
        std::function<std::optional<std::string>()> currentName;
        std::function<void(const SavedView&)> open;
        std::function<void()> startSave;
    };

    SavedListPanel(SavedViewList& list, Host host, SavedListDrawing drawing, QWidget* parent = nullptr);

    /// Reads the list and the host again: call when what is on screen changed.
    void refresh();

    /// The number of saved views, shown or not.
    int viewCount() const;
    /// The number of rows shown.
    int shownRowCount() const;

    std::optional<int> highlighted() const { return m_highlighted; }
    /// Highlights row `index` (the save row is the one after the last view) and scrolls it into view.
    void setHighlighted(std::optional<int> index);

    SavedRows& rows() const { return *m_rows; }
    bool canSave() const { return m_host.canSave(); }
    void openAt(int index);
    /// Starts a save, when one can start.
    void startSave();
    /// Removes the view of row `index`; a removal that cannot be written says so in the panel.
    void removeAt(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SavedViews shownViews() const;

    SavedViewList& m_list;
    Host m_host;
    SavedListDrawing m_drawing;
    std::optional<int> m_highlighted;
    QLabel* m_empty;
    /// The rows scroll in the popover; none when drawn statically.
    QScrollArea* m_scroll = nullptr;
    SavedRows* m_rows;
    QLabel* m_full;
    QLabel* m_problem;
    SaveRow* m_saveRow;
};

} // namespace corvel
