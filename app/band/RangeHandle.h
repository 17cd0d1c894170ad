#pragma once

#include <QString>
#include <QWidget>

#include "band/RangeDrag.h"

namespace corvel {

/// One handle of the date band as the keyboard and assistive technology meet it: it takes focus,
/// turns the arrow keys (a month, a year with Shift) and the increase and decrease actions into
/// steps, and Escape into a request to give focus back. It draws nothing and lets presses through:
/// the band draws the handles and takes every press on its track.
class RangeHandle : public QWidget {
    Q_OBJECT

public:
    RangeHandle(BandHandle which, QWidget* parent);

    BandHandle which() const { return m_which; }

    /// The month the handle stands on in words, read by assistive technology.
    const QString& valueText() const { return m_valueText; }
    void setValueText(const QString& text);

    /// A step asked for by assistive technology: a month on, or a month back.
    void adjust(int months);

signals:
    void stepped(int months);
    void escaped();
    /// Focus came or went, other than by another window taking it.
    void focusMoved();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    BandHandle m_which;
    QString m_valueText;
};

} // namespace corvel
