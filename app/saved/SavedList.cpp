/*
 * Turns key presses into moves of the panel's highlight and actions on the highlighted row. The
 * highlight itself lives in the panel: an arrow key reads it, has SavedListKeys::moved work out
 * the next row and writes it back, while Return reads it to choose between opening a view and
 * starting a save.
 */
#include "saved/SavedList.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace corvel {

// m_drawnForRender is declared before m_content and so is read from `drawing` before that is moved
// into the panel; keep this order.
SavedList::SavedList(SavedViewList& list, SavedListPanel::Host host, SavedListDrawing drawing, QWidget* parent)
    : QWidget(parent)
    , m_drawnForRender(drawing.drawnForRender)
    , m_content(new SavedListPanel(list, std::move(host), std::move(drawing), this))
{
    setFocusPolicy(m_drawnForRender ? Qt::NoFocus : Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_content);
}

void SavedList::refresh()
{
    m_content->refresh();
}

void SavedList::activateHighlight()
{
    const std::optional<int> highlighted = m_content->highlighted();
    if (!highlighted) {
        return;
    }
    // With 3 views, highlight 2 opens the last one and 3 is the save row.
    if (*highlighted < m_content->viewCount()) {
        m_content->openAt(*highlighted);
        return;
    }
    m_content->startSave();
}

void SavedList::moveHighlight(SavedListKeys::Move move)
{
    m_content->setHighlighted(
        SavedListKeys::moved(m_content->highlighted(), move, m_content->viewCount(), m_content->canSave()));
}

void SavedList::keyPressEvent(QKeyEvent* event)
{
    if (m_drawnForRender) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        moveHighlight(SavedListKeys::Move::up);
        return;
    case Qt::Key_Down:
        moveHighlight(SavedListKeys::Move::down);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateHighlight();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace corvel
