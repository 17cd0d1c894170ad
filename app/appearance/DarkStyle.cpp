#include "appearance/DarkStyle.h"

#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "appearance/ScrollIndicator.h"

namespace corvel {

DarkStyle::DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

void DarkStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        ScrollIndicator::attach(*bar);
    }
}

void DarkStyle::unpolish(QWidget* widget)
{
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        ScrollIndicator::detach(*bar);
    }
    QProxyStyle::unpolish(widget);
}

int DarkStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const
{
    // Fusion's etched shadow, made for light grounds, blurs disabled texts on the dark one.
    if (hint == SH_EtchDisabledText || hint == SH_DitherDisabledText) {
        return 0;
    }
    // Indicators lie over their content, as the platform's do: a scroll view shows its bar only when
    // there is something to scroll and gives it no room of its own (see the overlap below), so that
    // what scrolls is laid out at the view's whole width.
    if (hint == SH_ScrollBar_Transient) {
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

int DarkStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return ScrollIndicator::thickness;
    case PM_ScrollBarSliderMin:
        return ScrollIndicator::minimumThumbLength;
    case PM_ScrollView_ScrollBarOverlap:
        return ScrollIndicator::thickness;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect DarkStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl part, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            return ScrollIndicator::part(*bar, part);
        }
    }
    return QProxyStyle::subControlRect(control, option, part, widget);
}

void DarkStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            ScrollIndicator::paint(*painter, *bar, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace corvel
