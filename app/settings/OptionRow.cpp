/*
 * Gives option rows their shared size, selection state and outline drawing. The selection lives in
 * the button's checked state, which `setSelected` changes and a click leaves alone.
 */
#include "settings/OptionRow.h"

#include <QPainter>

#include "widgets/KeyboardFocus.h"

namespace corvel {

namespace {

/// Inside the widest outline a row draws, its selected accent's.
constexpr double ringInset = 3;

} // namespace

OptionRow::OptionRow(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OptionRow::setSelected(bool selected)
{
    if (selected != isChecked()) {
        // `setChecked` does not emit `clicked`, so telling a row its state does not run the action
        // bound to a click.
        setChecked(selected);
        update();
    }
}

QSize OptionRow::sizeHint() const
{
    return {150, minimumHeight};
}

QSize OptionRow::minimumSizeHint() const
{
    return {0, minimumHeight};
}

void OptionRow::strokeOutline(QPainter& painter, const QRectF& bounds, const QColor& color, double width)
{
    painter.save();
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width: at 1.5 px it lies 0.75
    // inside and the stroke covers 0 to 1.5 from the edge.
    painter.drawRect(bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    painter.restore();
}

void OptionRow::paintFocusRing(QPainter& painter) const
{
    KeyboardFocus::paintRing(painter, *this, QRectF(rect()).adjusted(ringInset, ringInset, -ringInset, -ringInset));
}

} // namespace corvel
