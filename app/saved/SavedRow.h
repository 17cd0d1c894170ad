#pragma once

#include <QWidget>

namespace corvel {

class SavedRowButton;

/// One saved view in the list: the button that opens it and its REMOVE button side by side, on the
/// rule colour while it is on screen, highlighted by the keys or hovered: under the pointer, or
/// drawn so for a host that renders the list. The buttons are known by the row's place:
/// "saved.view." and "saved.remove." followed by its index.
class SavedRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;

    SavedRow(QWidget* parent = nullptr);

    /// Shows the view `name` at place `index`; `drawnHovered` draws it hovered wherever the pointer is.
    void present(int index, const QString& name, bool current, bool highlighted, bool drawnHovered);

    /// Under the pointer.
    bool isHovered() const { return m_hovered; }
    /// Drawn hovered: under the pointer, or drawn so.
    bool looksHovered() const { return m_hovered || m_drawnHovered; }
    bool isCurrent() const { return m_current; }
    SavedRowButton& openButton() const { return *m_open; }
    SavedRowButton& removeButton() const { return *m_remove; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);
    void presentButtons();

    SavedRowButton* m_open;
    SavedRowButton* m_remove;
    QString m_name;
    bool m_current = false;
    bool m_highlighted = false;
    bool m_drawnHovered = false;
    bool m_hovered = false;
};

} // namespace corvel
