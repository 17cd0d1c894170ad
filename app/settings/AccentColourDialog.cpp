/*
 * Applies each picked colour through the shared appearance and spaces out the saves. A pick
 * changes the accent at once and requests a save from the throttled call; closing the dialog saves
 * directly if anything was picked.
 */
#include "settings/AccentColourDialog.h"

#include "appearance/Appearance.h"
#include "appearance/RGB.h"

namespace corvel {

AccentColourDialog::AccentColourDialog(Appearance& appearance, ThrottledCall::Now now, QWidget* parent)
    : QColorDialog(parent)
    , m_appearance(&appearance)
    , m_write(this, writeInterval, std::move(now), [this] { save(); })
{
    setObjectName(QStringLiteral("accent.picker"));
    setWindowTitle(QStringLiteral("Custom accent"));
    // Qt's own dialog, so that it opens with `open()` and reports every colour as it is picked.
    setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
    // Set before the signal is connected, so the opening colour does not count as a pick.
    setCurrentColor(appearance.accentColors().color());
    connect(this, &QColorDialog::currentColorChanged, this, &AccentColourDialog::pick);
    connect(this, &QDialog::finished, this, [this] {
        if (m_picked) {
            m_write.ranNow();
            save();
        }
    });
}

void AccentColourDialog::pick(const QColor& color)
{
    const std::optional<RGB> rgb = RGBs::fromColor(color);
    // The pointer turns null once the appearance is destroyed, and a late pick then does nothing.
    if (!rgb || !m_appearance) {
        return;
    }
    m_picked = true;
    m_appearance->applyAccentChoice(AccentChoice::custom(*rgb));
    m_write.request();
}

void AccentColourDialog::save()
{
    if (m_appearance) {
        m_appearance->save();
    }
}

} // namespace corvel
