/*
 * A button that shows how many views are saved and keeps a popover in step with one flag in the
 * model. A click only flips the flag; `follow` observes it and opens or closes the popover, so a
 * change made elsewhere has the same effect. While the list is open, it reaches the model through
 * the callbacks of `listHost` and is refreshed when the shown state changes. Opening a view or
 * starting a save clears the flag first, then acts.
 */
#include "statistics/SavedPicker.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "saved/SavedList.h"
#include "saved/SavedViewList.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/Popover.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr int arrowSpacing = 6;
const QString arrow = QStringLiteral("▾");

QFont labelFont()
{
    return Fonts::capitals(Fonts::antonFont(19), 0.57);
}

QFont arrowFont()
{
    return Fonts::interfaceFont(12);
}

} // namespace

SavedPicker::SavedPicker(StatisticsModel& model, SavedViewList& list, const AccentColors& accent,
    std::function<void()> openSheet, QWidget& screen, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_list(list)
    , m_accent(accent)
    , m_openSheet(std::move(openSheet))
    , m_screen(screen)
{
    setObjectName(QStringLiteral("statistics.saved"));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(TextFit::plainToolTip(QStringLiteral("Open a saved view, or save this one")));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.setSavedListOpen(!m_model.savedListOpen()); });
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Fields(StatisticsModel::Field::savedListOpen),
        [this] { follow(); });
    // Whether a save can start and which view is current both depend on what is shown, so an open
    // list has to ask again. `m_panel` is null while there is none.
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::shownFields, [this] {
        if (m_panel) {
            m_panel->refresh();
        }
    });
    connect(&m_list, &SavedViewList::viewsChanged, this, &SavedPicker::countChanged);
    countChanged();
    // The flag may already be set when the button is made; no change would then be reported, so
    // the popover is opened from here.
    follow();
}

QString SavedPicker::label() const
{
    const std::size_t count = m_list.views().views.size();
    return count == 0 ? QStringLiteral("Saved") : QStringLiteral("Saved · ") + QString::number(count);
}

SavedList* SavedPicker::panel() const
{
    return m_panel;
}

// The callbacks capture `this` and read the model and the saved views when called, so their
// answers are current each time. They must not be called once the picker is gone.
SavedListPanel::Host SavedPicker::listHost()
{
    return {[this] { return m_model.canSaveView(m_list.views()); },
        [this]() -> std::optional<std::string> {
            const SavedView* current = m_list.views().matching(m_model.currentState());
            return current ? std::optional(current->name) : std::nullopt;
        },
        [this](const SavedView& view) {
            m_model.setSavedListOpen(false);
            m_model.apply(view);
        },
        [this] { startSave(); }};
}

void SavedPicker::setAccent(const AccentColors& accent)
{
    m_accent = accent;
    update();
}

void SavedPicker::countChanged()
{
    const std::size_t count = m_list.views().views.size();
    setAccessibleName(
        count == 0 ? QStringLiteral("Saved views, none") : QStringLiteral("Saved views, ") + QString::number(count));
    // The label's width changes with the number, as from "Saved" to "Saved · 3", so the layout has
    // to ask for the size again.
    updateGeometry();
    update();
}

QSize SavedPicker::sizeHint() const
{
    const double width = QFontMetricsF(labelFont()).horizontalAdvance(label()) + arrowSpacing
                         + QFontMetricsF(arrowFont()).horizontalAdvance(arrow);
    // Rounded up, so that a fraction of a pixel does not cut the arrow: 71.3 becomes 72.
    return {static_cast<int>(std::ceil(width)), minimumHeight};
}

QSize SavedPicker::minimumSizeHint() const
{
    return sizeHint();
}

void SavedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_model.savedListOpen() ? m_accent.color() : Palette::text);
    const QFontMetricsF label(labelFont());
    const QFontMetricsF small(arrowFont());
    // Both on one baseline, as the label row lines them up.
    const double baseline = (height() + label.ascent() - label.descent()) / 2;
    painter.setFont(labelFont());
    painter.drawText(QPointF(0, baseline), this->label());
    painter.setFont(arrowFont());
    painter.drawText(QPointF(label.horizontalAdvance(this->label()) + arrowSpacing, baseline), arrow);
}

// Acts only where flag and popover disagree, so repeated calls open no second one. The callback
// given to the popover clears the flag, which keeps the two in step when the closing starts there.
void SavedPicker::follow()
{
    update();
    if (m_model.savedListOpen() && !m_popover) {
        m_popover = new Popover(this, [this] { m_model.setSavedListOpen(false); });
        m_popover->setObjectName(QStringLiteral("saved.popover"));
        m_panel = new SavedList(m_list, listHost(), {}, m_popover);
        m_popover->setContent(m_panel);
        m_popover->popUp();
        m_panel->setFocus(Qt::PopupFocusReason);
    } else if (!m_model.savedListOpen() && m_popover) {
        m_popover->close();
    }
}

void SavedPicker::startSave()
{
    m_model.setSavedListOpen(false);
    // The timer is bound to the screen and holds its own copy of the callback, so it does not need
    // the picker to outlive the delay.
    QTimer::singleShot(sheetDelayMs, &m_screen, [open = m_openSheet] { open(); });
}

} // namespace corvel
