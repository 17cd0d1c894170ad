#pragma once

#include <QWidget>

#include "saved/SavedListKeys.h"
#include "saved/SavedListPanel.h"

namespace corvel {

/// The saved-view list that drops down from the statistics screen's "Saved" button: its panel
/// (`content`) and the keyboard. Up and Down move a highlight over the rows, Return acts on it;
/// Escape is left to the popover around it. Drawn statically, for a host that renders the screen,
/// it is its panel alone: it takes no focus and no keys.
class SavedList : public QWidget {
    Q_OBJECT

public:
    SavedList(SavedViewList& list, SavedListPanel::Host host, SavedListDrawing drawing, QWidget* parent = nullptr);

    /// The panel alone, without the keyboard.
    SavedListPanel& content() const { return *m_content; }
    /// Reads the list and the screen again: call when what is on screen changed.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activateHighlight();
    void moveHighlight(SavedListKeys::Move move);

    bool m_drawnForRender;
    SavedListPanel* m_content;
};

} // namespace corvel
