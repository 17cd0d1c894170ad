/*
 * Keeps a column of SavedRow widgets in step with the views it is given. showViews copies the
 * views, adds or drops rows at the end until the count matches, then presents each view to the row
 * at its index, reusing the rows already there. Clicks leave through the two callbacks with the
 * row's index.
 */
#include "saved/SavedRows.h"

#include "saved/SavedRowButton.h"

namespace corvel {

SavedRows::SavedRows(std::function<void(int)> open, std::function<void(int)> remove, QWidget* parent)
    : QWidget(parent)
    , m_open(std::move(open))
    , m_remove(std::move(remove))
{
    setObjectName(QStringLiteral("saved.rows"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SavedRows::showViews(const SavedViews& views, const std::optional<std::string>& currentName,
    std::optional<int> highlighted, const std::optional<std::string>& drawnHovered)
{
    m_views = views;
    const int count = static_cast<int>(m_views.views.size());
    setRowCount(count);
    for (int index = 0; index < count; ++index) {
        const std::string& name = m_views.views.at(static_cast<std::size_t>(index)).name;
        // An empty optional equals no value, so without a current name or highlight no row is
        // marked. A highlight on the save row equals the count and matches no row here either.
        row(index).present(
            index, QString::fromStdString(name), currentName == name, highlighted == index, drawnHovered == name);
    }
    setFixedHeight(rowHeight * count);
    // Done without waiting for a resize event, which Qt holds back while the widget is hidden.
    placeRows();
}

void SavedRows::setRowCount(int count)
{
    while (static_cast<int>(m_rows.size()) > count) {
        // A row may go while its own button's click is being handled: it is deleted afterwards.
        SavedRow* gone = m_rows.back();
        m_rows.pop_back();
        gone->hide();
        gone->deleteLater();
    }
    while (static_cast<int>(m_rows.size()) < count) {
        // Captured by value, this stays right because rows come and go only at the end of the
        // column.
        const int index = static_cast<int>(m_rows.size());
        auto* made = new SavedRow(this);
        connect(&made->openButton(), &QAbstractButton::clicked, this, [this, index] { m_open(index); });
        connect(&made->removeButton(), &QAbstractButton::clicked, this, [this, index] { m_remove(index); });
        m_rows.push_back(made);
        // A child added to a parent that is already visible stays hidden until it is shown.
        made->show();
    }
}

void SavedRows::placeRows()
{
    for (int index = 0; index < static_cast<int>(m_rows.size()); ++index) {
        row(index).setGeometry(rowRect(index));
    }
}

bool SavedRows::isCurrent(int index) const
{
    return row(index).isCurrent();
}

std::optional<int> SavedRows::hovered() const
{
    for (int index = 0; index < static_cast<int>(m_rows.size()); ++index) {
        // Counts the real pointer only, not a row that is merely drawn hovered.
        if (row(index).isHovered()) {
            return index;
        }
    }
    return std::nullopt;
}

QRect SavedRows::rowRect(int index) const
{
    return QRect(0, index * rowHeight, width(), rowHeight);
}

QSize SavedRows::sizeHint() const
{
    return {420, rowHeight * static_cast<int>(m_views.views.size())};
}

void SavedRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

} // namespace corvel
