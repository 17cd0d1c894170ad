/*
 * Builds the button that offers to read iCloud photo details; make() takes its label, object name
 * and tooltip from the three text functions, so callers can refer to the same words.
 */
#include "widgets/AddICloudDetailsButton.h"

#include "widgets/TextFit.h"
#include "widgets/TileButton.h"

namespace corvel::AddICloudDetailsButton {

QString title()
{
    return QStringLiteral("Add iCloud details");
}

QString identifier()
{
    return QStringLiteral("addICloudDetails");
}

QString help()
{
    return QStringLiteral("Reads camera details for photos stored in iCloud from your Photos library’s own database. "
                          "Nothing is downloaded.");
}

TileButton* make(std::function<void()> action, const AccentColors& accent, QWidget* parent)
{
    auto* button = new TileButton(title(), TileButton::Style::accent, false, std::move(action), parent);
    button->setObjectName(identifier());
    button->setToolTip(TextFit::plainToolTip(help()));
    button->setAccent(accent);
    // Keeps layouts from stretching or squeezing the button away from its size hint.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace corvel::AddICloudDetailsButton
