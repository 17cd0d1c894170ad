#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace corvel {

/// A button drawn as a link: its title alone, in the accent, with a pointing hand over it; faded
/// while disabled. Takes the keyboard focus where the screen offers it (`KeyboardFocus`).
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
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
