#pragma once

#include <QAbstractButton>

namespace corvel {

/// The last row of the saved-view list: "Save this view…", dimmed while no save can start, on the
/// rule colour while the keyboard highlights it.
class SaveRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 32;

    explicit SaveRow(QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_highlighted = false;
};

} // namespace corvel
