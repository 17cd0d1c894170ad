/*
 * Titles a button with the split chosen for the selected statistic and keeps a popover in step
 * with the model's open flag. A press only flips the flag; the model's change then leads to
 * followOpenFlag, which opens or closes the list. showEvent makes the same check, since a flag set
 * while the button was hidden opens nothing at that time.
 */
#include "statistics/SplitPicker.h"

#include "appearance/Palette.h"
#include "common/Observe.h"
#include "statistics/SplitList.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

constexpr int padding = 14;

/// The mark after the title that says a list opens: about 8 pixels off the title.
const QString mark = QStringLiteral("\u2002\u25BE");

} // namespace

SplitPicker::SplitPicker(StatisticsModel& model, QWidget* parent)
    : OutlinedButton(
        QStringLiteral("statistics.split"), QStringLiteral("Split by"), padding,
        [this] { m_model.setSplitListOpen(!m_model.splitListOpen()); }, parent)
    , m_model(model)
{
    setInk(Palette::darkText);
    setToolTip(TextFit::plainToolTip(QStringLiteral("Divide each bar by a second dimension")));
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::shownFields, [this] { refresh(); });
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Fields(StatisticsModel::Field::splitListOpen),
        [this] { followOpenFlag(); });
    refresh();
}

QString SplitPicker::titleFor(const std::optional<Split>& split)
{
    return split ? QStringLiteral("Split by ") + QString::fromStdString(split->name) : QStringLiteral("Split by");
}

QString SplitPicker::choice() const
{
    const auto split = m_model.split(m_model.selected());
    return split ? QString::fromStdString(split->name) : QStringLiteral("None");
}

void SplitPicker::refresh()
{
    setTitle(titleFor(m_model.split(m_model.selected())) + mark);
    // The mark is not read out, and the choice is read as the value rather than in the name.
    setAccessibleName(QStringLiteral("Split by"));
    setAccessibleValue(choice());
}

void SplitPicker::followOpenFlag()
{
    if (!m_model.splitListOpen()) {
        // The QPointer turns null once the list is destroyed, so a list that has already gone is
        // not touched here.
        if (m_list) {
            m_list->close();
        }
        return;
    }
    // A list already up is kept, so a repeated notice opens no second one over it.
    if (m_list || !isVisible()) {
        return;
    }
    // SplitList fills its rows once, in its constructor, for the statistic selected at this
    // moment.
    m_list = new SplitList(this, m_model, m_model.selected());
    m_list->popUp();
}

void SplitPicker::showEvent(QShowEvent* event)
{
    OutlinedButton::showEvent(event);
    followOpenFlag();
}

} // namespace corvel
