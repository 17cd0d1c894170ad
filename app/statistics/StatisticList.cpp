/*
 * Hands the shown statistic's data to the headline, notes, rows and readout, then shares the
 * column's height among them. refresh takes the content from the cache and the model and ends in
 * layOut, since new content can change the heights; a resize runs layOut alone. layOut measures
 * the parts at the column's width, lets the layout object place them, and then sizes the rows
 * inside their area, where they either scroll or are clipped.
 */
#include "statistics/StatisticList.h"

#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "appearance/Palette.h"
#include "charts/ChartPalette.h"
#include "charts/StatisticsTexts.h"
#include "common/Observe.h"
#include "statistics/ListHeadline.h"
#include "statistics/ListNotes.h"
#include "statistics/ListReadout.h"
#include "statistics/ListRows.h"
#include "statistics/StatisticsWording.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

namespace {

// A bare widget filled with the rule colour through its palette. It lets the pointer through,
// because it lies over the bottom pixels of the rows area.
QWidget* ruleLine(QWidget* parent)
{
    auto* rule = new QWidget(parent);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Palette::rule);
    rule->setPalette(palette);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    return rule;
}

} // namespace

StatisticList::StatisticList(
    StatisticsModel& model, const ShownStatisticCache& shown, bool scrolls, bool atEnd, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_shown(shown)
    , m_scrolls(scrolls)
    , m_layout{atEnd, minimumRows, spacing}
    , m_headline(new ListHeadline(this))
    , m_notes(new ListNotes(model, this))
    , m_rowsArea(new QWidget(this))
    , m_rows(new ListRows(model))
    , m_rule(ruleLine(this))
    , m_readout(new ListReadout(this))
{
    setObjectName(QStringLiteral("statistics.list"));
    if (m_scrolls) {
        m_scroll = new QScrollArea(m_rowsArea);
        m_scroll->setObjectName(QStringLiteral("statistics.rowsScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // layOut sizes the rows itself; a resizable scroll area would fit them to its viewport
        // instead.
        m_scroll->setWidgetResizable(false);
        m_scroll->viewport()->setAutoFillBackground(false);
        // Takes ownership of the rows, which were made without a parent; the other branch gives
        // them one directly.
        m_scroll->setWidget(m_rows);
    } else {
        m_rows->setParent(m_rowsArea);
    }
    observe(this, &shown, {&ShownStatisticCache::changed}, [this] { refresh(); });
    refresh();
}

void StatisticList::setAddICloudDetails(std::function<void()> add)
{
    // The library says this on many of its changes; only its coming and going shows.
    const bool changed = bool(add) != bool(m_addICloudDetails);
    m_addICloudDetails = std::move(add);
    if (changed) {
        refresh();
    }
}

void StatisticList::refresh()
{
    const ShownStatistic& shown = m_shown.value();
    // Without a summary there is nothing to hand out, and the parts keep their last content and
    // places.
    if (!shown.summary) {
        return;
    }
    const Statistic statistic = m_model.shownStatistic(shown.selected);
    const StatisticSummary& summary = shown.summary->summary;
    m_headline->setHeadline(QString::fromStdString(statistic.headline));
    m_headline->setAccent(m_shown.accent().color());

    ListNotes::Content notes;
    if (const auto coverage = StatisticsWording::coverageNote(m_model, statistic)) {
        notes.coverage = QString::fromStdString(*coverage);
        const auto& header = m_model.headerCoverage();
        // The offer needs an action to run, a known header coverage and a notLocal count above 0;
        // otherwise the coverage note stands without it.
        if (m_addICloudDetails && header && header->notLocal > 0) {
            notes.addICloudDetails = m_addICloudDetails;
        }
    }
    notes.lensPicker = statistic.traits.narrowsByLens;
    const bool bars = shown.style == ChartStyle::bar;
    // Split content goes out in the bar style only: in the other styles neither this remark nor
    // the rows' split is set.
    if (bars && shown.split && shown.split->isAllUnknown()) {
        notes.nothingToSplit = QString::fromStdString(shown.split->split.noneHave);
    }
    notes.accent = m_shown.accent();
    m_notes->setContent(std::move(notes));

    ListRows::Content rows;
    rows.statistic = statistic;
    rows.rows = summary.listRows;
    rows.colors = mergeColorMaps(shown.chartColors, shown.listColors);
    if (bars) {
        rows.split = shown.split;
        rows.splitColors = shown.splitColors;
    }
    if (shown.style == ChartStyle::overTime) {
        rows.overTime = shown.overTime;
    }
    rows.ramp = ChartPalette::ramp(m_shown.accent().rgb);
    m_rows->setContent(std::move(rows));

    ListReadout::Content readout;
    readout.lensNarrows = statistic.traits.narrowsByLens && m_model.filters().lens.has_value();
    readout.total = summary.total;
    readout.unknown = summary.unknown;
    readout.unknownLabel = QString::fromStdString(statistic.unknownLabel);
    // Tests for the data and not for the style, unlike the rows' overTime above.
    if (shown.overTime) {
        readout.undatedOffChart = shown.overTime->undatedTotal();
    }
    readout.undatedOutside = m_model.undatedOutsideRange();
    m_readout->setContent(readout);
    layOut();
}

// Headline and notes go out as functions, so the layout can ask for their heights with or without
// a given height; the readout and the rows are measured here for the width alone. The notes
// function captures this, so the result must not outlive the list.
ListColumnLayout::Sections StatisticList::sections() const
{
    const int width = this->width();
    ListColumnLayout::Sections sections;
    sections.headline = [](std::optional<double> height) { return ListHeadline::heightFor(height); };
    sections.notes = [this, width](std::optional<double> height) {
        return m_notes->isEmpty() ? 0.0 : static_cast<double>(m_notes->heightFor(width, height));
    };
    sections.readout = m_readout->heightFor(width);
    // Rows that scroll have their indicator over their trailing edge, not beside them: they are
    // measured, and drawn, at the column's whole width whether they scroll or not.
    sections.rows = m_rows->measuredHeights(width);
    return sections;
}

void StatisticList::layOut()
{
    const int width = this->width();
    const ListColumnLayout::Sections measured = sections();
    // One measurement feeds both this call and the next, so the places and the heights kept for
    // heights() rest on the same figures.
    const ListColumnLayout::Places places = m_layout.place(rect(), measured);
    m_heights = m_layout.measure(height(), measured);
    m_headline->setGeometry(places.headline.toRect());
    m_notes->setGeometry(places.notes.toRect());
    // The notes are told the height they were granted, which the layout decides.
    m_notes->fit(width, static_cast<int>(places.notes.height()));
    m_rowsArea->setGeometry(places.rows.toRect());
    // QRect's bottom() is the last pixel row inside, so the line overlays the rows area and adds
    // nothing to the column: an area starting at 100 and 50 high has its rule at 149.
    m_rule->setGeometry(QRect(places.rows.toRect().left(), places.rows.toRect().bottom(), width, 1));
    m_rule->raise();
    m_readout->setGeometry(places.readout.toRect());
    const double total = std::accumulate(measured.rows.begin(), measured.rows.end(), 0.0);
    // Rounded up so that the last row keeps its final pixel: 120.3 becomes 121.
    const int rowsHeight = static_cast<int>(std::ceil(total));
    if (m_scroll != nullptr) {
        m_scroll->setGeometry(m_rowsArea->rect());
        // Rows that fit but for rounding would scroll by that pixel, and show the indicator for it.
        const bool scrolling = total > m_heights.rows + 0.5;
        // With 120.3 of rows in 120 of space nothing scrolls, and the widget is held to the area's
        // 120 pixels. With 121 of rows the limit of 120.5 is passed, so it keeps its full height
        // and the area scrolls.
        m_rows->resize(width, scrolling ? rowsHeight : std::min(rowsHeight, m_rowsArea->height()));
        return;
    }
    // At the end, the rows stand on the area's bottom edge and any excess leaves through the top:
    // 260 of rows in an area of 200 start at -60, and 150 start at 50. Otherwise they start at 0
    // and the excess is clipped below.
    const int top = m_layout.atEnd ? m_rowsArea->height() - rowsHeight : 0;
    m_rows->setGeometry(0, top, width, rowsHeight);
}

void StatisticList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

} // namespace corvel
