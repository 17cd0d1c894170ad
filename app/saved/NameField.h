#pragma once

#include <QLineEdit>

class QPainter;

namespace corvel {

/// The save sheet's name field: plain text at 15 px in a 44 px box outlined at 1.5 px, which keeps
/// at most `characterLimit` user-perceived characters. The cut applies to what the user types or
/// pastes, once an input method has committed it, never to a text set by the program.
class NameField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int characterLimit = 40;
    static constexpr int fieldHeight = 44;
    /// Between the box's sides and the text.
    static constexpr int inset = 12;
    static constexpr double borderWidth = 1.5;

    explicit NameField(const QString& text, QWidget* parent = nullptr);

    /// The first `characterLimit` characters of `text`, never splitting one.
    static QString cut(const QString& text);
    /// Outlines a field's box, `bounds`.
    static void paintOutline(QPainter& painter, const QRect& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void keepShort();
};

} // namespace corvel
