/*
 * Turns presses, drags, double clicks and key steps on a track of months into range requests to
 * the model, and redraws from what the model reports back. No range is kept here: slots, handle
 * frames and bars are worked out from the model's histogram and filters when needed. Gestures call
 * setRange with false while under way and with true at their end: on release, on reset, or when
 * m_settle runs out after key steps. Model changes come back through observe to refresh. A drag
 * lives in m_drag from press to release, and m_focus mirrors which handle has the keyboard.
 */
#include "band/RangeBand.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "band/RangeBandPainter.h"
#include "band/RangeBandText.h"
#include "band/RangeHandle.h"
#include "band/RangeResetButton.h"
#include "common/Observe.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

namespace {

constexpr int headerSpacing = 14;
// Together with the 40 px track and the 14 px year labels this makes up the 58 px of
// trackAreaHeight; change them together.
constexpr double trackSpacing = 4;
/// The track takes presses this far around it.
constexpr double hitMargin = 8;

} // namespace

RangeBand::RangeBand(
    StatisticsModel& model, std::function<void()> releaseFocus, const AccentColors& accent, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_releaseFocus(std::move(releaseFocus))
    , m_accent(accent)
    , m_yearDigits(RangeBandPainter::yearFont())
    , m_header(new QLabel(this))
    , m_reset(new RangeResetButton(this))
    , m_lower(new RangeHandle(BandHandle::lower, this))
    , m_upper(new RangeHandle(BandHandle::upper, this))
{
    setObjectName(QStringLiteral("range"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setObjectName(QStringLiteral("range.label"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(Fonts::capitals(Fonts::interfaceFont(12, QFont::DemiBold), 1.44));
    // Single shot, so starting it again during a run of keys postpones the one settle instead of
    // adding another.
    m_settle.setSingleShot(true);
    m_settle.setTimerType(Qt::PreciseTimer);
    m_settle.setInterval(settleDelay);
    connect(&m_settle, &QTimer::timeout, this, &RangeBand::settle);
    connect(m_reset, &QAbstractButton::clicked, this, &RangeBand::reset);
    for (RangeHandle* handle : {m_lower, m_upper}) {
        const BandHandle which = handle->which();
        connect(handle, &RangeHandle::stepped, this, [this, which](int months) { stepHandle(which, months); });
        connect(handle, &RangeHandle::escaped, this, [this, which] { escape(which); });
        connect(handle, &RangeHandle::focusMoved, this, &RangeBand::focusMoved);
    }
    using Field = StatisticsModel::Field;
    observe(this, &m_model, &StatisticsModel::changed,
        Field::filters | Field::histogram | Field::countedRange | Field::rangeCount | Field::isPartial,
        [this] { refresh(); });
    refresh();
}

// The handles are child widgets, deleted by QWidget's destructor after this class's members are
// gone. A connection left in place could then run focusMoved on destroyed members.
RangeBand::~RangeBand()
{
    // A focused handle loses the focus as the band goes: nothing of this band may hear of it.
    m_lower->disconnect(this);
    m_upper->disconnect(this);
}

void RangeBand::letGo()
{
    m_lower->clearFocus();
    m_upper->clearFocus();
    // A window that is not active sends no focus-out to the handle that had the focus.
    focusMoved();
}

void RangeBand::setAccent(const AccentColors& accent)
{
    m_accent = accent;
    update();
}

void RangeBand::reset()
{
    m_model.setRange(std::nullopt, true);
}

QSize RangeBand::sizeHint() const
{
    return {600, bandHeight};
}

QSize RangeBand::minimumSizeHint() const
{
    return {0, bandHeight};
}

QRectF RangeBand::trackRect() const
{
    // A band 600 px wide has a 584 px track starting at x = 8. A band narrower than both overhangs
    // gets a width of 0, not a negative one.
    const double width = std::max(0, this->width() - 2 * overhang);
    return {overhang, headerHeight + rowSpacing, width, RangeBandPainter::trackHeight};
}

RangeTrack RangeBand::track() const
{
    return RangeTrack(m_model.histogram(), trackRect().width());
}

RangeHandle& RangeBand::handle(BandHandle which) const
{
    return which == BandHandle::lower ? *m_lower : *m_upper;
}

RangeTrack::Slots RangeBand::liveSlots(const RangeTrack& track) const
{
    return track.slotsOf(m_model.filters().dateRange);
}

// The lower handle stands at the start of its slot and the upper at the end of its own, so a range
// of one month still has its handles a slot apart. The frame is 16 px wide, so an edge at track x
// = 0 puts its left side at 8 + 0 - 8 = 0, just inside the band; this is why the overhang must not
// shrink below half a handle.
QRectF RangeBand::handleFrame(const RangeTrack& track, RangeTrack::Slots live, BandHandle which) const
{
    const QRectF area = trackRect();
    const double x = which == BandHandle::lower ? track.slotStart(live.lower) : track.slotEnd(live.upper);
    const double half = RangeBandPainter::handleWidth / 2;
    return {area.left() + x - half, area.top(), RangeBandPainter::handleWidth, area.height()};
}

bool RangeBand::onTrack(const QPointF& position) const
{
    return track().count() > 0 && trackRect().adjusted(-hitMargin, -hitMargin, hitMargin, hitMargin).contains(position);
}

// Can be negative or beyond the track's width, since presses are taken in the margin around it and
// a drag may go further still.
double RangeBand::trackX(const QPointF& position) const
{
    return position.x() - trackRect().left();
}

// Showing the model --------------------------------------------------------------------------------------------

void RangeBand::refresh()
{
    const std::optional<DateRange>& counted = m_model.countedRange();
    m_header->setText(RangeBandText::header(m_model.histogram(), counted, m_model.rangeCount(), m_model.isPartial()));
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::WindowText, counted ? Palette::text : Palette::secondaryText);
    m_header->setPalette(palette);
    // Follows the live filter rather than the counted range, so the button appears as soon as a
    // drag narrows the range, before the header's count catches up.
    m_reset->setVisible(m_model.filters().dateRange.has_value());
    // Has to come after setText, because the label's size hint decides both its own width and
    // where the reset button starts.
    placeHeader();
    placeHandles();
    update();
}

void RangeBand::placeHeader()
{
    const QSize text = m_header->sizeHint();
    m_header->setGeometry(overhang, (headerHeight - text.height()) / 2, text.width(), text.height());
    m_reset->move(overhang + text.width() + headerSpacing, 0);
}

void RangeBand::placeHandles()
{
    const RangeTrack track = this->track();
    const bool shown = track.count() > 0;
    const RangeTrack::Slots live = liveSlots(track);
    for (RangeHandle* handle : {m_lower, m_upper}) {
        // Widget geometry is in whole pixels, so the frame is rounded outwards: 10.4 to 26.4
        // becomes 10 to 27. Painting uses the exact frame instead.
        handle->setGeometry(handleFrame(track, live, handle->which()).toAlignedRect());
        handle->setValueText(RangeBandText::handleValue(track, live, handle->which()));
        handle->setVisible(shown);
    }
}

void RangeBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const RangeTrack track = this->track();
    const QRectF area = trackRect();
    if (track.count() == 0) {
        const QRectF whole(area.left(), area.top(), area.width(), trackAreaHeight);
        RangeBandPainter::paintNotice(painter, whole, RangeBandText::trackNotice(m_model.histogram()));
        return;
    }
    const RangeTrack::Slots live = liveSlots(track);
    const std::vector<RangeTrack::Bar> bars = track.bars();
    const QColor accent = m_accent.color();
    RangeBandPainter::paintTrack(painter, area, bars, RangeTrack::largestBar(bars), live, accent);
    const QRectF years(area.left(), area.bottom() + trackSpacing, area.width(), RangeBandPainter::yearLabelsHeight);
    RangeBandPainter::paintYearLabels(painter, years, track.yearTicks(RangeBandPainter::yearTickSpacing), m_yearDigits);
    // Painted last, so the handles lie over the bars.
    for (const BandHandle which : {BandHandle::lower, BandHandle::upper}) {
        RangeBandPainter::paintHandle(
            painter, handleFrame(track, live, which), m_focus == which ? accent : Palette::text);
    }
}

void RangeBand::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeHandles();
}

// Drags and clicks ---------------------------------------------------------------------------------------------

void RangeBand::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !onTrack(event->position())) {
        event->ignore();
        return;
    }
    // Drops a drag whose release never arrived; otherwise dragChanged would carry on from its old
    // start instead of beginning at this press.
    m_drag.reset();
    dragChanged(trackX(event->position()));
}

void RangeBand::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag || !event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    dragChanged(trackX(event->position()));
}

void RangeBand::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag) {
        event->ignore();
        return;
    }
    dragEnded(trackX(event->position()));
}

void RangeBand::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !onTrack(event->position())) {
        event->ignore();
        return;
    }
    // The second press of a double click goes back to all time; the drag it began ends with nothing
    // left to settle, whether its press came before this event or never came.
    m_drag.reset();
    reset();
}

void RangeBand::dragChanged(double x)
{
    const RangeTrack track = this->track();
    if (!m_drag) {
        // The drag starts from the slots that are live at the press. It may name a handle to
        // focus, and that handle then also takes the arrow keys.
        m_drag = RangeDrag::begin(track, liveSlots(track), x);
        if (const std::optional<BandHandle> focus = m_drag->focusedHandle()) {
            handle(*focus).setFocus(Qt::MouseFocusReason);
        }
    }
    // Measured from the press, not from the previous move, so rounding to slots does not add up
    // over a long drag. On the press itself it is 0.
    const double translation = x - m_drag->startX;
    if (m_drag->follows(translation)) {
        m_model.setRange(m_drag->range(track, x, translation, false), false);
    }
}

void RangeBand::dragEnded(double x)
{
    // Needs a drag under way, which mouseReleaseEvent checks. It is copied out and cleared before
    // the model is told, so whatever reacts to the new range finds the band idle.
    const RangeDrag drag = *m_drag;
    m_drag.reset();
    const double translation = x - drag.startX;
    m_model.setRange(drag.range(track(), x, translation, drag.isClick(translation)), true);
}

// Keys and focus -------------------------------------------------------------------------------------------------

void RangeBand::stepHandle(BandHandle which, int months)
{
    const RangeTrack track = this->track();
    // Steps from the live range, which already holds the earlier unsettled steps, so quick presses
    // add up.
    const RangeTrack::Slots moved = steppedSlots(track, liveSlots(track), which, months);
    m_model.setRange(track.range(moved), false);
    // Presses at 0, 200 and 400 ms settle once, at about 750 ms.
    m_settle.start();
}

void RangeBand::settle()
{
    // Sends the range that is live now, not one remembered from the key press, so a reset made
    // during the wait is not undone.
    m_model.setRange(m_model.filters().dateRange, true);
}

void RangeBand::escape(BandHandle which)
{
    // The handle gives up the focus before the callback runs, so the callback is free to place it
    // elsewhere. The callback may be empty.
    handle(which).clearFocus();
    if (m_releaseFocus) {
        m_releaseFocus();
    }
}

void RangeBand::focusMoved()
{
    // Asks both handles instead of relying on which one signalled: a move from one to the other
    // can signal twice, and the second call then finds nothing changed.
    std::optional<BandHandle> focus;
    if (m_lower->hasFocus()) {
        focus = BandHandle::lower;
    } else if (m_upper->hasFocus()) {
        focus = BandHandle::upper;
    }
    if (focus == m_focus) {
        return;
    }
    m_focus = focus;
    // A press on the band leaves a focused handle alone: Qt gives click focus to the nearest
    // ancestor that takes it unless the pressed widget (or its proxy) already has focus.
    setFocusProxy(focus ? &handle(*focus) : nullptr);
    // Written only when it differs: moving between the handles changes m_focus but leaves the
    // model's flag set.
    if (m_model.handleFocused() != focus.has_value()) {
        m_model.setHandleFocused(focus.has_value());
    }
    update();
}

} // namespace corvel
