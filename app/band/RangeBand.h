#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "appearance/AccentColors.h"
#include "band/RangeDrag.h"
#include "band/RangeTrack.h"
#include "widgets/EqualDigits.h"

class QLabel;

namespace corvel {

class RangeHandle;
class RangeResetButton;
class StatisticsModel;

/// The date band under the statistics screen: how the selection's photos spread over the months,
/// which months the statistics count and how many photos that is, and two handles that narrow the
/// statistics to a range of whole months. Reads the model's histogram, live range, counted range,
/// range count and partial flag; changes the range only through `StatisticsModel::setRange`
/// (unsettled while a drag or a run of keys goes on), and writes only `handleFocused` besides.
///
/// Its bars, handles and reset button follow the live range at once; the header follows the
/// counted range. The handles are its only parts that take focus.
class RangeBand : public QWidget {
    Q_OBJECT

public:
    /// The band draws and takes presses this far beyond its track on either side: whoever places it
    /// gives it that much of its own margin.
    static constexpr int overhang = 8;
    static constexpr int headerHeight = 20;
    static constexpr int rowSpacing = 6;
    static constexpr int trackAreaHeight = 58;
    static constexpr int bandHeight = headerHeight + rowSpacing + trackAreaHeight;
    /// A run of key presses settles this long after the last one.
    static constexpr std::chrono::milliseconds settleDelay{350};

    /// `releaseFocus` hands keyboard focus back to the screen.
    RangeBand(StatisticsModel& model, std::function<void()> releaseFocus, const AccentColors& accent = {},
        QWidget* parent = nullptr);
    /// Leaves the model alone as it goes, whatever its handles do on the way: what listens to the
    /// model may be going too. Whoever removes a band whose model stays has it `letGo` first.
    ~RangeBand() override;

    void setAccent(const AccentColors& accent);

    /// Takes the keyboard from a focused handle and clears the model's flag: the model outlives its
    /// screen, and a flag left set would keep its next screen's arrow keys from the statistics.
    void letGo();

    /// All time, settled: the reset button and a double click.
    void reset();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Where the track's bars stand, in the band's coordinates.
    QRectF trackRect() const;
    RangeTrack track() const;
    QLabel& header() const { return *m_header; }
    RangeResetButton& resetButton() const { return *m_reset; }
    RangeHandle& handle(BandHandle which) const;
    std::optional<BandHandle> focusedHandle() const { return m_focus; }
    /// The settle after the last key press is under way.
    bool settling() const { return m_settle.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool onTrack(const QPointF& position) const;
    double trackX(const QPointF& position) const;
    RangeTrack::Slots liveSlots(const RangeTrack& track) const;
    /// The 16 px frame a handle is drawn in, centred on its edge of the live range.
    QRectF handleFrame(const RangeTrack& track, RangeTrack::Slots live, BandHandle which) const;

    void refresh();
    void placeHeader();
    void placeHandles();

    void dragChanged(double x);
    void dragEnded(double x);
    void stepHandle(BandHandle which, int months);
    void settle();
    void escape(BandHandle which);
    void focusMoved();

    StatisticsModel& m_model;
    std::function<void()> m_releaseFocus;
    AccentColors m_accent;
    EqualDigits m_yearDigits;
    QLabel* m_header;
    RangeResetButton* m_reset;
    RangeHandle* m_lower;
    RangeHandle* m_upper;
    std::optional<BandHandle> m_focus;
    std::optional<RangeDrag> m_drag;
    QTimer m_settle;
};

} // namespace corvel
