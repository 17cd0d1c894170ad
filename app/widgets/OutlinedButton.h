#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace corvel {

/// The flat outlined button of the statistics screen: its title in small tracked capitals inside a
/// rectangle stroked 1.5 px, at least 30 px tall, centred in a click area at least 44 px tall. No
/// chrome of the platform, no keyboard focus; its accessible name is the title as written, and it
/// may carry an accessible value, such as what a picker has chosen.
class OutlinedButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr int outlineHeight = 30;
    static constexpr double borderWidth = 1.5;

    /// `padding` is the room left and right of the title; `action` runs on each click.
    OutlinedButton(const QString& identifier, const QString& title, int padding, std::function<void()> action,
        QWidget* parent = nullptr);

    void setTitle(const QString& title);
    /// The colour of title and outline; the screen's text colour unless set.
    void setInk(const QColor& ink);
    /// What assistive technology reads as the button's value; none unless set.
    void setAccessibleValue(const QString& value);
    const QString& accessibleValue() const { return m_accessibleValue; }

    /// The outlined rectangle within the button.
    QRectF outline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_padding;
    QColor m_ink;
    QString m_accessibleValue;
};

} // namespace corvel
