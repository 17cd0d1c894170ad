/*
 * Builds the accent rows and keeps their selection in step with the appearance. A click on a
 * preset only sets the choice; the marks move when the appearance reports the change and `follow`
 * reads it back. `follow` finds a preset's row by its position, so the rows must stay in the order
 * of the presets, with the custom one last.
 */
#include "settings/AccentGrid.h"

#include <QGridLayout>

#include "appearance/Appearance.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "settings/AccentOption.h"

namespace corvel {

namespace {

/// The custom row's swatch while no colour of the user's own is chosen.
RGB customSwatch(const AccentChoice& choice)
{
    if (choice.isPreset()) {
        const QColor grey = Palette::optionBorder;
        return RGB(grey.redF(), grey.greenF(), grey.blueF());
    }
    return choice.rgb();
}

} // namespace

AccentGrid::AccentGrid(Appearance& appearance, std::function<void()> pickCustom, QWidget* parent)
    : QWidget(parent)
    , m_appearance(appearance)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(spacing);
    for (const AccentPreset preset : AccentPresets::allCases()) {
        m_rows.push_back(new AccentOption(
            QString::fromUtf8(AccentPresets::name(preset)), AccentPresets::rgb(preset),
            [this, preset] { m_appearance.setAccentChoice(AccentChoice::preset(preset)); }, this));
    }
    m_rows.push_back(new AccentOption(
        QStringLiteral("Custom"), customSwatch(appearance.accentChoice()), std::move(pickCustom), this));
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        grid->addWidget(m_rows[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
    }
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
    }
    follow();
    observe(this, &appearance, {&Appearance::accentChoiceChanged}, [this] { follow(); });
}

void AccentGrid::follow()
{
    const AccentChoice choice = m_appearance.accentChoice();
    const auto& presets = AccentPresets::allCases();
    for (std::size_t index = 0; index < presets.size(); ++index) {
        m_rows[index]->setSelected(choice == AccentChoice::preset(presets[index]));
    }
    AccentOption* custom = m_rows.back();
    custom->setSelected(!choice.isPreset());
    // Turns the swatch back to grey when a preset takes the place of a custom colour.
    custom->setRgb(customSwatch(choice));
}

} // namespace corvel
