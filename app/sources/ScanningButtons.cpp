/*
 * Lays out one or two buttons in a row with equal stretch, so they share the width evenly and a
 * lone "Cancel" takes all of it.
 */
#include "sources/ScanningButtons.h"

#include <QHBoxLayout>

#include "widgets/TileButton.h"

namespace corvel {

ScanningButtons::ScanningButtons(std::function<void()> cancel, std::function<void()> open, QWidget* parent)
    : QWidget(parent)
    , m_cancel(new TileButton(QStringLiteral("Cancel"), TileButton::Style::outline, false, std::move(cancel), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_cancel, 1);
    // An empty function means there is nothing to open; `m_open` then stays null.
    if (open) {
        m_open = new TileButton(QStringLiteral("Open"), TileButton::Style::paper, false, std::move(open), this);
        row->addWidget(m_open, 1);
    }
}

} // namespace corvel
