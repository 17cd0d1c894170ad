#pragma once

#include <QString>

#include <functional>
#include <string>

#include "appearance/AccentColors.h"
#include "saved/SaveViewRequest.h"
#include "saved/SavedViewList.h"
#include "widgets/Sheet.h"

class QLabel;

namespace corvel {

class NameField;
class TileButton;

/// Asks for the name to save the view on screen under: proposes one, says what the view keeps and
/// whether the name replaces a saved view. Return saves while Save is enabled, Escape cancels. A
/// save that is refused or cannot be written keeps the sheet open and says why. Drawn for a host
/// that renders the sheet, it shows the proposed name as plain text, with no field to edit it in.
class SaveViewSheet : public Sheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 480;

    /// Whether a saved view has this (normalised) name.
    using Exists = std::function<bool(const std::string& name)>;
    /// Saves the request's view under this (normalised) name.
    using Save = std::function<SavedViewList::Outcome(const std::string& name)>;

    /// How the sheet is drawn: for the user, or for a host that renders it.
    struct Rendering {
        bool drawnForRender = false;
    };

    SaveViewSheet(SaveViewRequest request, Exists exists, Save save, const AccentColors& accent, Rendering rendering,
        QWidget* parent = nullptr);

    QString name() const;
    /// The name, normalised, names a saved view: Save reads "Replace".
    bool replacing() const;
    /// Saves under the normalised name, unless nothing is left of it; closes when the view is saved.
    void commit();

protected:
    void defaultAction() override;

private:
    std::string normalizedName() const;
    void nameChanged();

    SaveViewRequest m_request;
    Exists m_exists;
    Save m_save;
    /// None when the sheet is drawn for a host that renders it.
    NameField* m_field = nullptr;
    QLabel* m_problem;
    TileButton* m_saveButton;
};

} // namespace corvel
