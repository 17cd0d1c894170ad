/*
 * Draws an on/off row and reports it to assistive technology as a checkable control. A click, by
 * pointer or through `SwitchAccessible`, calls `flip` with the opposite of the shown state; the
 * cells move once the owner answers with `setOn`. `parts` works out the geometry that `paintEvent`
 * draws, from the row's current size. The accessible interface comes from a factory registered
 * during static initialisation.
 */
#include "settings/OptionSwitch.h"

#include <QAccessibleWidget>
#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

constexpr int leadingPadding = 14;
constexpr int trailingPadding = 10;
constexpr int spacing = 10;

/// What assistive technology reads of a switch: a toggle button named by its label whose value is
/// "On" or "Off".
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(OptionSwitch* row) : QAccessibleWidget(row, QAccessible::CheckBox) { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return row().isOn() ? QStringLiteral("On") : QStringLiteral("Off");
        }
        // The other kinds come from the base class, so the name is still the label set in the
        // switch's constructor.
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        // The base supplies the general flags, such as focused and disabled; just the two about
        // checking are set here, from the row's current state.
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = row().isOn();
        return state;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            // Goes through `click()` so that assistive technology takes the same path as the
            // pointer: `flip` is called, and a disabled row ignores it.
            row().click();
        }
    }

private:
    OptionSwitch& row() const { return *static_cast<OptionSwitch*>(widget()); }
};

QAccessibleInterface* switchAccessible(const QString& className, QObject* object)
{
    // Qt passes in the class name with its namespace, so renaming or moving `OptionSwitch` means
    // changing this string, or switches lose this interface. A null answer lets Qt try its other
    // factories.
    if (className == QLatin1String("corvel::OptionSwitch") && object->isWidgetType()) {
        return new SwitchAccessible(static_cast<OptionSwitch*>(object));
    }
    return nullptr;
}

// Installed as the library loads, before any switch exists: Qt keeps the first interface it makes
// for a widget, and a switch's own constructor already asks for one.
const bool switchAccessibleInstalled = [] {
    QAccessible::installFactory(switchAccessible);
    return true;
}();

} // namespace

OptionSwitch::OptionSwitch(const QString& label, std::function<void(bool on)> flip, QWidget* parent) : OptionRow(parent)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // `isOn()` still holds the old state here, because a click does not change the checked state.
    // A row showing Off calls `flip(true)` and stays Off until `setOn(true)` arrives.
    connect(this, &QAbstractButton::clicked, this, [this, flip = std::move(flip)] { flip(!isOn()); });
}

OptionSwitch::Parts OptionSwitch::parts() const
{
    Parts parts;
    // Worked out from the right edge: in a row 300 wide and 52 tall the cells start at 300 - 10 -
    // 80 = 210 and 11 from the top, "Off" from 210 to 250 and "On" from 250 to 290.
    const double cellsLeft = width() - trailingPadding - 2 * cellWidth;
    const double cellsTop = (height() - cellHeight) / 2.0;
    parts.off = QRectF(cellsLeft, cellsTop, cellWidth, cellHeight);
    parts.on = QRectF(cellsLeft + cellWidth, cellsTop, cellWidth, cellHeight);
    // At 300 wide the label gets 210 - 10 - 14 = 186. Below 114 the difference turns negative, and
    // the width is held at 0.
    const double labelWidth = std::max(0.0, cellsLeft - spacing - leadingPadding);
    parts.labelArea = QRectF(leadingPadding, 0, labelWidth, height());
    parts.label = TextFit::shrinkToFit(
        text(), Fonts::interfaceFont(14, QFont::DemiBold), labelWidth, minimumLabelScale, Qt::ElideRight);
    return parts;
}

void OptionSwitch::paintEvent(QPaintEvent*)
{
    const Parts drawn = parts();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeOutline(painter, rect(), Palette::optionBorder, borderWidth);
    paintCell(painter, drawn.off, QStringLiteral("Off"), !isOn());
    paintCell(painter, drawn.on, QStringLiteral("On"), isOn());
    // Drawn after the cells so that the light fill of the current one does not cover the frame
    // around the pair.
    strokeOutline(painter, drawn.off.united(drawn.on), Palette::text, borderWidth);
    painter.setFont(drawn.label.font);
    painter.setPen(Palette::text);
    painter.drawText(drawn.labelArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawn.label.text);
    paintFocusRing(painter);
}

void OptionSwitch::paintCell(QPainter& painter, const QRectF& cell, const QString& text, bool current) const
{
    if (current) {
        painter.fillRect(cell, Palette::lightFill);
    }
    painter.setFont(Fonts::capitals(Fonts::interfaceFont(11, QFont::DemiBold), 1.1));
    painter.setPen(current ? Palette::darkText : Palette::text);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace corvel
