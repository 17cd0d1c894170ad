#pragma once

#include <QAbstractButton>

namespace corvel {

/// The base of the settings screen's option rows: a square-cornered row the width of its column and
/// 52 px tall, clickable over its whole rectangle. Whether it is selected (or switched on) is told
/// to it from the state it shows, never flipped by a click; assistive technology reads it as
/// checked. Takes the keyboard focus where the screen offers it (`KeyboardFocus`), and then wears the
/// ring inside its outline, apart from the outline that marks it selected.
class OptionRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 52;
    static constexpr double borderWidth = 1.5;

    explicit OptionRow(QWidget* parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Strokes the outline of `bounds` inside it, `width` px wide.
    static void strokeOutline(QPainter& painter, const QRectF& bounds, const QColor& color, double width);

protected:
    /// The focus ring, when the row has the focus; drawn last.
    void paintFocusRing(QPainter& painter) const;

    /// A click reports itself; what it changes comes back through `setSelected`.
    void nextCheckState() override { }
};

} // namespace corvel
