#pragma once

#include <QObject>

#include "appearance/AccentChoice.h"
#include "appearance/AccentColors.h"

namespace corvel {

class StoredChoices;

/// The user's accent choice, kept under "accent" in the defaults. Lives on the GUI thread for the
/// life of the process; views take it in their constructors and repaint on `accentChoiceChanged`.
class Appearance : public QObject {
    Q_OBJECT

public:
    /// Reads the stored choice; a missing or unreadable value gives `cyan` and is left as it is.
    /// Creation writes nothing.
    explicit Appearance(StoredChoices& choices, QObject* parent = nullptr);

    AccentChoice accentChoice() const { return m_accentChoice; }
    /// Makes `choice` current and stores it, also when it is already current; signals only a change.
    void setAccentChoice(const AccentChoice& choice);

    AccentColors accentColors() const { return AccentColors{m_accentChoice.rgb()}; }

    /// True only while `reload` runs.
    bool reloading() const { return m_reloading; }
    /// Takes the stored choice again (after the stored choices were removed, `cyan`) without writing.
    void reload();

signals:
    void accentChoiceChanged();
    void reloadingChanged();

private:
    void setReloading(bool reloading);
    void save();
    AccentChoice storedChoice() const;

    AccentChoice m_accentChoice;
    bool m_reloading = false;
    StoredChoices& m_choices;
};

} // namespace corvel
