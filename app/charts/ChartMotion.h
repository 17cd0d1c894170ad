#pragma once

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "charts/ChartBlend.h"
#include "charts/ChartMark.h"
#include "common/Motion.h"

class QVariantAnimation;

namespace corvel {

class ChartPainter;

/// One whole drawing of a chart in a frame of a move: a painter with the marks it draws. A frame adds
/// its drawings up at their weights, which sum to 1.
struct ChartLayer {
    const ChartPainter* painter = nullptr;
    const std::vector<ChartMark>* marks = nullptr;
    double weight = 1;
};

/// A chart's move from what it drew to what it draws now. Between two drawings of one kind every
/// key's count moves from the one to the other, and each frame is laid out as a whole chart is; where
/// keys change their order, the chart laid out in the old order fades into the chart laid out in the
/// new one, both with their counts moving, so that no key jumps. A chart of another kind fades out
/// while the new one fades in. A move started on the way starts from what is drawn at that moment:
/// every drawing of the chart moves on from there to the new counts, and a chart of another kind goes
/// on fading out.
class ChartMotion : public QObject {
public:
    /// `frame` is called whenever what is drawn changes, the last time when the move has ended.
    ChartMotion(Motion motion, std::function<void()> frame, QObject* parent = nullptr);
    ~ChartMotion() override;

    /// `shown` moves in from what is drawn now, `previous` being the chart shown until now.
    void start(std::shared_ptr<ChartPainter> previous, std::shared_ptr<ChartPainter> shown);
    /// Ends the move where it is going.
    void stop();
    /// The chart shown was laid out anew in `rect`: the move goes on where it now lies, and the charts
    /// of another kind fading out are laid out there too.
    void retarget(const QRectF& rect);

    bool running() const;
    /// How far the move has come, 0 to 1, along its curve.
    double progress() const { return m_progress; }
    /// What is drawn now, while the move runs; the layers hold until the move next changes.
    std::vector<ChartLayer> layers() const;

    /// The animation that drives the move, for tests that set its time.
    QVariantAnimation& animation() const { return *m_animation; }

private:
    /// A chart of another kind on its way out: its painter and the scene it draws (none: its own) with
    /// the scene's marks as last laid out, at its weight when the move started.
    struct Leaving {
        std::shared_ptr<ChartPainter> painter;
        std::optional<ChartScene> scene;
        std::vector<ChartMark> marks;
        double weight = 0;
    };

    /// One drawing of the chart shown on its way to what it shows now: its counts move from where the
    /// move found them (no blend: the chart shown as it is), drawn in their old order and, where the
    /// new one differs, in the new one too, at its share of the chart shown.
    struct Source {
        std::optional<ChartBlend> blend;
        double share = 1;
        std::vector<ChartMark> marks;
        std::vector<ChartMark> newOrderMarks;
    };

    /// The drawings of the chart shown as they stand now, each with its share of it; none for the
    /// chart as it is.
    std::vector<std::pair<std::optional<ChartScene>, double>> drawn() const;
    /// Lets go of what no longer shows, and of the faintest drawings beyond the most kept.
    void trim();
    /// Lays out the scenes fading out where their painters now lie.
    void layOutLeaving();
    void begin();
    void advance(double progress);

    std::function<void()> m_frame;
    QVariantAnimation* m_animation;
    double m_progress = 1;
    std::shared_ptr<ChartPainter> m_shown;
    std::vector<Leaving> m_leaving;
    std::vector<Source> m_sources;
};

} // namespace corvel
