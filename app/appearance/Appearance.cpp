/*
 * Keeps the current accent in memory, passes each newly set one to the stored choices and signals
 * when it differs. A reload uses the same setter with a flag raised that holds back the write.
 */
#include "appearance/Appearance.h"

#include "common/StoredChoices.h"

namespace corvel {

Appearance::Appearance(StoredChoices& choices, QObject* parent) : QObject(parent), m_choices(choices)
{
    m_accentChoice = storedChoice();
}

AccentChoice Appearance::storedChoice() const
{
    // A value of another type reads as absent, and so as the default.
    return AccentChoice::fromStored(m_choices.text(ChoiceKey::accent).value_or(std::string()));
}

void Appearance::setAccentChoice(const AccentChoice& choice)
{
    // Compared before the assignment, after which the two would be equal.
    const bool changed = choice != m_accentChoice;
    m_accentChoice = choice;
    if (changed) {
        emit accentChoiceChanged();
    }
    save();
}

void Appearance::save()
{
    // Without this, a reload after removal would store the fallback as though it had been chosen.
    if (m_reloading) {
        return;
    }
    m_choices.set(ChoiceKey::accent, m_accentChoice.storedText());
}

void Appearance::reload()
{
    setReloading(true);
    setAccentChoice(storedChoice());
    setReloading(false);
}

void Appearance::setReloading(bool reloading)
{
    if (reloading == m_reloading) {
        return;
    }
    m_reloading = reloading;
    emit reloadingChanged();
}

} // namespace corvel
