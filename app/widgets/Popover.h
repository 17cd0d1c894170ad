#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

namespace corvel {

/// The base of Corvel's popovers (the lens, split and saved-view lists, the colour picker): a popup
/// under the control that opened it, closed by Escape, by a click elsewhere or by its owner. However
/// it closes, `closed` runs once, so the owner writes its open flag back there. The click that
/// closes it by landing on its own toggle is not passed on, so the toggle does not open it again.
class Popover : public QWidget {
    Q_OBJECT

public:
    /// Space between the anchor's bottom edge and the popover.
    static constexpr int gap = 6;

    Popover(QWidget* anchor, std::function<void()> closed);

    /// Where a popover of `size` goes for an anchor at `anchor` (both in screen coordinates): under
    /// it, leading edges aligned; above it when there is no room below; moved aside to stay within
    /// `area`.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& area);
    /// Where a popover may lie: across, within its anchor's window, as a list dropped from a
    /// control at the window's edge should; down, within the screen.
    static QRect areaFor(const QRect& screen, const QRect& window);

    /// Shows the popover at its placement on the anchor's screen.
    void popUp();

    QWidget* anchor() const { return m_anchor; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    std::function<void()> m_closed;
};

} // namespace corvel
