#pragma once

#include <QAbstractAnimation>
#include <QColor>
#include <QImage>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvel::test {

/// While it lives, no animation of this thread moves by itself: a test sets an animation's time
/// and looks at the frame it draws, however long its checks take.
class HeldAnimationClock : public QAnimationDriver {
public:
    HeldAnimationClock() { install(); }
    ~HeldAnimationClock() override { uninstall(); }
    HeldAnimationClock(const HeldAnimationClock&) = delete;
    HeldAnimationClock& operator=(const HeldAnimationClock&) = delete;

    qint64 elapsed() const override { return 0; }
};

/// How a frame drawn part way through a fade differs from an opacity transition at `progress`:
/// the old picture at 1 − progress over the background, and the new one at `progress` over that.
struct FadeFrameCheck {
    /// Pixels more than a few levels away from that mix.
    int offTheMix = 0;
    /// Pixels where either picture draws but the frame shows the background alone.
    int bare = 0;
};

inline FadeFrameCheck checkFadeFrame(
    const QImage& before, const QImage& frame, const QImage& after, const QColor& background, double progress)
{
    FadeFrameCheck check;
    if (before.size() != frame.size() || after.size() != frame.size()) {
        check.offTheMix = frame.width() * frame.height();
        return check;
    }
    const QImage old = before.convertToFormat(QImage::Format_RGB32);
    const QImage drawn = frame.convertToFormat(QImage::Format_RGB32);
    const QImage fresh = after.convertToFormat(QImage::Format_RGB32);
    const QRgb ground = background.rgb();
    const auto distance = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    const double p = progress;
    const auto mix = [p](int o, int n, int g) { return p * n + (1 - p) * ((1 - p) * o + p * g); };
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* oldLine = reinterpret_cast<const QRgb*>(old.constScanLine(y));
        const auto* drawnLine = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* freshLine = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb o = oldLine[x];
            const QRgb d = drawnLine[x];
            const QRgb n = freshLine[x];
            const double off = std::max({std::abs(qRed(d) - mix(qRed(o), qRed(n), qRed(ground))),
                std::abs(qGreen(d) - mix(qGreen(o), qGreen(n), qGreen(ground))),
                std::abs(qBlue(d) - mix(qBlue(o), qBlue(n), qBlue(ground)))});
            check.offTheMix += off > 3 ? 1 : 0;
            check.bare += distance(d, ground) <= 1 && std::max(distance(o, ground), distance(n, ground)) >= 16 ? 1 : 0;
        }
    }
    return check;
}

} // namespace corvel::test
