#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

#include "widgets/KeyboardFocus.h"

namespace corvel {

/// A button drawn as a link: its title alone, in the accent, with a pointing hand over it; faded
/// while disabled. Takes the keyboard focus where the screen offers it (`KeyboardFocus`).
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    /// How far the title stands inside the button on every side: room for the focus ring, so that
    /// the ring never crosses the letters.
    static constexpr int titleInset = static_cast<int>(KeyboardFocus::ringWidth) + 1;

    LinkButton(const QString& title, const QColor& color, std::function<void()> action, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace corvel
