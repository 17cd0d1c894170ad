#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

namespace corvel {

/// One painted piece of a widget that assistive technology should see on its own: a list row, a
/// bar, a legend entry.
struct AccessiblePart {
    QAccessible::Role role = QAccessible::StaticText;
    QString name;
    QString value;
    QString description;
    /// Where it is drawn, in the widget's coordinates.
    QRect rect;
    bool selectable = false;
    bool selected = false;
    /// Whether assistive technology may press it (`PaintedParts::pressAccessiblePart`).
    bool pressable = false;
};

/// A widget that draws its parts itself and names them here. The interfaces that present the parts
/// to assistive technology are made only when it asks for them, one part at a time, so a widget of
/// thousands of rows costs nothing until then.
class PaintedParts {
public:
    virtual ~PaintedParts() = default;
    virtual int accessiblePartCount() const = 0;
    /// `index` lies in 0 … count − 1.
    virtual AccessiblePart accessiblePart(int index) const = 0;
    /// The part drawn at `point` (widget coordinates), or −1; by default every part is asked.
    virtual int accessiblePartAt(const QPoint& point) const;
    /// Assistive technology pressed a part that says it is pressable.
    virtual void pressAccessiblePart(int index);

protected:
    PaintedParts() = default;
    PaintedParts(const PaintedParts&) = default;
    PaintedParts& operator=(const PaintedParts&) = default;
};

namespace AccessibleParts {

/// Registers the interface of every widget that is also `PaintedParts`: its child widgets first,
/// then its parts. Once per process; later calls do nothing. Call it from the widget's constructor.
void install();

} // namespace AccessibleParts

} // namespace corvel
