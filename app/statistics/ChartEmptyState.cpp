/*
 * Stacks a glyph, a message and a reset button between two equal stretches, which keep the group
 * centred vertically. The message starts out empty; setMessage() fills it and decides whether the
 * button shows, while the reset callback goes straight to the button.
 */
#include "statistics/ChartEmptyState.h"

#include <QVBoxLayout>

#include "appearance/Fonts.h"
#include "appearance/GlyphView.h"
#include "appearance/Palette.h"
#include "widgets/OutlinedButton.h"
#include "widgets/WrappedText.h"

namespace corvel {

ChartEmptyState::ChartEmptyState(std::function<void()> resetRange, QWidget* parent)
    : QWidget(parent)
    , m_message(new WrappedText(QString(), Fonts::interfaceFont(16), Palette::darkText, 0, this))
    , m_reset(new OutlinedButton(
          QStringLiteral("statistics.emptyReset"), QStringLiteral("Reset date range"), 16, std::move(resetRange), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addStretch();
    auto* glyph = new GlyphView(Glyph::crosshair, 44, 1.5, Palette::dimText, this);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    m_message->setObjectName(QStringLiteral("statistics.empty"));
    m_message->setCentred(true);
    m_message->setMaximumWidth(messageWidth);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    m_reset->setInk(Palette::darkText);
    column->addWidget(m_reset, 0, Qt::AlignHCenter);
    column->addStretch();
}

void ChartEmptyState::setMessage(const QString& message, bool rangeSet)
{
    m_message->setText(message);
    // A hidden widget takes no room in the layout, so without a range the glyph and message centre
    // on their own.
    m_reset->setVisible(rangeSet);
}

} // namespace corvel
