#pragma once

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

#include "charts/ChartMark.h"
#include "common/Motion.h"

class QVariantAnimation;

namespace corvel {

class ChartPainter;

/// A chart's move from what it drew to what it draws now: its marks move from one drawing to the
/// other; a chart of another kind fades out while the new one fades in. A new move started on the
/// way starts from what is drawn at that moment.
class ChartMotion : public QObject {
public:
    /// `frame` is called whenever what is drawn changes, the last time when the move has ended.
    ChartMotion(Motion motion, std::function<void()> frame, QObject* parent = nullptr);
    ~ChartMotion() override;

    /// Moves the marks `from` to `to`.
    void start(std::vector<ChartMark> from, std::vector<ChartMark> to);
    /// Fades `leaving`, a chart of another kind, out over the new one.
    void fade(std::unique_ptr<ChartPainter> leaving);
    /// Ends the move where it is going.
    void stop();
    /// The chart was laid out anew in `rect`: the move goes on to `to`, the new chart's marks, and a
    /// chart fading out is laid out there too.
    void retarget(std::vector<ChartMark> to, const QRectF& rect);

    bool running() const;
    /// How far the move has come, 0 to 1, along its curve.
    double progress() const { return m_progress; }
    /// The marks drawn now, while marks move.
    const std::vector<ChartMark>& marks() const { return m_marks; }
    bool movesMarks() const { return m_movesMarks; }
    /// The chart fading out, while one does.
    const ChartPainter* leaving() const { return m_leaving.get(); }

    /// The animation that drives the move, for tests that set its time.
    QVariantAnimation& animation() const { return *m_animation; }

private:
    void begin();
    void advance(double progress);

    std::function<void()> m_frame;
    QVariantAnimation* m_animation;
    double m_progress = 1;
    std::vector<ChartMark> m_from;
    std::vector<ChartMark> m_to;
    std::vector<ChartMark> m_marks;
    bool m_movesMarks = false;
    std::unique_ptr<ChartPainter> m_leaving;
};

} // namespace corvel
