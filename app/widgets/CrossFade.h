#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace corvel {

/// Fades one picture of an area into another over it, then goes: the old content leaves while the
/// new one comes, both drawn over the area's background. Clicks pass through to the area below.
class CrossFade : public QWidget {
    Q_OBJECT

public:
    static constexpr int milliseconds = 200;

    /// Covers `area` (its parent) and starts at once; deletes itself when done. A fade still running
    /// over the area is to be deleted first, before the area is grabbed.
    CrossFade(QWidget* area, QPixmap before, QPixmap after, QColor background);

    /// Lays out `area` and everything in it at once, so that it can be grabbed as it will show.
    static void layOutNow(QWidget& area);

    /// The fade running over `area`, if any.
    static CrossFade* over(const QWidget* area);
    /// How far it has come, 0 to 1 on the ease-in-out curve.
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_before;
    QPixmap m_after;
    QColor m_background;
    QVariantAnimation* m_animation;
    double m_progress = 0;
};

} // namespace corvel
