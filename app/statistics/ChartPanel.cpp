/*
 * Builds the chart card and keeps it in step with the model along two paths. A change of the shown
 * statistic runs rebuild(), which sets the controls, the chart and the footer; a change of the
 * model's hover runs showHover() alone, so pointer moves do not make the chart again. The chart
 * reports its pointer through writeHover() to the model, and the new hover comes back from there
 * to both chart and readout.
 */
#include "statistics/ChartPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "charts/ChartKinds.h"
#include "charts/ChartView.h"
#include "charts/StatisticsTexts.h"
#include "common/Observe.h"
#include "statistics/ChartEmptyState.h"
#include "statistics/ChartReadout.h"
#include "statistics/ChartSwitch.h"
#include "statistics/MainRow.h"
#include "statistics/ShareImageButton.h"
#include "statistics/SplitLegend.h"
#include "statistics/SplitPicker.h"
#include "statistics/StatisticsWording.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/PlainLabel.h"

namespace corvel {

namespace {

constexpr int axisLabels = 14;

// The row the pointer rests on, in the chart or the list: the chart's own row first.
std::optional<SummaryRow> hoveredRow(const StatisticSummary& summary, const std::optional<std::string>& key)
{
    if (!key) {
        return std::nullopt;
    }
    // A key found only in the list still gets its row; one found in neither, such as a key left
    // from earlier counts, gives none.
    for (const std::vector<SummaryRow>* rows : {&summary.chartRows, &summary.listRows}) {
        const auto found
            = std::find_if(rows->begin(), rows->end(), [&](const SummaryRow& row) { return row.key == *key; });
        if (found != rows->end()) {
            return *found;
        }
    }
    return std::nullopt;
}

} // namespace

// The model and the cache are held by reference and must outlive the panel. The switch's callback
// asks for the selected statistic when it runs, so a style is stored for the selection at that
// moment, not for the one at construction.
ChartPanel::ChartPanel(
    StatisticsModel& model, const ShownStatisticCache& shown, std::function<void()> share, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_shown(shown)
    , m_shareAction(std::move(share))
    , m_readout(new ChartReadout(this))
    , m_splitPicker(new SplitPicker(model, this))
    , m_share(new ShareImageButton(this))
    , m_switch(new ChartSwitch(
          [this](ChartStyle style) { m_model.setChartStyle(style, m_model.shownStatistic(m_model.selected())); }, this))
    , m_legend(new SplitLegend(model, this))
    , m_chart(new ChartView(StatisticsModel::countAnimation(), this))
    , m_empty(new ChartEmptyState([this] { m_model.setRange(std::nullopt, true); }, this))
    , m_area(new QStackedLayout)
    , m_number(plainLabel(QString(), Fonts::antonFont(44), Palette::darkText, this))
    , m_caption(plainLabel(QString(), Fonts::capitals(Fonts::interfaceFont(12), 1.44), Palette::dimText, this))
{
    setObjectName(QStringLiteral("statistics.chartPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    column->addLayout(makeHeader());
    column->addWidget(m_legend);
    m_area->addWidget(m_chart);
    m_area->addWidget(m_empty);
    // The stacked layout shows either the chart or the empty state. It was created without a
    // parent and gets one here.
    column->addLayout(m_area, 1);
    column->addLayout(makeFooter());

    m_chart->setHoverHandler([this](const ChartHover& hover) { writeHover(hover); });
    observe(this, &shown, {&ShownStatisticCache::changed}, [this](bool animated) { rebuild(animated); });
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Fields(StatisticsModel::Field::hover),
        [this] { showHover(); });
    // Fills the panel from what the cache holds now, without animation, instead of leaving it
    // blank until the next change.
    rebuild(false);
}

QLayout* ChartPanel::makeHeader()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addWidget(m_readout, 1);
    row->addWidget(m_splitPicker);
    row->addWidget(m_share);
    row->addWidget(m_switch);
    return row;
}

QLayout* ChartPanel::makeFooter()
{
    auto* row = new QHBoxLayout;
    row->addWidget(m_number, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(m_caption, 0, Qt::AlignBottom);
    return row;
}

// Depends on its arguments alone, not on a panel. Without a summary the rows, total and list keys
// keep their defaults.
ChartInput ChartPanel::chartInput(const StatisticsModel& model, const ShownStatistic& shown)
{
    ChartInput input;
    input.statistic = model.shownStatistic(shown.selected);
    if (shown.summary) {
        const StatisticSummary& summary = shown.summary->summary;
        input.rows = summary.chartRows;
        input.total = summary.total;
        for (const SummaryRow& row : summary.listRows) {
            if (!row.isOther()) {
                input.listKeys.insert(row.key);
            }
        }
    }
    // A key coloured in both keeps its chart colour.
    input.colors = mergeColorMaps(shown.chartColors, shown.listColors);
    input.hover = model.hover();
    input.lensCropFactor = model.lensCropFactor();
    // A lens filter counts as picked only for a statistic that narrows by lens; for others a set
    // filter is passed over.
    input.lensPicked = input.statistic.traits.narrowsByLens && model.filters().lens.has_value();
    input.axisLabels = axisLabels;
    input.headroom = 1.0;
    // The split goes to bars only, and the series further down to the over-time style only. Other
    // styles leave these fields unset even when `shown` holds them.
    if (shown.style == ChartStyle::bar) {
        input.split = shown.split;
    }
    input.splitColors = shown.splitColors;
    input.splitTextColors = shown.splitTextColors;
    if (shown.style == ChartStyle::overTime) {
        input.overTime = shown.overTime;
    }
    const auto ramp = ChartPalette::ramp(shown.palette.accent().rgb);
    input.ramp.assign(ramp.begin(), ramp.end());
    return input;
}

QString ChartPanel::caption(const StatisticsModel& model, const ShownStatistic& shown)
{
    if (shown.style == ChartStyle::overTime) {
        // While there is no series, the caption reads as per year.
        return shown.overTime && shown.overTime->byMonth ? QStringLiteral("One column per month")
                                                         : QStringLiteral("One column per year");
    }
    const std::vector<SummaryRow> rows = shown.summary ? shown.summary->summary.chartRows : std::vector<SummaryRow>{};
    return chartCaption(model.shownStatistic(shown.selected), shown.style, rows, model.filters().lens.has_value());
}

void ChartPanel::rebuild(bool animated)
{
    const ShownStatistic& shown = m_shown.value();
    const Statistic& selected = shown.selected;
    const Statistic statistic = m_model.shownStatistic(selected);
    // False both for a missing summary and for a total of 0.
    const bool counted = shown.summary && shown.summary->summary.total >= 1;

    // The picker and the switch are asked about the selected statistic; the number and the focal
    // key come from the one the model shows for it.
    m_splitPicker->setVisible(!Split::offeredBy(selected).empty());
    // An empty function takes the action away while there is nothing to share.
    m_share->setAction(MainRow::canShare(shown) ? m_shareAction : std::function<void()>());
    m_switch->setVisible(selected.orderedCharts().size() >= 2);
    m_switch->setChoices(selected, m_model.chartStyle(selected), m_model.split(selected).has_value());
    // Null clears the legend when there is no split or nothing was counted.
    m_legend->setLegend(shown.split && counted ? &*shown.split : nullptr, shown.splitColors);
    showChart(shown, animated);
    m_number->setText(QString::asprintf("%02d", statistic.number));
    m_caption->setText(caption(m_model, shown));
    m_readout->setFocalKey(statistic.traits.hasFocalKey);
    // Comes after showChart(), so the hover is applied to the painter now in place and the readout
    // finds its row among the new counts.
    showHover();
}

void ChartPanel::showChart(const ShownStatistic& shown, bool animated)
{
    const Statistic statistic = m_model.shownStatistic(shown.selected);
    // Only a known total of 0 brings up the message. A missing summary leaves the chart view in
    // front with no painter.
    if (shown.summary && shown.summary->summary.total == 0) {
        // Dropping the painter also means that, when the earlier counts return, the comparison
        // below finds nothing drawn and the chart is made again.
        m_chart->setPainter(nullptr);
        m_empty->setMessage(
            QString::fromStdString(StatisticsWording::emptyMessage(m_model, statistic, shown.summary->summary)),
            m_model.filters().dateRange.has_value());
        m_area->setCurrentWidget(m_empty);
        return;
    }
    m_area->setCurrentWidget(m_chart);
    const ChartKind* kind = chartKindFor(shown.style);
    // The same blank view covers a style without a chart kind and a kind that cannot draw this
    // statistic.
    if (!shown.summary || !kind || !kind->supports(statistic)) {
        m_chart->setPainter(nullptr);
        return;
    }
    ChartInput input = chartInput(m_model, shown);
    // Counts that are as they were change nothing drawn: the chart is neither made again nor moved.
    if (const ChartPainter* drawn = m_chart->painter();
        drawn && m_drawnStyle == shown.style && drawn->input() == input) {
        return;
    }
    // Remembered apart from the input, which chartInput() fills without naming the style: two
    // styles with equal input would otherwise pass for the same chart.
    m_drawnStyle = shown.style;
    m_chart->setPainter(kind->painter(std::move(input)), animated);
}

void ChartPanel::showHover()
{
    m_chart->setHover(m_model.hover());
    const ShownStatistic& shown = m_shown.value();
    // The row is looked up by key in the current summary each time, so the readout never shows a
    // row of replaced counts.
    m_readout->setRow(shown.summary ? hoveredRow(shown.summary->summary, m_model.hoveredKey()) : std::nullopt);
}

void ChartPanel::writeHover(const ChartHover& hover)
{
    m_model.setHover(hover);
}

void ChartPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A plain QWidget subclass does not fill its own background, so the card's colour is painted
    // here, behind the child widgets.
    painter.fillRect(rect(), Palette::lightFill);
}

} // namespace corvel
