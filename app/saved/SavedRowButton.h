#pragma once

#include <QAbstractButton>

namespace corvel {

/// One of the two buttons of a saved view's row: the one that opens the view (a mark when it is on
/// screen, then its name shortened in the middle) or its REMOVE button, which shows and takes
/// clicks only while the pointer is over the row. Assistive technology presses either at any time,
/// having no pointer to hover the row with.
class SavedRowButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Part { open, remove };

    SavedRowButton(Part part, QWidget* parent = nullptr);

    Part part() const { return m_part; }
    /// The view's name; `current` when it holds what is on screen; `rowHovered` while the pointer
    /// is over the row.
    void present(const QString& name, bool current, bool rowHovered);
    bool isCurrent() const { return m_current; }
    /// "current view" for the open button of the view on screen, else nothing.
    QString accessibleValue() const;

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& point) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintOpen(QPainter& painter) const;

    Part m_part;
    QString m_name;
    bool m_current = false;
    bool m_rowHovered = false;
};

} // namespace corvel
