#pragma once

#include <QProxyStyle>

namespace corvel {

/// Fusion as Corvel's dark window wants it: disabled texts drawn flat, and every scroll bar a thin
/// indicator (`ScrollIndicator`) lying over its content in place of the toolkit's bar beside it.
class DarkStyle : public QProxyStyle {
    Q_OBJECT

public:
    DarkStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returned = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

} // namespace corvel
