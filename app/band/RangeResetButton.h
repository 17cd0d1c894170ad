#pragma once

#include <QAbstractButton>

namespace corvel {

/// The band's "Reset" button: the word in small capitals inside a 1 px outline, 20 px high. It
/// takes no focus.
class RangeResetButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RangeResetButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvel
