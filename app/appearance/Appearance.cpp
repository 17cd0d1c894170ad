#include "appearance/Appearance.h"

#include "platform/Defaults.h"
#include "platform/DefaultsError.h"

#include <cstdio>

namespace corvel {

Appearance::Appearance(Defaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    m_accentChoice = storedChoice();
}

AccentChoice Appearance::storedChoice() const
{
    // A value of another type reads as absent, and so as the default.
    return AccentChoice::fromStored(m_defaults.text(key).value_or(std::string()));
}

void Appearance::setAccentChoice(const AccentChoice& choice)
{
    const bool changed = choice != m_accentChoice;
    m_accentChoice = choice;
    if (changed) {
        emit accentChoiceChanged();
    }
    save();
}

void Appearance::save()
{
    if (m_reloading) {
        return;
    }
    try {
        m_defaults.set(key, m_accentChoice.storedText());
    } catch (const DefaultsError& error) {
        // The choice stays in effect for this run; only keeping it failed.
        std::fprintf(stderr, "Corvel: accent not saved: %s\n", error.what());
    }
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
