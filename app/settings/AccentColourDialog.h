#pragma once

#include <QColorDialog>
#include <QPointer>

#include <chrono>

#include "common/ThrottledCall.h"

namespace corvel {

class Appearance;

/// The picker of a colour of the user's own: a colour dialog without opacity that opens on the
/// accent in use. Every colour picked becomes the accent at once; the choice is stored at most
/// four times a second while colours are picked, and once more when the dialog closes. Opening and
/// closing it without picking changes nothing. Its buttons are those of the window, like a popover's.
class AccentColourDialog : public QColorDialog {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds writeInterval{250};

    /// `now` is the clock that spaces the writes.
    AccentColourDialog(Appearance& appearance, ThrottledCall::Now now, QWidget* parent = nullptr);

private:
    void pick(const QColor& color);
    void save();

    QPointer<Appearance> m_appearance;
    ThrottledCall m_write;
    bool m_picked = false;
};

} // namespace corvel
