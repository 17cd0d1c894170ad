#include "statistics/ShareImageButton.h"

#include "appearance/Palette.h"
#include "widgets/TextFit.h"

namespace corvel {

ShareImageButton::ShareImageButton(QWidget* parent) : OutlinedButton(QStringLiteral("Share image"), 16, parent)
{
    setObjectName(QStringLiteral("statistics.shareImage"));
    setToolTip(TextFit::plainToolTip(QStringLiteral("A picture of this chart to copy, share or drag out")));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
    setAction({});
}

void ShareImageButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    const QColor ink = m_action ? Palette::darkText : Palette::subduedText;
    setLook({ink, std::nullopt, ink});
    setEnabled(static_cast<bool>(m_action));
}

} // namespace corvel
