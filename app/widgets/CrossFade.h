#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace corvel {

/// Fades a picture of what an area showed into what it shows now, then goes: the old picture leaves
/// while the area's own content comes, both as if drawn over the area's background. The content stays
/// live under the fade (it takes keys, clicks and its own changes at once); clicks pass through.
class CrossFade : public QWidget {
    Q_OBJECT

public:
    static constexpr int milliseconds = 200;

    /// Makes `change` to `area` and fades from what the area drew before it over `duration` ms, when the
    /// area is on show; a fade still running over the area is part of what it drew, and the new one
    /// takes its place.
    static void run(QWidget& area, QColor background, const std::function<void()>& change, int duration = milliseconds);

    /// Covers `area` (its parent), which already shows its new content, and starts at once; deletes
    /// itself when done. A fade still running over the area is to be deleted first.
    CrossFade(QWidget* area, QPixmap before, QColor background, int duration = milliseconds);

    /// The fade running over `area`, if any.
    static CrossFade* over(const QWidget* area);
    /// How far it has come, 0 to 1 on the ease-in-out curve.
    double progress() const { return m_progress; }
    /// The fade's clock, running from its start.
    QVariantAnimation* animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_before;
    QColor m_background;
    QVariantAnimation* m_animation;
    double m_progress = 0;
};

} // namespace corvel
