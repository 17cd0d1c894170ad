#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "views/SavedViewMemory.h"
#include "views/SavedViews.h"

namespace corvel {

/// The saved views of one defaults object, as every part of the window reads them: the picker and
/// its list, the save sheet and the menu. The window makes one over its stored defaults and hands it
/// down. The list changes only by `save`, `remove` and `reload`, and holds what is stored: a change
/// that cannot be written leaves it as it was and says why.
class SavedViewList : public QObject {
    Q_OBJECT

public:
    /// How a save or a removal ended.
    struct Outcome {
        enum class Kind { added, replaced, removed, refused, writeFailed };
        Kind kind = Kind::refused;
        /// Why a save was refused.
        std::optional<SavedViews::Refusal> refusal;
        /// Why the change could not be written.
        std::string writeError;

        bool succeeded() const { return kind != Kind::refused && kind != Kind::writeFailed; }
        /// What the user is told when the change did not happen; empty when it did.
        QString problem() const;
    };

    /// `defaults` are the stored defaults themselves, whose writes throw when they fail; they must
    /// outlive the list, which loads from them at once.
    explicit SavedViewList(Defaults& defaults, QObject* parent = nullptr);

    const SavedViews& views() const { return m_views; }

    /// Saves `state` (its own name ignored) under `name`, in place of the view whose name matches.
    Outcome save(const SavedView& state, const std::string& name);
    /// Removes the view whose name matches `name`; the storage is written even when none does.
    Outcome remove(const std::string& name);
    /// Reads the list again, as after the settings were reset.
    void reload();

signals:
    /// The views changed; an equal list signals nothing.
    void viewsChanged();

private:
    Outcome store(SavedViews views, Outcome::Kind kind);
    void setViews(SavedViews views);

    SavedViewMemory m_memory;
    SavedViews m_views;
};

} // namespace corvel
