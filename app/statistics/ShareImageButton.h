#pragma once

#include <functional>

#include "widgets/OutlinedButton.h"

namespace corvel {

/// "Share image": asks for a picture of the chart. Without an action there is nothing to share,
/// and the button is drawn subdued and cannot be pressed.
class ShareImageButton : public OutlinedButton {
    Q_OBJECT

public:
    explicit ShareImageButton(QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(m_action); }
    /// The colour of the title and the outline.
    const QColor& ink() const { return m_ink; }

private:
    std::function<void()> m_action;
    QColor m_ink;
};

} // namespace corvel
