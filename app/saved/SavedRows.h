#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "views/SavedViews.h"
#include "widgets/AccessibleParts.h"

namespace corvel {

/// The rows of the saved-view list, painted: a mark for the view on screen, the name shortened in
/// the middle, and a REMOVE button that shows and takes clicks only while the pointer is over its
/// row. A click elsewhere on a row opens its view.
class SavedRows : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;
    static constexpr int inset = 12;

    SavedRows(std::function<void(int index)> open, std::function<void(int index)> remove, QWidget* parent = nullptr);

    /// What the rows show: the views, the name of the one on screen, the keyboard highlight.
    void show(const SavedViews& views, const std::optional<std::string>& currentName, std::optional<int> highlighted);

    const SavedViews& views() const { return m_views; }
    bool isCurrent(int index) const;
    std::optional<int> hovered() const { return m_hovered; }

    /// Where row `index` lies, and its REMOVE button within it.
    QRect rowRect(int index) const;
    QRect removeRect(int index) const;
    /// The row under `point`, if any.
    std::optional<int> rowAt(const QPoint& point) const;

    QSize sizeHint() const override;

    /// For each view, its open button, then its remove button: pressable by assistive technology,
    /// which has no pointer to hover the row with.
    int accessiblePartCount() const override;
    AccessiblePart accessiblePart(int index) const override;
    void pressAccessiblePart(int index) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(std::optional<int> row);
    void paintRow(QPainter& painter, int index) const;

    std::function<void(int)> m_open;
    std::function<void(int)> m_remove;
    SavedViews m_views;
    std::optional<std::string> m_currentName;
    std::optional<int> m_highlighted;
    std::optional<int> m_hovered;
};

} // namespace corvel
