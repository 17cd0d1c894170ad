#include "statistics/StatisticsView.h"

#include <QKeyEvent>
#include <QLayoutItem>
#include <QPainter>
#include <QVBoxLayout>

#include "appearance/Appearance.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "band/RangeBand.h"
#include "common/Observe.h"
#include "statistics/MainRow.h"
#include "statistics/SavedPicker.h"
#include "statistics/ScanProgressRow.h"
#include "statistics/StatisticStrip.h"
#include "statistics/StatisticsHeader.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/CrossFade.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

/// Lays its widget out wider than its place by `overhang` on both sides: the band's handles stand
/// half beyond its track, which lines up with the screen's other rows. (A layout ignores negative
/// margins.)
class OverhangingItem : public QWidgetItem {
public:
    OverhangingItem(QWidget* widget, int overhang) : QWidgetItem(widget), m_overhang(overhang) { }

    void setGeometry(const QRect& rect) override
    {
        QWidgetItem::setGeometry(rect.adjusted(-m_overhang, 0, m_overhang, 0));
    }

private:
    int m_overhang;
};

/// The progress row's place: as tall as the row has grown, with the screen's spacing above it grown
/// in the same share, so that what lies below moves with the row as it comes and goes. The layout
/// counts it as empty, adding no spacing of its own around it.
class GrowingRowItem : public QLayoutItem {
public:
    GrowingRowItem(ScanProgressRow* row, int spacing) : m_row(row), m_spacing(spacing) { }

    QSize sizeHint() const override { return {m_row->sizeHint().width(), height()}; }
    QSize minimumSize() const override { return {m_row->minimumSizeHint().width(), height()}; }
    QSize maximumSize() const override { return {QLAYOUTSIZE_MAX, height()}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool isEmpty() const override { return true; }
    QRect geometry() const override { return m_geometry; }
    QWidget* widget() const override { return m_row; }

    void setGeometry(const QRect& rect) override
    {
        m_geometry = rect;
        m_row->setGeometry(rect.adjusted(0, lead(), 0, 0));
    }

private:
    int lead() const { return qRound(m_row->shown() * m_spacing); }
    int height() const { return lead() + m_row->sizeHint().height(); }

    ScanProgressRow* m_row;
    int m_spacing;
    QRect m_geometry;
};

constexpr int spacing = 14;
constexpr QMargins padding{36, 18, 36, 24};

} // namespace

StatisticsView::StatisticsView(StatisticsModel& model, Inputs inputs, ScreenSharing sharing, QWidget* parent)
    : StatisticsView(model, std::move(inputs), std::move(sharing), {}, parent)
{ }

StatisticsView::StatisticsView(
    StatisticsModel& model, Inputs inputs, ScreenSharing sharing, RenderOptions render, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_inputs(std::move(inputs))
    , m_shown(new ShownStatisticCache(model, m_inputs.accent, this))
    , m_sheets(new StatisticsSheets(model, *m_shown, std::move(sharing), this))
    , m_header(new StatisticsHeader(
          model, *m_shown, [this] { m_inputs.back(); }, this))
    , m_strip(new StatisticStrip(model, *m_shown, makeStripTrailing(), this))
    , m_progress(new ScanProgressRow(
          !model.selection(), *m_shown,
          [this] {
              if (!m_activities.empty()) {
                  m_inputs.stop(m_activities.front());
              }
          },
          this))
    , m_main(new QWidget(this))
    , m_shownSelection(model.selected())
{
    setObjectName(QStringLiteral("statistics.screen"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->setSpacing(spacing);
    column->addWidget(m_header);
    column->addWidget(m_strip);
    column->addItem(new GrowingRowItem(m_progress, spacing));
    column->addItem(new OverhangingItem(makeRangeBand(), RangeBand::overhang));
    column->addWidget(m_main, 1);
    auto* main = new QVBoxLayout(m_main);
    main->setContentsMargins(0, 0, 0, 0);
    // Laid out at once, so that each frame of the row's motion draws the screen moved with it.
    connect(m_progress, &ScanProgressRow::heightChanged, this, [column] {
        column->invalidate();
        column->activate();
    });
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Fields(StatisticsModel::Field::selected),
        [this] { m_model.setHover({}); });
    observe(this, m_shown, {&ShownStatisticCache::changed}, [this] { shownChanged(); });
    showMain();
    if (render.savedListDrawnOpen) {
        m_drawnSavedList = makeDrawnSavedList(std::move(render.savedListDrawnHover));
    }
}

StatisticsView::~StatisticsView() = default;

MainRow* StatisticsView::mainRow() const
{
    return m_mainRow;
}

TextLine* StatisticsView::countingText() const
{
    return m_counting;
}

void StatisticsView::setActivities(std::vector<ScanActivity> activities)
{
    m_activities = std::move(activities);
    if (m_activities.empty()) {
        m_progress->leave();
        return;
    }
    m_progress->present(m_activities.front(), static_cast<int>(m_activities.size()) - 1);
    m_progress->appear();
}

void StatisticsView::setAddICloudDetails(std::function<void()> add)
{
    m_addICloudDetails = add;
    if (m_mainRow) {
        m_mainRow->setAddICloudDetails(std::move(add));
    }
}

void StatisticsView::setAccent(const AccentColors& accent)
{
    m_inputs.accent = accent;
    m_shown->setAccent(accent);
    m_band->setAccent(accent);
    m_picker->setAccent(accent);
}

void StatisticsView::followAccent(const Appearance& appearance)
{
    observe(this, &appearance, {&Appearance::accentChoiceChanged},
        [this, &appearance] { setAccent(appearance.accentColors()); });
}

void StatisticsView::openShareSheet()
{
    m_sheets->openShareSheet(m_inputs.accent);
}

void StatisticsView::openSaveSheet()
{
    m_sheets->openSaveSheet(m_inputs.accent);
}

void StatisticsView::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void StatisticsView::shownChanged()
{
    // A new statistic, or the first counts of one, fade in; new counts of the same one replace it at once.
    const bool selectionChanged = std::exchange(m_shownSelection, m_model.selected()) != m_model.selected();
    const bool counted = m_shown->value().summary.has_value();
    const bool current = counted ? m_mainRow && m_mainRow->statistic() == m_model.selected() : bool(m_counting);
    if (selectionChanged || !current) {
        CrossFade::run(*m_main, Palette::background, [this] { showMain(); });
    }
}

void StatisticsView::showMain()
{
    delete m_mainRow;
    delete m_counting;
    if (m_shown->value().summary) {
        m_mainRow = new MainRow(m_model, *m_shown,
            {[this] { openShareSheet(); }, m_addICloudDetails, m_inputs.scrolls, m_inputs.listAtEnd}, m_main);
        m_main->layout()->addWidget(m_mainRow);
        m_mainRow->show();
    } else {
        m_counting = new TextLine(QStringLiteral("statistics.counting"),
            Fonts::capitals(Fonts::interfaceFont(12, QFont::DemiBold), 1.2), Palette::secondaryText, m_main);
        m_counting->setText(QStringLiteral("Counting…"));
        m_counting->setAlignment(Qt::AlignHCenter);
        m_counting->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_main->layout()->addWidget(m_counting);
        m_counting->show();
    }
}

void StatisticsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeFocus();
}

void StatisticsView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_model.hasActiveControl()) {
            m_model.setLensListOpen(false);
            m_model.setSplitListOpen(false);
            m_model.setSavedListOpen(false);
            takeFocus();
        } else {
            m_inputs.back();
        }
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The statistics menu steps the statistic; what reaches the screen is an arrow at either
        // end, which goes no further. While a list or a band handle is active the arrows are theirs.
        event->setAccepted(!m_model.hasActiveControl());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StatisticsView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::background);
}

} // namespace corvel
