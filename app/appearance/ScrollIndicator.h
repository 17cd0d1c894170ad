#pragma once

#include <QObject>
#include <QRect>
#include <QStyle>

class QPainter;
class QScrollBar;
class QStyleOptionSlider;
class QTimer;
class QVariantAnimation;

namespace corvel {

/// What Corvel shows for a scroll bar: one thin rounded thumb in the palette's colours, with no arrow
/// buttons and no groove, lying over the content's trailing edge as the platform's automatic scroll
/// indicators do. It shows while its content scrolls or the pointer is over it, and fades away a
/// moment after. So that content that does not fit never hides rows without a hint, it also shows
/// for a moment, as after a scroll, when its view is shown, when the content's length changes, and
/// when a resize makes the content overflow; a view whose content fits shows none. The application's
/// style gives every scroll bar one and draws it, so that no view does anything of its own.
class ScrollIndicator : public QObject {
    Q_OBJECT

public:
    /// How thick a bar is: the strip of its content's edge it lies over.
    static constexpr int thickness = 10;
    /// How thick its thumb is drawn, at rest and with the pointer over it.
    static constexpr int thumbThickness = 6;
    static constexpr int hoveredThumbThickness = 8;
    /// The shortest thumb, however long the content.
    static constexpr int minimumThumbLength = 32;
    /// How long the indicator stays once the content stops scrolling or the pointer leaves it.
    static constexpr int restMilliseconds = 1000;
    static constexpr int fadeMilliseconds = 300;

    /// Gives `bar` its indicator, once.
    static void attach(QScrollBar& bar);
    static void detach(QScrollBar& bar);
    /// The indicator of `bar`; none for a widget that is not a scroll bar of this style.
    static ScrollIndicator* of(const QWidget* bar);

    /// Where a part of the bar lies in `option`'s rectangle: the thumb's room along the whole length,
    /// the pages before and after it, and no room for arrow buttons.
    static QRect part(const QStyleOptionSlider& option, QStyle::SubControl control);
    /// Draws the bar of `option`, as visible as the indicator of `bar` is (wholly, for none).
    static void paint(QPainter& painter, const QStyleOptionSlider& option, const QWidget* bar);

    /// From 0, at rest, to 1 while the content scrolls or the pointer is over the bar.
    double opacity() const { return m_opacity; }
    bool hovered() const { return m_hovered; }

signals:
    void opacityChanged(double opacity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrollIndicator(QScrollBar& bar);

    /// Shows the indicator at once and starts the wait before it fades.
    void wake();
    void fade();
    void setOpacity(double opacity);
    /// Looks at the content once the view has set both its range and its page, which it does one
    /// after the other: only together do they tell a resize of the view from a change of content.
    void contentMayHaveChanged();
    void lookAtContent();
    bool overflows() const;

    QScrollBar& m_bar;
    QTimer* m_rest;
    QVariantAnimation* m_fade;
    double m_opacity = 0;
    bool m_hovered = false;
    bool m_lookPending = false;
    bool m_overflowed = false;
    qint64 m_contentLength = 0;
};

} // namespace corvel
