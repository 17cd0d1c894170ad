#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace corvel {

/// The base of Corvel's popovers (the lens, split and saved-view lists): a popup
/// under the control that opened it, closed by Escape, by a click elsewhere or by its owner. However
/// it closes, `closed` runs once, so the owner writes its open flag back there. The click that
/// closes it by landing on its own toggle is not passed on, so the toggle does not open it again.
class Popover : public QWidget {
    Q_OBJECT

public:
    /// Space between the anchor's edge and the popover.
    static constexpr int gap = 6;

    Popover(QWidget* anchor, std::function<void()> closed);

    /// Where a popover that wants `wanted` goes for an anchor at `anchor` (all in screen
    /// coordinates), always within `area`: under the anchor, leading edges aligned, when it fits
    /// there; above it when it fits only there; otherwise on the side with more room, cut to that
    /// room, so its content scrolls. Moved aside, and narrowed, to stay within `area` across.
    static QRect placement(const QRect& anchor, const QSize& wanted, const QRect& area);
    /// Where a popover may lie: within its anchor's window, as far as the screen shows it.
    static QRect areaFor(const QRect& screen, const QRect& window);

    /// Puts `content` inside the popover's outline, scrolling when the popover is cut shorter than
    /// `content` wants. The popover then wants what `content` wants, and follows it when that changes.
    void setContent(QWidget* content);
    /// The scroll area around the content, once there is one.
    QScrollArea* scrollArea() const { return m_scroll; }

    /// Shows the popover at its placement by the anchor.
    void popUp();

    QWidget* anchor() const { return m_anchor; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void fitScrollArea();

    QPointer<QWidget> m_anchor;
    std::function<void()> m_closed;
    QScrollArea* m_scroll = nullptr;
};

} // namespace corvel
