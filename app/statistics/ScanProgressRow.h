#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "library/ScanActivity.h"
#include "widgets/AccessibleParts.h"

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace corvel {

class OutlinedButton;
class ShownStatisticCache;
class TextLine;

/// The line under the statistic strip while work runs on the sources shown: what the first job is
/// doing, how many more run, a button that stops or pauses it, and a thin bar of its progress,
/// which assistive technology reads as "Scan progress" and its whole percentage. It comes and goes
/// with a fade.
class ScanProgressRow : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int barHeight = 3;
    static constexpr int spacing = 6;
    static constexpr int barMilliseconds = 300;
    /// The screen's own change when its first job comes or goes: an ease in and out this long.
    static constexpr int fadeMilliseconds = 250;

    /// `stop` runs when the button is pressed; `showsName` puts the job's source name first.
    ScanProgressRow(
        bool showsName, const ShownStatisticCache& shown, std::function<void()> stop, QWidget* parent = nullptr);

    /// Shows `activity`, with `others` more jobs running.
    void present(const ScanActivity& activity, int others);
    /// Fades in, from wherever a fade out has come to; at once while the screen is not shown.
    void appear();
    /// Fades out, then hides, keeping its place until it is gone; at once while the screen is not
    /// shown.
    void leave();

    /// How opaque the row is drawn now, 0 to 1.
    double opacity() const;
    /// The fade, running while the row comes or goes.
    QVariantAnimation& fade() const { return *m_fade; }

    /// "Trip · Reading · 250 of 1,000 items · 2 more sources scanning".
    static QString statusText(const ScanActivity& activity, int others, bool showsName);
    /// "Pause" for the header pass, "Cancel" for a scan or the Photos database read.
    static QString stopTitle(const ScanActivity::Stop& stop);

    /// The width the bar's fill has reached, from 0 to 1.
    double shownFraction() const { return m_shown; }
    const std::optional<ScanFraction>& fraction() const { return m_fraction; }

    int accessiblePartCount() const override { return 1; }
    AccessiblePart accessiblePart(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF barRect() const;
    void fadeTo(double opacity);
    void setOpacity(double opacity);
    bool screenShown() const;

    bool m_showsName;
    const ShownStatisticCache& m_accent;
    TextLine* m_status;
    OutlinedButton* m_button;
    QVariantAnimation* m_fill;
    QGraphicsOpacityEffect* m_opacity;
    QVariantAnimation* m_fade;
    std::optional<ScanFraction> m_fraction;
    double m_shown = 0;
};

} // namespace corvel
