#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "saved/SavedListKeys.h"
#include "saved/SavedViewList.h"

class QLabel;
class QScrollArea;

namespace corvel {

class SavedRows;
class SaveRow;

/// The saved-view list that drops down from the statistics screen's "Saved" button: each saved
/// view to open or remove, then the row that saves what is on screen. Up and Down move a highlight
/// over the rows, Return acts on it; Escape is left to the popover around it.
class SavedListPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 420;
    static constexpr int maximumRowsHeight = 420;

    /// What the panel asks of the screen that shows it.
    struct Host {
        /// A save can start: something is counted and the list is not full.
        std::function<bool()> canSave;
        /// The name of the saved view that holds what is on screen, if one does.
        std::function<std::optional<std::string>()> currentName;
        std::function<void(const SavedView&)> open;
        std::function<void()> startSave;
    };

    SavedListPanel(SavedViewList& list, Host host, QWidget* parent = nullptr);

    /// Reads the list and the host again: call when what is on screen changed.
    void refresh();

    std::optional<int> highlighted() const { return m_highlighted; }
    SavedRows& rows() const { return *m_rows; }
    bool canSave() const { return m_host.canSave(); }
    /// Removes the view of row `index`; a removal that cannot be written says so in the panel.
    void removeAt(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openAt(int index);
    void startSave();
    void activateHighlight();
    void moveHighlight(SavedListKeys::Move move);

    SavedViewList& m_list;
    Host m_host;
    std::optional<int> m_highlighted;
    QLabel* m_empty;
    QScrollArea* m_scroll;
    SavedRows* m_rows;
    QLabel* m_full;
    QLabel* m_problem;
    SaveRow* m_saveRow;
};

} // namespace corvel
