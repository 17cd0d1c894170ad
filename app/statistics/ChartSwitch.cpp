/*
 * Builds a row of checkable segments from a statistic's chart kinds and reports presses through
 * the callback given at construction. A press changes nothing here by itself: the chosen look
 * moves when setChoices is next called with another style. Segments are kept as long as the list
 * of kinds stays the same, and then only their checked and enabled states are set again.
 */
#include "statistics/ChartSwitch.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "widgets/OutlinedButton.h"

namespace corvel {

namespace {

QFont segmentFont()
{
    return Fonts::capitals(Fonts::interfaceFont(12, QFont::DemiBold), 1.2);
}

/// The band of a segment or of the whole row that is outlined or filled, as on the screen's
/// outlined buttons.
QRectF band(const QRectF& area)
{
    return QRectF(area.left(), area.top() + (area.height() - OutlinedButton::outlineHeight) / 2.0, area.width(),
        OutlinedButton::outlineHeight);
}

/// One kind's segment: its title in the outlined buttons' look, on the dark fill when chosen.
class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setFont(segmentFont());
        // A button that is not checkable ignores setChecked, so this is needed although a press
        // never changes the state.
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const double title = QFontMetricsF(segmentFont()).horizontalAdvance(text());
        // A title 40.2 wide gives 41 + 2 * 16 = 73.
        return {static_cast<int>(std::ceil(title)) + 2 * ChartSwitch::segmentPadding, OutlinedButton::minimumHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF box = band(QRectF(rect()));
        if (isChecked()) {
            painter.fillRect(box, Palette::darkText);
        }
        // Checked is tested before enabled, so a chosen kind that cannot be pressed keeps its
        // inverted look; the subdued colour is left to disabled segments that are not chosen.
        painter.setPen(isChecked() ? Palette::text : isEnabled() ? Palette::darkText : Palette::subduedText);
        painter.setFont(segmentFont());
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    /// The switch sets which segment is chosen; pressing one only picks its kind.
    void nextCheckState() override { }
};

} // namespace

ChartSwitch::ChartSwitch(std::function<void(ChartStyle)> pick, QWidget* parent)
    : QWidget(parent)
    , m_pick(std::move(pick))
{
    setAccessibleName(QStringLiteral("Chart kind"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ChartSwitch::title(ChartStyle style)
{
    switch (style) {
    case ChartStyle::pie:
        return QStringLiteral("Pie");
    case ChartStyle::bar:
        return QStringLiteral("Bars");
    case ChartStyle::overTime:
        return QStringLiteral("Over time");
    }
    return {};
}

// For a statistic with pie and bar, both are enabled without a split and only bar with one;
// overTime is refused either way. Within this class the name hides QWidget::isEnabled().
bool ChartSwitch::isEnabled(const Statistic& statistic, ChartStyle style, bool splitOn)
{
    const bool offered = std::find(statistic.charts.begin(), statistic.charts.end(), style) != statistic.charts.end();
    return offered && (style == ChartStyle::bar || !splitOn);
}

void ChartSwitch::setChoices(const Statistic& statistic, ChartStyle style, bool splitOn)
{
    const std::vector<ChartStyle> styles = statistic.orderedCharts();
    if (styles != m_styles) {
        // Deleting a segment also takes it out of its parent and the layout, so only the vector is
        // left to clear.
        for (QAbstractButton* segment : m_segments) {
            delete segment;
        }
        m_segments.clear();
        m_styles = styles;
        for (const ChartStyle kind : m_styles) {
            auto* segment = new Segment(title(kind), this);
            segment->setObjectName(QStringLiteral("chart.") + QString::fromUtf8(rawValue(kind)));
            connect(segment, &QAbstractButton::clicked, this, [this, kind] { m_pick(kind); });
            layout()->addWidget(segment);
            m_segments.push_back(segment);
        }
    }
    // Runs on kept segments too, since the style or the split can change while the kinds do not.
    // Both vectors run in step, one segment for each style.
    for (std::size_t index = 0; index < m_styles.size(); ++index) {
        m_segments[index]->setChecked(m_styles[index] == style);
        m_segments[index]->setEnabled(isEnabled(statistic, m_styles[index], splitOn));
    }
}

void ChartSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on its path, so the rectangle moves in by half the border to keep the
    // outer half from being clipped. The segments paint over this outline, and the chosen one's
    // fill has the same colour, so the frame still looks unbroken.
    const double half = OutlinedButton::borderWidth / 2;
    painter.setPen(QPen(Palette::darkText, OutlinedButton::borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(band(QRectF(rect())).adjusted(half, half, -half, -half));
}

} // namespace corvel
