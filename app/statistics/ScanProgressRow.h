#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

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
/// which assistive technology reads as "Scan progress" and its whole percentage. It comes in by
/// growing from nothing to its full height as it fades in, and leaves the same way back, so that
/// the screen can move what lies below it along; another job taking the first place cross-fades in.
class ScanProgressRow : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int barHeight = 3;
    static constexpr int spacing = 6;
    static constexpr int barMilliseconds = 300;
    /// The screen's own change when its first job comes, goes or changes: an ease in and out this long.
    static constexpr int fadeMilliseconds = 250;

    /// `stop` runs when the button is pressed; `showsName` puts the job's source name first. The row
    /// starts out of sight.
    ScanProgressRow(
        bool showsName, const ShownStatisticCache& shown, std::function<void()> stop, QWidget* parent = nullptr);

    /// Shows `activity`, with `others` more jobs running. A job other than the one on show cross-fades
    /// in from what the row draws, while the row is on screen.
    void present(const ScanActivity& activity, int others);
    /// Comes in, from wherever a leave has come to; at once while the screen is not shown.
    void appear();
    /// Goes out, then hides; at once while the screen is not shown.
    void leave();

    /// How far the row has come in, 0 to 1 along the fade's curve: its opacity, and the share of its
    /// full height it takes.
    double shown() const { return m_in; }
    /// The row's height once it is all in.
    int fullHeight() const;
    /// The fade, running while the row comes or goes.
    QVariantAnimation& fade() const { return *m_fade; }
    /// The line of text and button and the bar under it, drawn at the full height however much of
    /// it the row shows.
    QWidget& content() const { return *m_content; }

    /// "Trip · Reading · 250 of 1,000 items · 2 more sources scanning".
    static QString statusText(const ScanActivity& activity, int others, bool showsName);
    /// "Pause" for the header pass, "Cancel" for a scan or the Photos database read.
    static QString stopTitle(const ScanActivity::Stop& stop);

    /// The width the bar's fill has reached, from 0 to 1.
    double shownFraction() const { return m_shown; }
    const std::optional<ScanFraction>& fraction() const { return m_fraction; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int accessiblePartCount() const override { return 1; }
    AccessiblePart accessiblePart(int index) const override;

signals:
    /// The row grew or shrank on its way in or out.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF barRect() const;
    void paintBar(QPainter& painter) const;
    void showActivity(const ScanActivity& activity, int others);
    void fadeTo(double in);
    void setIn(double in);
    bool screenShown() const;

    bool m_showsName;
    const ShownStatisticCache& m_accent;
    QWidget* m_content;
    TextLine* m_status;
    OutlinedButton* m_button;
    QVariantAnimation* m_fill;
    QGraphicsOpacityEffect* m_opacity;
    QVariantAnimation* m_fade;
    std::optional<std::string> m_job;
    std::optional<ScanFraction> m_fraction;
    double m_shown = 0;
    double m_in = 0;
};

} // namespace corvel
