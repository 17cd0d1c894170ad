/*
 * Shows the progress of one job with two separate animations: `m_fill` moves the bar's width and
 * `m_fade` moves the row in and out. `present` sets the text, button and fraction, while `appear`
 * and `leave` only set the direction of the fade. Each fade step goes through `setIn`, which ties
 * opacity and height to the one value `m_in`. The content keeps its full height throughout, and
 * the row uncovers it from the top as it grows. Either animation, when redirected, starts from the
 * value it has reached, so nothing jumps.
 */
#include "statistics/ScanProgressRow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/EaseInOut.h"
#include "common/Observe.h"
#include "statsmodel/ShownStatistic.h"
#include "widgets/CrossFade.h"
#include "widgets/OutlinedButton.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

/// The row's line and bar, always at their full height: it draws the bar along its bottom, and the
/// line's text and button draw themselves above it.
class RowContent : public QWidget {
public:
    // The painting is handed in because the bar's fraction and colour belong to the row, while the
    // bar must be drawn inside the content to take part in its cross-fade.
    RowContent(std::function<void(QPainter&)> paint, QWidget* parent) : QWidget(parent), m_paint(std::move(paint)) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

} // namespace

ScanProgressRow::ScanProgressRow(
    bool showsName, const ShownStatisticCache& shown, std::function<void()> stop, QWidget* parent)
    : QWidget(parent)
    , m_showsName(showsName)
    , m_accent(shown)
    , m_content(new RowContent([this](QPainter& painter) { paintBar(painter); }, this))
    , m_status(new TextLine(QStringLiteral("statistics.scanStatus"), Fonts::capitals(Fonts::interfaceFont(12), 0.96),
          Palette::secondaryText, m_content))
    , m_button(new OutlinedButton(
          QStringLiteral("statistics.stopScan"), QStringLiteral("Cancel"), 14, std::move(stop), m_content))
    , m_fill(new QVariantAnimation(this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QVariantAnimation(this))
{
    AccessibleParts::install();
    setObjectName(QStringLiteral("statistics.progressRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_status->setElideMode(Qt::ElideMiddle);
    auto* line = new QHBoxLayout;
    line->setSpacing(14);
    line->addWidget(m_status, 1);
    line->addWidget(m_button);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addLayout(line);
    // The bar is painted and is no widget, so the layout has to leave room for it under the line.
    column->addSpacing(barHeight);
    m_fill->setDuration(barMilliseconds);
    m_fill->setEasingCurve(QEasingCurve::Linear);
    connect(m_fill, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        m_content->update(barRect().toAlignedRect());
    });
    // The bar's colour is read from the cache at each paint, so a change there needs just a
    // repaint.
    observe(this, &shown, {&ShownStatisticCache::changed}, [this] { m_content->update(); });
    setGraphicsEffect(m_opacity);
    // Out of sight until the first job comes.
    setIn(0);
    hide();
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEasingCurve(easeInOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setIn(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Hides the row only after a fade out; a fade in ends with `m_in` at 1.
        if (m_in == 0) {
            hide();
        }
    });
}

// A row still on its way out is not hidden, so it keeps its `m_in` and turns back from there: left
// at 0.6, it fades from 0.6 to 1.
void ScanProgressRow::appear()
{
    if (isHidden()) {
        setIn(0);
        show();
    }
    fadeTo(1);
}

void ScanProgressRow::leave()
{
    if (isHidden()) {
        return;
    }
    fadeTo(0);
}

int ScanProgressRow::fullHeight() const
{
    return m_content->sizeHint().height();
}

QSize ScanProgressRow::sizeHint() const
{
    // The height follows the fade: a full height of 40 with `m_in` at 0.25 gives 10.
    return {m_content->sizeHint().width(), qRound(m_in * fullHeight())};
}

QSize ScanProgressRow::minimumSizeHint() const
{
    return {m_content->minimumSizeHint().width(), sizeHint().height()};
}

void ScanProgressRow::fadeTo(double target)
{
    const bool fading = m_fade->state() == QAbstractAnimation::Running;
    // Compares with where the row is heading, or where it rests if no fade runs, so that repeated
    // calls for the same target do not restart the fade.
    if ((fading ? m_fade->endValue().toDouble() : m_in) == target) {
        return;
    }
    m_fade->stop();
    // With no one to see it, the row takes its end state at once, and is hidden here because no
    // fade will finish to do it.
    if (!screenShown()) {
        setIn(target);
        setHidden(target == 0);
        return;
    }
    // From wherever a fade the other way has come to. The stopped animation would otherwise report
    // values of the new course at its old time while it is set.
    {
        const QSignalBlocker quiet(m_fade);
        m_fade->setStartValue(m_in);
        m_fade->setEndValue(target);
    }
    m_fade->start();
}

void ScanProgressRow::setIn(double in)
{
    // Set before `updateGeometry` and the signal, since the size hint is worked out from it.
    m_in = in;
    m_opacity->setOpacity(in);
    // Off at rest, so that the shown row is drawn straight, without an offscreen pass.
    m_opacity->setEnabled(in < 1);
    updateGeometry();
    emit heightChanged();
}

bool ScanProgressRow::screenShown() const
{
    // The parent is asked, not the row, which may itself be hidden while the screen is on show.
    return parentWidget() != nullptr && parentWidget()->isVisible();
}

void ScanProgressRow::present(const ScanActivity& activity, int others)
{
    // False for the very first job, which has nothing to cross-fade from, and for news of the same
    // job, which changes the text in place.
    const bool anotherJob = m_job && *m_job != activity.id;
    m_job = activity.id;
    if (!anotherJob) {
        showActivity(activity, others);
        return;
    }
    CrossFade::run(
        *m_content, Palette::background, [&] { showActivity(activity, others); }, fadeMilliseconds);
}

void ScanProgressRow::showActivity(const ScanActivity& activity, int others)
{
    m_status->setText(statusText(activity, others, m_showsName));
    m_button->setTitle(stopTitle(activity.stop));
    // An unchanged fraction leaves a running fill to finish its course.
    if (activity.fraction == m_fraction) {
        return;
    }
    m_fraction = activity.fraction;
    // A job without a fraction has an empty bar.
    const double target = m_fraction ? m_fraction->value() : 0;
    m_fill->stop();
    // Out of sight the bar jumps to its target, so it does not catch up when the row is next
    // shown.
    if (!isVisible()) {
        m_shown = target;
        return;
    }
    {
        const QSignalBlocker quiet(m_fill);
        // Starts from the width drawn now: if the bar is at 0.31 on its way to 0.4 when 0.6
        // arrives, it runs from 0.31 to 0.6.
        m_fill->setStartValue(m_shown);
        m_fill->setEndValue(target);
    }
    m_fill->start();
}

QString ScanProgressRow::statusText(const ScanActivity& activity, int others, bool showsName)
{
    QStringList parts;
    if (showsName) {
        parts << activity.name;
    }
    parts << activity.status;
    if (others == 1) {
        parts << QStringLiteral("1 more source scanning");
    } else if (others >= 2) {
        parts << QString::number(others) + QStringLiteral(" more sources scanning");
    }
    return parts.join(QStringLiteral(" · "));
}

QString ScanProgressRow::stopTitle(const ScanActivity::Stop& stop)
{
    return std::holds_alternative<ScanActivity::PauseCameras>(stop) ? QStringLiteral("Pause")
                                                                    : QStringLiteral("Cancel");
}

// The index is ignored, as there is one part. The value comes from the job's fraction, not from
// the moving fill, so it is not a passing width.
AccessiblePart ScanProgressRow::accessiblePart(int) const
{
    AccessiblePart bar;
    bar.role = QAccessible::ProgressBar;
    bar.name = QStringLiteral("Scan progress");
    bar.value = progressValueText(m_fraction);
    bar.rect = barRect().toAlignedRect();
    return bar;
}

// In the content's coordinates, which match the row's because the content sits at its origin. At a
// content height of 40 the bar spans 37 to 40, so it is the last thing uncovered as the row grows.
QRectF ScanProgressRow::barRect() const
{
    return QRectF(0, m_content->height() - barHeight, m_content->width(), barHeight);
}

void ScanProgressRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The row shows as much of its content as it has grown to, from the top.
    m_content->setGeometry(0, 0, width(), fullHeight());
}

// The track is filled across its whole width first, and the accent colour is laid over its left
// share: 0.25 of a 400 wide track covers 100.
void ScanProgressRow::paintBar(QPainter& painter) const
{
    const QRectF track = barRect();
    painter.fillRect(track, Palette::rule);
    painter.fillRect(
        QRectF(track.left(), track.top(), track.width() * m_shown, track.height()), m_accent.accent().color());
}

} // namespace corvel
