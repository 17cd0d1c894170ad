/*
 * Draws the mark with the accent read at paint time, so a change of accent needs only a repaint.
 */
#include "appearance/CorvelMark.h"

#include <QPainter>

#include "appearance/Appearance.h"
#include "appearance/CorvelMarkPainter.h"

namespace corvel {

CorvelMark::CorvelMark(const Appearance& appearance, int size, QWidget* parent)
    : QWidget(parent)
    , m_appearance(appearance)
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Corvel"));
    // `update` is overloaded, so the form without arguments is picked; the connection ends with
    // this widget.
    connect(&appearance, &Appearance::accentChoiceChanged, this, qOverload<>(&QWidget::update));
}

void CorvelMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CorvelMarkPainter::paint(painter, rect(), m_appearance.accentColors().color());
}

} // namespace corvel
