#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saved/SavedRow.h"
#include "views/SavedViews.h"

namespace corvel {

/// The rows of the saved-view list, one under the other in stored order: each opens its view or,
/// with its REMOVE button, removes it.
class SavedRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = SavedRow::rowHeight;

    SavedRows(std::function<void(int index)> open, std::function<void(int index)> remove, QWidget* parent = nullptr);

    /// What the rows show: the views, the name of the one on screen, the keyboard highlight and the
    /// name of a row to draw hovered wherever the pointer is.
    void showViews(const SavedViews& views, const std::optional<std::string>& currentName,
        std::optional<int> highlighted, const std::optional<std::string>& drawnHovered);

    const SavedViews& views() const { return m_views; }
    bool isCurrent(int index) const;
    /// The row under the pointer, if any.
    std::optional<int> hovered() const;
    SavedRow& row(int index) const { return *m_rows.at(static_cast<std::size_t>(index)); }

    /// Where row `index` lies.
    QRect rowRect(int index) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setRowCount(int count);
    void placeRows();

    std::function<void(int)> m_open;
    std::function<void(int)> m_remove;
    SavedViews m_views;
    std::vector<SavedRow*> m_rows;
};

} // namespace corvel
