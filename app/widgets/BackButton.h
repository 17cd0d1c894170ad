#pragma once

#include <QAbstractButton>

#include <functional>

namespace corvel {

/// The way back to the sources screen at the top left of a screen: an arrow and "Sources" in small
/// tracked capitals, at least 44 px tall, clickable over its whole rectangle. Assistive technology
/// reads "Sources" only. Takes the keyboard focus only where a screen offers it (`KeyboardFocus`).
class BackButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr int spacing = 8;

    explicit BackButton(std::function<void()> back, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvel
