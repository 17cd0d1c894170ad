#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace corvel {

/// The flat button of the statistics screen's chart panel: its title in 12-pixel semibold tracked
/// capitals, at least 44 pixels tall, a fixed padding on either side, optionally a mark after the
/// title ("▾"), and by its look a 1.5-pixel outline and a fill. Never takes the keyboard focus; its
/// accessible name is the title as written.
class OutlinedButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr double borderWidth = 1.5;
    static constexpr int markSpacing = 8;

    /// The colours of a state of the button; without an outline colour it has none.
    struct Look {
        QColor ink;
        std::optional<QColor> fill;
        std::optional<QColor> outline;
        friend bool operator==(const Look&, const Look&) = default;
    };

    OutlinedButton(const QString& title, int padding, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    /// A mark drawn after the title in the regular weight, hidden from assistive technology.
    void setMark(const QString& mark);
    const Look& look() const { return m_look; }
    void setLook(const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Pressing never toggles the check by itself: whoever owns the button sets it.
    void nextCheckState() override { }

private:
    QString m_title;
    QString m_mark;
    int m_padding;
    Look m_look;
};

} // namespace corvel
