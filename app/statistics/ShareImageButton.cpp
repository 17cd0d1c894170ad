/*
 * Runs a replaceable action when pressed, and ties both its ink and its enabled state to whether
 * an action is set.
 */
#include "statistics/ShareImageButton.h"

#include "appearance/Palette.h"
#include "widgets/TextFit.h"

namespace corvel {

ShareImageButton::ShareImageButton(QWidget* parent)
    : OutlinedButton(
        QStringLiteral("statistics.shareImage"), QStringLiteral("Share image"), 16,
        [this] {
            // The action is looked up at the press, so setAction can replace it without touching
            // this handler.
            if (m_action) {
                m_action();
            }
        },
        parent)
{
    setToolTip(TextFit::plainToolTip(QStringLiteral("A picture of this chart to copy, share or drag out")));
    setAction({});
}

void ShareImageButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    m_ink = m_action ? Palette::darkText : Palette::subduedText;
    setInk(m_ink);
    setEnabled(static_cast<bool>(m_action));
}

} // namespace corvel
