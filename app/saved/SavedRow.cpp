/*
 * Lays out the two buttons of a row and gives both the same state. present brings in the view's
 * state and the enter and leave events the pointer's; a change of either kind goes through
 * presentButtons and repaints the background, so that the row and its buttons agree on whether it
 * looks hovered.
 */
#include "saved/SavedRow.h"

#include <QHBoxLayout>
#include <QPainter>

#include "appearance/Palette.h"
#include "saved/SavedRowButton.h"

namespace corvel {

SavedRow::SavedRow(QWidget* parent)
    : QWidget(parent)
    , m_open(new SavedRowButton(SavedRowButton::Part::open, this))
    , m_remove(new SavedRowButton(SavedRowButton::Part::remove, this))
{
    setFixedHeight(rowHeight);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    // The open button takes all the spare width; REMOVE keeps to its size hint.
    line->addWidget(m_open, 1);
    line->addWidget(m_remove);
}

void SavedRow::present(int index, const QString& name, bool current, bool highlighted, bool drawnHovered)
{
    const QString place = QString::number(index);
    // Set before the comparison below, which leaves the index out: a row given a new place with
    // the same contents would otherwise keep its old names.
    m_open->setObjectName(QStringLiteral("saved.view.") + place);
    m_remove->setObjectName(QStringLiteral("saved.remove.") + place);
    if (name == m_name && current == m_current && highlighted == m_highlighted && drawnHovered == m_drawnHovered) {
        return;
    }
    m_name = name;
    m_current = current;
    m_highlighted = highlighted;
    m_drawnHovered = drawnHovered;
    presentButtons();
    update();
}

void SavedRow::presentButtons()
{
    m_open->present(m_name, m_current, looksHovered());
    m_remove->present(m_name, m_current, looksHovered());
}

void SavedRow::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

// Moving onto a button does not leave the row, because the buttons are its children, so REMOVE
// stays shown as the pointer reaches it.
void SavedRow::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void SavedRow::setHovered(bool hovered)
{
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    presentButtons();
    update();
}

void SavedRow::paintEvent(QPaintEvent*)
{
    if (m_current || m_highlighted || looksHovered()) {
        QPainter(this).fillRect(rect(), Palette::rule);
    }
}

} // namespace corvel
