#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "library/ScanActivity.h"
#include "widgets/AccessibleParts.h"

class QVariantAnimation;

namespace corvel {

class OutlinedButton;
class ShownStatisticCache;
class TextLine;

/// The line under the statistic strip while work runs on the sources shown: what the first job is
/// doing, how many more run, a button that stops or pauses it, and a thin bar of its progress,
/// which assistive technology reads as "Scan progress" and its whole percentage.
class ScanProgressRow : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int barHeight = 3;
    static constexpr int spacing = 6;
    static constexpr int barMilliseconds = 300;

    /// `stop` runs when the button is pressed; `showsName` puts the job's source name first.
    ScanProgressRow(
        bool showsName, const ShownStatisticCache& shown, std::function<void()> stop, QWidget* parent = nullptr);

    /// Shows `activity`, with `others` more jobs running.
    void present(const ScanActivity& activity, int others);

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

    bool m_showsName;
    const ShownStatisticCache& m_accent;
    TextLine* m_status;
    OutlinedButton* m_button;
    QVariantAnimation* m_fill;
    std::optional<ScanFraction> m_fraction;
    double m_shown = 0;
};

} // namespace corvel
